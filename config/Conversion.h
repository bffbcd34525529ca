#pragma once
/// Conversions between a displayed conductivity threshold (range unit per cm) and the device
/// integer (conductance at the cell in 0.1 µS).
#include <cstdint>

#include "config/DeviceTypes.h"

namespace config {

/// Displayed conductivity -> device integer. rangeUnitFactor is the nanosiemens in one range unit
/// (1000000, 1000 or 1); cellMultiplier is 1, 10 or 100 for cell constant 1, 0.1, 0.01 and is
/// ignored in the 1S form (cell constant fixed at 1). Double arithmetic in the device's order,
/// rounded half to even; results beyond the int32 range saturate.
std::int32_t toDeviceValue(double value, int rangeUnitFactor, HeaderForm form, int cellMultiplier) noexcept;

/// Device integer -> displayed conductivity, unrounded (the inverse of toDeviceValue).
double fromDeviceValue(std::int32_t raw, int rangeUnitFactor, HeaderForm form, int cellMultiplier) noexcept;

} // namespace config
