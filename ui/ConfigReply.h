#pragma once
#include <cstdint>
#include <span>

#include "config/DeviceTypes.h"

/// Interprets a reply routed to the configuration window for a device type: "W" acknowledgement,
/// "R" configuration, "T","z" and "T","g" calibration values; other kinds are ignored.
void HandleConfigReply(const config::DeviceTypeInfo& type, std::span<const std::uint8_t, 64> reply);
