// The history folder of earlier versions, taken over into the archive.
#include "archive/Import.h"

#include <chrono>

#include "archive/Snapshot.h"
#include "config/ConfigFile.h"
#include "config/ConfigModel.h"

namespace archive {
namespace {

// Reads exactly n decimal digits starting at `at`. It gives nothing when the span runs past the
// end or any byte is not a digit. For example, digits("2026-12", 0, 4) gives 2026, and with n of 0
// the result is 0.
std::optional<int> digits(std::string_view s, std::size_t at, std::size_t n)
{
    if (at + n > s.size())
        return std::nullopt;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Sets the fields every imported event shares. The point stays empty, and id, workstation and
// sequence keep their defaults here.
Event importedBase(const config::DeviceTypeInfo& type, const config::HistoryTime& time, int offsetMinutes,
                   std::string_view fileName)
{
    Event e;
    e.origin = Origin::Imported;
    e.deviceCode = type.code;
    e.at = {utcOfLocal(time, offsetMinutes), offsetMinutes};
    e.fileName = asUtf8(fileName);
    return e;
}

} // namespace

std::int64_t utcOfLocal(const config::HistoryTime& t, int offsetMinutes)
{
    using namespace std::chrono;
    const sys_days day{year(t.year) / month(static_cast<unsigned>(t.month)) / std::chrono::day(static_cast<unsigned>(t.day))};
    const auto local = day + hours(t.hour) + minutes(t.minute) + seconds(t.second);
    // Takes the wall-clock fields as if they were UTC, then subtracts the offset. For example,
    // 12:00:00 local at +60 minutes gives the milliseconds of 11:00:00 UTC.
    return duration_cast<milliseconds>(local.time_since_epoch()).count() - std::int64_t{offsetMinutes} * 60'000;
}

std::optional<LoopCheckName> parseLoopCheckFileName(std::string_view name)
{
    constexpr std::string_view kWord = "Schleifenprüfung";
    constexpr std::string_view kExtension = ".csv";
    // The 20 is "YYYY-MM-DD HH-MM-SS" (19 bytes) plus the space before the word. kWord.size()
    // counts bytes, not characters.
    if (!name.ends_with(kExtension) || name.size() < 20 + kWord.size() + kExtension.size())
        return std::nullopt;
    name.remove_suffix(kExtension.size());
    const auto y = digits(name, 0, 4), mo = digits(name, 5, 2), d = digits(name, 8, 2), h = digits(name, 11, 2),
               mi = digits(name, 14, 2), s = digits(name, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s || name[4] != '-' || name[7] != '-' || name[10] != ' ' || name[13] != '-' ||
        name[16] != '-' || name[19] != ' ')
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    // ymd.ok() refuses impossible dates such as 2026-02-30, which the digit check alone would let
    // through.
    if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    std::string_view rest = name.substr(20);
    if (!rest.starts_with(kWord))
        return std::nullopt;
    rest.remove_prefix(kWord.size());
    LoopCheckName out{{*y, *mo, *d, *h, *mi, *s}, 1};
    if (rest.empty())
        return out;
    /* " (n)" with n from 2 on, without leading zeros. */
    if (rest.size() < 4 || !rest.starts_with(" (") || !rest.ends_with(")") || rest[2] == '0')
        return std::nullopt;
    // Reads everything between " (" and the closing bracket, so " (12)" (5 bytes) reads 2 digits
    // at 2 and gives 12. " (1)" is refused below, because an unnumbered name already stands for
    // serial 1.
    const auto serial = digits(rest, 2, rest.size() - 3);
    if (!serial || *serial < 2)
        return std::nullopt;
    out.serial = *serial;
    return out;
}

std::optional<Event> importedEntry(const config::DeviceTypeInfo& type, const config::HistoryName& name, int offsetMinutes,
                                   std::string_view fileBytes, std::string_view fileName, std::string_view programVersion)
{
    const config::LoadResult loaded = config::loadConfigFile(type, fileBytes, programVersion);
    // A file whose load gives no items is skipped rather than imported with an empty
    // configuration.
    if (!loaded.items)
        return std::nullopt;
    config::ConfigModel model;
    // The model is started for the type before the file's items are applied, so the snapshot holds
    // the model's items after both steps.
    model.start(type.code);
    model.applyFile(type, *loaded.items);
    Event e = importedBase(type, name.time, offsetMinutes, fileName);
    // Any direction other than Written is taken as a read.
    e.kind = name.direction == config::HistoryDirection::Written ? EventKind::Written : EventKind::Read;
    e.configuration = snapshotOf(type, model.items());
    return e;
}

Event importedLoopCheck(const config::DeviceTypeInfo& type, const LoopCheckName& name, int offsetMinutes,
                        std::string_view csvBytes, std::string_view fileName)
{
    Event e = importedBase(type, name.time, offsetMinutes, fileName);
    e.kind = EventKind::LoopCheck;
    // The CSV bytes go through asUtf8, so a record that is not valid UTF-8 is read as Latin-1 and
    // still yields valid UTF-8 text for the canonical form.
    e.detail = asUtf8(csvBytes);
    return e;
}

} // namespace archive
