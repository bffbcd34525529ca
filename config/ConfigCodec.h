#pragma once
/// Per device type: building the configuration payload from the configuration window (SendConfig)
/// and interpreting the replies routed to it (HandleReply).
#include <cstdint>
#include <span>

struct ConfigCodec {
    int deviceCode;
    void (*SendConfig)();
    void (*HandleReply)(std::span<const std::uint8_t, 64> reply);
};

/// The codec of a device code, or nothing for a code that is no device code.
const ConfigCodec* configCodecFor(int deviceCode);
