#pragma once
/// The measuring ranges: the standard list (20 rows) and the 1S list (7 rows), and per standard
/// range the cell constants it permits, the one a selection falls back to and the one marked red.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "config/DeviceTypes.h"

namespace config {

/// Cell constant of the standard header form: 1, 0.1 or 0.01 per cm.
enum class CellConstant : std::uint8_t { K1, K01, K001 };

/// The factor a displayed conductivity is multiplied with to get the conductance at the cell:
/// 1, 10 or 100.
constexpr int cellMultiplier(CellConstant c) noexcept
{
    return c == CellConstant::K001 ? 100 : c == CellConstant::K01 ? 10 : 1;
}

/// Bit mask of permitted cell constants, one bit per CellConstant value.
constexpr std::uint8_t cellBit(CellConstant c) noexcept
{
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(c));
}

struct MeasuringRange {
    std::string_view listText;  ///< entry of the range list, e.g. "5.000µS" (UTF-8, dot as thousands separator)
    int fullScale;              ///< upper end of the range in the range unit
    std::string_view unit;      ///< "mS", "µS" or "nS" (UTF-8)
    int unitFactor;             ///< nanosiemens in one range unit: 1000000, 1000 or 1
    std::uint8_t permittedCells;                 ///< cellBit() of every cell constant that may be chosen
    std::optional<CellConstant> replacement;     ///< taken on selection when the chosen one is not permitted
    std::optional<CellConstant> markedCell = {}; ///< permitted, at the edge of its measuring span: shown red

    constexpr bool permits(CellConstant c) const noexcept { return (permittedCells & cellBit(c)) != 0; }
};

namespace detail {
inline constexpr std::uint8_t kOnly1 = cellBit(CellConstant::K1);
inline constexpr std::uint8_t k1And01 = cellBit(CellConstant::K1) | cellBit(CellConstant::K01);
inline constexpr std::uint8_t kAll = k1And01 | cellBit(CellConstant::K001);
inline constexpr std::uint8_t k01And001 = cellBit(CellConstant::K01) | cellBit(CellConstant::K001);
inline constexpr std::uint8_t kOnly001 = cellBit(CellConstant::K001);
inline constexpr int kMilli = 1000000;
inline constexpr int kMicro = 1000;
inline constexpr int kNano = 1;
} // namespace detail

/// The standard range list (the range item of the standard settings sheet), index 0..19.
inline constexpr std::array<MeasuringRange, 20> kStandardRanges{{
    {"200mS", 200, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"100mS", 100, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"50mS", 50, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"20mS", 20, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"10mS", 10, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"5.000µS", 5000, "µS", detail::kMicro, detail::kOnly1, CellConstant::K1},
    {"2.000µS", 2000, "µS", detail::kMicro, detail::kOnly1, CellConstant::K1},
    {"1.000µS", 1000, "µS", detail::kMicro, detail::k1And01, CellConstant::K1, CellConstant::K01},
    {"500µS", 500, "µS", detail::kMicro, detail::k1And01, CellConstant::K1, CellConstant::K1},
    {"200µS", 200, "µS", detail::kMicro, detail::k1And01, CellConstant::K1, CellConstant::K1},
    {"100µS", 100, "µS", detail::kMicro, detail::kAll, std::nullopt, CellConstant::K1},
    {"50µS", 50, "µS", detail::kMicro, detail::k01And001, CellConstant::K001, CellConstant::K01},
    {"20µS", 20, "µS", detail::kMicro, detail::k01And001, CellConstant::K001, CellConstant::K01},
    {"10µS", 10, "µS", detail::kMicro, detail::k01And001, CellConstant::K001, CellConstant::K01},
    {"5.000nS", 5000, "nS", detail::kNano, detail::kOnly001, CellConstant::K001},
    {"2.000nS", 2000, "nS", detail::kNano, detail::kOnly001, CellConstant::K001},
    {"1.000nS", 1000, "nS", detail::kNano, detail::kOnly001, CellConstant::K001},
    {"500nS", 500, "nS", detail::kNano, detail::kOnly001, CellConstant::K001},
    {"200nS", 200, "nS", detail::kNano, detail::kOnly001, CellConstant::K001},
    {"100nS", 100, "nS", detail::kNano, detail::kOnly001, CellConstant::K001},
}};

/// The 1S range list (the range item of the 1S settings sheet), index 0..6; cell constant fixed at 1.
inline constexpr std::array<MeasuringRange, 7> kOneSRanges{{
    {"1000mS", 1000, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"500mS", 500, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"200mS", 200, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"100mS", 100, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"50mS", 50, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"20mS", 20, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
    {"10mS", 10, "mS", detail::kMilli, detail::kOnly1, CellConstant::K1},
}};

/// Default range index: "100µS" in the standard list, "100mS" in the 1S list.
inline constexpr int kDefaultStandardRange = 10;
inline constexpr int kDefaultOneSRange = 3;

/// The range list of a header form.
std::span<const MeasuringRange> rangeList(HeaderForm form) noexcept;

/// The row of a range index in the list of a header form, or nullptr when the list has no such entry.
const MeasuringRange* findRange(HeaderForm form, int index) noexcept;

/// The cell constant in force after selecting a range: the current one when the range permits it,
/// else the range's replacement. Used for the standard form only.
CellConstant cellConstantAfterSelection(const MeasuringRange& range, CellConstant current) noexcept;

} // namespace config
