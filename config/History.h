#pragma once
/// The configuration history: every configuration read from a device or written to it, kept as a
/// configuration file in a folder per device type. This part names, recognises and orders the
/// entries; storing them is the program's (it knows the data folder and the clock).
///
/// An entry's file name is its local date and time and its direction, e.g.
/// "2026-12-15 22-40-05 gelesen.zav"; a second entry in the same second gets " (2)", " (3)", ... .
/// Its folder is the device type's report name ("KRT-LED", "TQ47 1000mS"): unique, and usable as a
/// folder name on every system.
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/DeviceTypes.h"

namespace config {

enum class HistoryDirection : std::uint8_t {
    Read,     ///< "gelesen": read from the device with a fitting configuration checksum
    Written,  ///< "geschrieben": written to the device and acknowledged
};

/// A local date and time to the second.
struct HistoryTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    friend auto operator<=>(const HistoryTime&, const HistoryTime&) = default;
};

/// "gelesen" or "geschrieben": the word in the file name.
std::string_view directionWord(HistoryDirection direction) noexcept;

/// The folder name of a device type's entries.
std::string_view historyFolderName(const DeviceTypeInfo& type) noexcept;
/// The device type whose entries a folder holds, or nothing for another folder.
const DeviceTypeInfo* historyFolderType(std::string_view folderName) noexcept;

/// The file name of an entry; serial 1 is the first of its second (no suffix), 2 and on add " (n)".
std::string historyFileName(const HistoryTime& time, HistoryDirection direction, int serial = 1);

/// What a file name of the history says.
struct HistoryName {
    HistoryTime time;
    HistoryDirection direction = HistoryDirection::Read;
    int serial = 1;

    friend bool operator==(const HistoryName&, const HistoryName&) = default;
};

/// Reads an entry's file name; nothing for a file that is no entry (another name, an impossible date).
std::optional<HistoryName> parseHistoryFileName(std::string_view fileName);

/// An entry found in the history folder.
struct HistoryEntry {
    const DeviceTypeInfo* type = nullptr;
    HistoryName name;
    std::string path;   ///< where it lies
};

/// Orders entries newest first: by time, then the later serial; entries of one moment by device list order.
void sortNewestFirst(std::vector<HistoryEntry>& entries);

/// The newest entry of a device type among entries sorted newest first; nullptr when it has none.
const HistoryEntry* newestOfType(std::span<const HistoryEntry> sorted, const DeviceTypeInfo& type) noexcept;

/// Whether a new entry would only repeat the newest one of its type: the same bytes, byte for byte.
bool repeatsNewest(std::string_view newestBytes, std::string_view newBytes) noexcept;

/// The time as a person reads it: "15.12.2026 22:40:05".
std::string historyTimeText(const HistoryTime& time);

} // namespace config
