/*
 * Turns the live trend samples into CSV text, built in a single string. trendCsv takes the
 * separator and decimal mark from the style and writes the header, quoting the unit cell through
 * putField. Each sample then adds a row: a UTC time from isoTimestamp and two numbers from
 * putNumber. putDigits zero-pads the integer parts of the time.
 */
#include "report/TrendCsv.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace report {
namespace {

// Pads with zeros on the left up to width; a longer number is written whole (7 with width 2 gives
// "07", 2026 with width 2 stays "2026").
void putDigits(std::string& out, long long value, int width)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    for (auto n = static_cast<int>(end - buffer); n < width; ++n)
        out += '0';
    out.append(buffer, end);
}

void putNumber(std::string& out, double value, int decimals, char point)
{
    if (!std::isfinite(value))
        return;   // an empty cell: a spreadsheet reads nothing there rather than a wrong number
    char buffer[400];   // a fixed-point double has at most 309 digits before the point
    // A failed conversion also leaves the cell empty.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return;
    // Fixed format has no grouping, so the only '.' is the decimal point.
    if (point != '.')
        std::replace(buffer, end, '.', point);
    out.append(buffer, end);
}

void putField(std::string& out, std::string_view text, char separator)
{
    // Quotes only when the text holds the separator, a quote, CR or LF; inner quotes are doubled,
    // so a"b becomes "a""b".
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string isoTimestamp(std::int64_t msSinceEpoch)
{
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds{msSinceEpoch}};
    // Flooring to days keeps the time of day non-negative before 1970: -1 ms gives
    // 1969-12-31T23:59:59.999Z.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{t - day};
    std::string out;
    out.reserve(24);
    putDigits(out, static_cast<int>(ymd.year()), 4);
    out += '-';
    putDigits(out, static_cast<unsigned>(ymd.month()), 2);
    out += '-';
    putDigits(out, static_cast<unsigned>(ymd.day()), 2);
    out += 'T';
    putDigits(out, time.hours().count(), 2);
    out += ':';
    putDigits(out, time.minutes().count(), 2);
    out += ':';
    putDigits(out, time.seconds().count(), 2);
    out += '.';
    putDigits(out, time.subseconds().count(), 3);
    out += 'Z';
    return out;
}

std::string trendCsv(std::span<const TrendSample> samples, std::string_view conductivityUnit, CsvStyle style,
                     int decimals)
{
    // Out-of-range counts are clamped: -1 gives 0 decimals, 12 gives 9.
    decimals = std::clamp(decimals, 0, 9);
    const char separator = style == CsvStyle::German ? ';' : ',';
    const char point = style == CsvStyle::German ? ',' : '.';
    std::string out;
    // The reserve is only an estimate; it does not change the output.
    out.reserve(64 + samples.size() * static_cast<std::size_t>(48 + 2 * decimals));
    out += "Zeit";
    out += separator;
    putField(out, "Leitfähigkeit [" + std::string(conductivityUnit) + "]", separator);
    out += separator;
    // The temperature header is fixed text and is never quoted.
    out += "Temperatur [°C]\r\n";
    for (const TrendSample& s : samples) {
        out += isoTimestamp(s.msSinceEpoch);
        out += separator;
        putNumber(out, s.conductivity, decimals, point);
        out += separator;
        putNumber(out, s.temperature, decimals, point);
        out += "\r\n";
    }
    return out;
}

} // namespace report
