#pragma once
/// The live trend as CSV for a spreadsheet: one row per recorded live value with its time stamp
/// (ISO 8601, UTC), the conductivity and the temperature. Two styles: the German spreadsheet style
/// (";" between fields, decimal comma) and the international one ("," and decimal point).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace report {

/// One recorded live value.
struct TrendSample {
    std::int64_t msSinceEpoch = 0;   ///< when it was received, milliseconds since 1970-01-01 UTC
    double conductivity = 0;         ///< in the unit the header names
    double temperature = 0;          ///< °C
};

enum class CsvStyle : std::uint8_t {
    German,          ///< ";" separator, decimal comma
    International,   ///< "," separator, decimal point
};

/// "2026-12-15T20:18:59.123Z".
std::string isoTimestamp(std::int64_t msSinceEpoch);

/// The whole file: a header line ("Zeit;Leitfähigkeit [µS/cm];Temperatur [°C]" in the German style)
/// and one line per sample, lines ended by "\r\n" as spreadsheets expect. Values carry up to
/// `decimals` places (0..9) with trailing zeros kept; the unit is put in the header as given,
/// with a separator or quote in it quoted.
std::string trendCsv(std::span<const TrendSample> samples, std::string_view conductivityUnit, CsvStyle style,
                     int decimals = 3);

} // namespace report
