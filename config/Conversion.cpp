/*
 * Converts between displayed conductivity thresholds and device integers in double arithmetic,
 * clamping results to int32 on the way to the device.
 */
#include "config/Conversion.h"

#include <limits>

#include "config/Rounding.h"

namespace config {

namespace {

// Clamps to the int32 range, so an oversized value becomes the nearest limit instead of wrapping.
std::int32_t saturateToInt32(long long v) noexcept
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace

std::int32_t toDeviceValue(double value, int rangeUnitFactor, HeaderForm form, int cellMultiplier) noexcept
{
    /* The steps and their order decide the last bit of the double before rounding; keep them. */
    double x = value * 10.0;
    x = static_cast<double>(rangeUnitFactor) * x;
    x = x / 1000.0;
    // Example: 5 shown with factor 1000 gives 50, then 500 with multiplier 10; the 1S form stays
    // at 50.
    if (form == HeaderForm::Standard)
        x = static_cast<double>(cellMultiplier) * x;
    return saturateToInt32(roundHalfEven(x));
}

double fromDeviceValue(std::int32_t raw, int rangeUnitFactor, HeaderForm form, int cellMultiplier) noexcept
{
    // Multiplies in 64 bits so that raw values near the int32 limits cannot overflow when
    // multiplied by 1000.
    double y = static_cast<double>(static_cast<std::int64_t>(raw) * 1000);
    y = y / static_cast<double>(rangeUnitFactor);
    y = y / 10.0;
    if (form == HeaderForm::Standard)
        y = y / static_cast<double>(cellMultiplier);
    return y;
}

} // namespace config
