#pragma once
/// The configuration history of earlier versions as archive events: each configuration file of the
/// history folder becomes a read or written event, each loop-check record a loop-check event, all of
/// origin "imported" and without a measuring point. The folder itself is only read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/Event.h"
#include "config/DeviceTypes.h"
#include "config/History.h"

namespace archive {

/// UTC milliseconds of a local time whose offset from UTC the caller knows (the edge asks the time zone).
std::int64_t utcOfLocal(const config::HistoryTime& local, int offsetMinutes);

/// What a loop-check record's file name says: "2026-12-15 22-40-05 Schleifenprüfung.csv", " (n)" before
/// the extension for the second one of a second.
struct LoopCheckName {
    config::HistoryTime time;
    int serial = 1;
};
std::optional<LoopCheckName> parseLoopCheckFileName(std::string_view fileName);

/// A history entry as an event: read or written by its name, the configuration as loading the file for
/// its type gives it. Nothing for a file that does not load as a configuration of its type.
std::optional<Event> importedEntry(const config::DeviceTypeInfo& type, const config::HistoryName& name, int offsetMinutes,
                                   std::string_view fileBytes, std::string_view fileName, std::string_view programVersion);

/// A loop-check record as an event: the record's text as it stands.
Event importedLoopCheck(const config::DeviceTypeInfo& type, const LoopCheckName& name, int offsetMinutes,
                        std::string_view csvBytes, std::string_view fileName);

} // namespace archive
