#pragma once
/// Rounding to device integers: to the nearest integer, halves to the even neighbour.
#include <cmath>
#include <limits>

namespace config {

/// Nearest whole number as a double, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
/// Does not depend on the floating-point rounding mode. NaN and infinities come back unchanged.
inline double roundHalfEvenToWhole(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    const double below = std::floor(x);
    const double fraction = x - below; // exact for every double
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

/// roundHalfEvenToWhole as an integer. Values beyond the range of long long saturate; NaN gives 0.
inline long long roundHalfEven(double x) noexcept
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    const double r = roundHalfEvenToWhole(x);
    if (std::isnan(r))
        return 0;
    if (r >= kLimit)
        return std::numeric_limits<long long>::max();
    if (r < -kLimit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

} // namespace config
