#pragma once
/// Per device type: building the configuration payload from the configuration window (SendConfig)
/// and interpreting the replies routed to it (HandleReply).
#include <cstdint>
#include <optional>
#include <span>

#include <QString>

#include "config/Payload.h"

struct ConfigCodec {
    int deviceCode;
    /// Reads the window, sends the "W" request and writes the type's log lines. False when the
    /// window holds something that cannot be sent (the user has been told why); nothing is sent then.
    bool (*SendConfig)();
    void (*HandleReply)(std::span<const std::uint8_t, 64> reply);
};

/// The codec of a device code, or nothing for a code that is no device code.
const ConfigCodec* configCodecFor(int deviceCode);

/// The items of the window's controls without the delays (which stay texts).
config::ConfigValues ControlValuesFromWindow(const config::DeviceTypeInfo& type);

/// The configuration the window's controls hold, as the device type's encoder takes it. Nothing, with a
/// message naming the field, when a delay is no whole number from 0 to 255.
std::optional<config::ConfigValues> ConfigValuesFromWindow(const config::DeviceTypeInfo& type, QString* error);
