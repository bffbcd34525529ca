/*
 * Builds and reads history file names of the form "YYYY-MM-DD hh-mm-ss word[ (n)].zav", maps
 * device types to and from their folder names, and orders found entries. parseHistoryFileName
 * inverts historyFileName for plausible times, checking fixed digit positions, real calendar
 * dates, the direction word and a canonical serial. newestOfType returns the first match it meets,
 * so its input must already have been ordered by sortNewestFirst.
 */
#include "config/History.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace config {

namespace {
constexpr std::string_view kRead = "gelesen", kWritten = "geschrieben", kExtension = ".zav";

bool leapYear(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) noexcept
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, because it indexes the table directly. Leap years follow the
    // Gregorian rule: 2000 gives 29 days in February, 1900 gives 28.
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

bool plausible(const HistoryTime& t) noexcept
{
    // The month range is tested before daysInMonth in the same && chain, so short-circuiting keeps
    // an out-of-range month from indexing the table.
    return t.year >= 1970 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1
           && t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59
           && t.second >= 0 && t.second <= 59;
}

/* Exactly `digits` decimal digits at `at`, then the separator `after` (none for '\0'). */
std::optional<int> digitsAt(std::string_view s, std::size_t at, std::size_t digits, char after)
{
    // The length is checked before any character is read, so a short name yields nothing instead
    // of an out-of-range access.
    if (s.size() < at + digits + (after ? 1 : 0))
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        value = value * 10 + (s[i] - '0');
    }
    if (after && s[at + digits] != after)
        return std::nullopt;
    return value;
}

/* " (n)" with n from 2, or nothing: the serial of the rest of a name after its direction word. */
std::optional<int> serialOf(std::string_view rest)
{
    // An empty rest means serial 1. A serial of 1 or a leading zero, as in " (1)" or " (02)", is
    // rejected, so each serial has a single spelling that historyFileName would also produce. For
    // example, " (12)" leaves the digits "12" and gives 12.
    if (rest.empty())
        return 1;
    if (rest.size() < 4 || rest.substr(0, 2) != " (" || rest.back() != ')')
        return std::nullopt;
    const std::string_view digits = rest.substr(2, rest.size() - 3);
    int n = 0;
    // The whole inner text must be consumed. A sign such as "-3" would parse but fall below 2, and
    // "3x" stops early, so both are rejected.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 2 || digits.front() == '0')
        return std::nullopt;
    return n;
}
} // namespace

std::string_view directionWord(HistoryDirection direction) noexcept
{
    return direction == HistoryDirection::Read ? kRead : kWritten;
}

std::string_view historyFolderName(const DeviceTypeInfo& type) noexcept { return type.reportName; }

const DeviceTypeInfo* historyFolderType(std::string_view folderName) noexcept
{
    for (const auto& type : kDeviceTypes)
        if (historyFolderName(type) == folderName)
            return &type;
    return nullptr;
}

std::string historyFileName(const HistoryTime& t, HistoryDirection direction, int serial)
{
    char stamp[32];
    // A plausible time prints exactly the 20-character stamp, which fits in 32 bytes.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string name = stamp;
    name += directionWord(direction);
    // Serial 1 and anything below it get no suffix.
    if (serial > 1)
        name += " (" + std::to_string(serial) + ")";
    name += kExtension;
    return name;
}

std::optional<HistoryName> parseHistoryFileName(std::string_view name)
{
    // The name must be longer than ".zav" alone, so at least one character precedes the extension.
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension))
        return std::nullopt;
    name.remove_suffix(kExtension.size());
    /* "YYYY-MM-DD hh-mm-ss " is 20 characters. */
    const auto year = digitsAt(name, 0, 4, '-'), month = digitsAt(name, 5, 2, '-'), day = digitsAt(name, 8, 2, ' '),
               hour = digitsAt(name, 11, 2, '-'), minute = digitsAt(name, 14, 2, '-'),
               second = digitsAt(name, 17, 2, ' ');
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    HistoryName out;
    out.time = {*year, *month, *day, *hour, *minute, *second};
    if (!plausible(out.time))
        return std::nullopt;
    // The seconds field succeeded only if the name has at least 20 characters (17 + 2 + 1), so
    // substr(20) cannot go out of range.
    std::string_view rest = name.substr(20);
    if (rest.starts_with(kWritten)) {
        out.direction = HistoryDirection::Written;
        rest.remove_prefix(kWritten.size());
    } else if (rest.starts_with(kRead)) {
        out.direction = HistoryDirection::Read;
        rest.remove_prefix(kRead.size());
    } else {
        return std::nullopt;
    }
    const auto serial = serialOf(rest);
    if (!serial)
        return std::nullopt;
    out.serial = *serial;
    return out;
}

void sortNewestFirst(std::vector<HistoryEntry>& entries)
{
    // stable_sort keeps entries that compare equal on every key in their incoming order.
    std::stable_sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        if (a.name.time != b.name.time)
            return a.name.time > b.name.time;
        if (a.name.serial != b.name.serial)
            return a.name.serial > b.name.serial;
        // An entry without a device type counts as index 99, so it sorts after any type whose
        // index is below 99 within the same moment.
        const int ia = a.type ? a.type->index : 99, ib = b.type ? b.type->index : 99;
        return ia < ib;
    });
}

const HistoryEntry* newestOfType(std::span<const HistoryEntry> sorted, const DeviceTypeInfo& type) noexcept
{
    // Sorted newest first, the first match is the newest of that type.
    for (const HistoryEntry& e : sorted)
        if (e.type == &type)
            return &e;
    return nullptr;
}

bool repeatsNewest(std::string_view newestBytes, std::string_view newBytes) noexcept { return newestBytes == newBytes; }

std::string historyTimeText(const HistoryTime& t)
{
    char text[32];
    // The printed form is day.month.year with the time, for example 15.12.2026 22:40:05.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return text;
}

} // namespace config
