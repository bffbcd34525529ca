#pragma once
/// The configuration file (".zav"): what each device type writes into it and what loading it asks
/// the configuration window to set.
///
/// The file holds the items as displayed: list indexes, checked states, thresholds and coefficients
/// in the displayed unit, delay texts and the colours of the colour panels. Nothing in it
/// says which device type wrote it; a file is read by the device type selected at the moment, and
/// saving keeps every section and key of the file that this type does not write.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "config/Payload.h"
#include "config/Ranges.h"

namespace config {

/// A configuration file holds under 2 KB; a file above this size is no configuration file and is
/// refused before it is read.
inline constexpr std::uint64_t kMaxConfigFileBytes = 1U << 20;

/// Why a file of `size` bytes is refused unread: "Die Datei ist 52428800 Bytes groß; ...".
Reason tooLargeReason(std::uint64_t size);

/// What makes the bytes of a file no configuration file that may be read or written back.
struct ForeignFile {
    enum class Kind : std::uint8_t { None, TooLarge, NulBytes, OtherEncoding };
    Kind kind = Kind::None;
    std::uint64_t size = 0;     ///< TooLarge: the file's size in bytes
    std::string_view encoding;  ///< OtherEncoding: the name of its encoding (static text)
};

/// The same judgement as foreignFileReason, as a kind with its details, for callers that word it
/// themselves (in the language in force).
ForeignFile classifyForeignFile(std::string_view bytes);

/// Why the bytes of a file are no configuration file that may be read or written back, or empty
/// when they may be: more than kMaxConfigFileBytes, or no 8-bit text (a UTF-16 or UTF-32 file).
/// Saving over such a file would corrupt it, so it is never written back.
Reason foreignFileReason(std::string_view bytes);

/* ---- Saving ---- */

struct SaveResult;
/// The bytes of the file after saving the items of device type `type` over `existingFile` (the
/// current bytes of the file, empty for a new one): the keys of the Device section and of the
/// sections the type writes, each from its item's row of the table. Writes Prog (Type
/// "Konfigsoftware", Version `programVersion`), Device and the type's sections in the file's order;
/// keys that exist keep their place and letter case, new ones are appended, everything else of the
/// existing file stays. The delay texts are checked before anything is written: with an error the
/// caller must leave the file untouched. The opto-couplers' delay texts are written without blanks
/// at their ends, which reading drops anyway.
SaveResult saveConfigFile(const DeviceTypeInfo& type, const ItemStore& items, std::string_view existingFile,
                          std::string_view programVersion, const ItemTable& table = kProgramItems);

/// One value a loaded file asks the window to set. Loading lists them in the order they are applied:
/// the cell constant, the keys of Device, then the sections the type reads, each in its keys' order.
struct FileValue {
    enum class Action : std::uint8_t {
        Set,       ///< set the item (or the colour) to `value`
        SetText,   ///< set the delay's text to `text`
        Clear,     ///< the file says -1: the list has no selection
        Keep,      ///< an item index the list does not have (`value`): the list stays as it is
    };
    ItemId item = 0;
    ColourValue PanelColours::*colour = nullptr;   ///< a colour panel's colour instead of an item
    Action action = Action::Set;
    double value = 0;
    std::string text;
};

/// A relay or acoustic-signal delay text that is no whole number (int range); the save is refused.
/// The caller shows the platform's integer-conversion message for `text`.
struct DelayTextError {
    std::string_view section;   ///< "RELAIS1" or "PIEZO" (static text)
    std::string_view key;       ///< "VerzEin" or "VerzAus" (static text)
    std::string text;
};

struct SaveResult {
    std::string bytes;                     ///< the complete new file; empty when anything below is set
    std::optional<DelayTextError> error;   ///< set when a delay text cannot be converted
    /// Set when the existing file may not be written back (foreignFileReason): the caller leaves
    /// it as it is and asks for another name.
    Reason foreignFile;
    /// Set when a text of the window cannot stand in the file as one value (a line break in it).
    std::string valueError;
    /// With foreignFile set because the new file would be too large: its size in bytes; else 0.
    std::uint64_t grownSize = 0;

    bool ok() const noexcept { return !error && foreignFile.empty() && valueError.empty(); }
};

/* ---- Loading ---- */

/// Prog/Type and Prog/Version as read: "" and "n/f" when missing.
struct FileHeader {
    std::string type;
    std::string version;
};

/// Which message a load shows before it goes on, if any.
enum class HeaderVerdict : std::uint8_t {
    Accepted,          ///< no message
    VersionMismatch,   ///< warning box, then the file is loaded
    Rejected,          ///< error box, no control changes
};

/// Rejected unless Type is exactly "Konfigsoftware"; VersionMismatch when Version differs from the
/// program's version text in any way.
HeaderVerdict checkHeader(const FileHeader& header, std::string_view programVersion) noexcept;

/// The text of the rejection box: rsdevicefalsch ("Nicht unterstütztes Gerät ", trailing blank
/// included) directly followed by the file's Type, e.g. "Nicht unterstütztes Gerät " for a file
/// without one.
std::string rejectionMessage(std::string_view rsdevicefalsch, const FileHeader& header);

/// The text of the version warning, four lines joined by "\n":
///   rsversionswarnung1 ("Die Version der Konfig stimmt nicht mit der des Programms überein"),
///   rsversionswarnung2 ("Version der Konfig") + ": " + the file's version,
///   rsversionswarnung3 ("Version des Programms") + ": " + the program's version,
///   rsversionswarnung4 ("Die Konfig wird geladen, es können jedoch fehler entstehen").
std::string versionWarningMessage(std::string_view rsversionswarnung1, std::string_view rsversionswarnung2,
                                  std::string_view rsversionswarnung3, std::string_view rsversionswarnung4,
                                  const FileHeader& header, std::string_view programVersion);

/// Sections after Prog and Device.
enum class FileSection : std::uint8_t { Temp, Led, Relay, Piezo, Opto1, Opto2, Analog1, Analog2 };

/// "Temp", "LED", "RELAIS1", "PIEZO", "OPTO1", "OPTO2", "ANALOG1", "ANALOG2".
std::string_view sectionName(FileSection section) noexcept;

/// The sections a device type writes after Device, in the order it writes them.
std::span<const FileSection> savedSections(const DeviceTypeInfo& type) noexcept;
/// The sections a device type reads after Device, in the order it applies them. "KRT-2x
/// Optorelais" reads Temp although it does not write it.
std::span<const FileSection> loadedSections(const DeviceTypeInfo& type) noexcept;

struct LoadResult {
    FileHeader header;
    HeaderVerdict verdict = HeaderVerdict::Rejected;
    std::optional<std::vector<FileValue>> items;   ///< empty when the file is rejected
    /// Set, with verdict Rejected, for a file that is refused for what it is (foreignFileReason)
    /// before its header is looked at; the message shows this instead of the header's type.
    Reason refusal;
};

/// Reads a configuration file for device type `type`. Any bytes are accepted; a missing file is
/// read as empty (and so rejected), a foreign one (foreignFileReason) is refused.
/// The items are those of `table` (the program's by default).
LoadResult loadConfigFile(const DeviceTypeInfo& type, std::string_view bytes, std::string_view programVersion,
                          const ItemTable& table = kProgramItems);

} // namespace config
