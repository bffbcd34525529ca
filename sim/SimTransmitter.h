#pragma once
/// The simulated transmitter: a device model that answers requests like the real one,
/// so the program, its tests and its benchmarks run without hardware.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/Frame.h"

namespace sim {

/// Switches for faults. All off by default.
struct Faults {
    bool silent = false;          ///< requests get no reply
    bool badFrameCrc = false;     ///< replies carry a wrong frame checksum
    bool badConfigCrc = false;    ///< "R"/"W" replies carry a wrong configuration checksum
    bool errorReply = false;      ///< every request is answered with kind "E"
    int otherDeviceCode = 0;      ///< when not 0, replies carry this device code in byte 3
    bool bangReply = false;       ///< every request is answered with kind "!"
};

class SimTransmitter {
public:
    /// deviceCode: 1, 3, 7, 8, 9, 10 or 11.
    explicit SimTransmitter(std::uint8_t deviceCode = 1);

    std::uint8_t deviceCode() const { return m_code; }
    void setDeviceCode(std::uint8_t code) { m_code = code; }
    Faults& faults() { return m_faults; }

    /// One 64-byte request report (without report ID) in, zero or more 64-byte replies out.
    std::vector<protocol::HidReport> handleRequest(std::span<const std::uint8_t> request);

    /// The stored configuration payload of a device code (kind byte 'W', data, checksum).
    std::vector<std::uint8_t> storedConfig(std::uint8_t code) const;
    void setStoredConfig(std::uint8_t code, std::vector<std::uint8_t> payload);

    std::int16_t cellConstantCorrection = 0; ///< "T","z", in 0.1 %
    std::int16_t cableCompensation = 0;      ///< "T","g", in 0.1 Ohm

    static std::string manufacturer() { return "ZAV"; }
    static std::string product() { return "KRT Simulator (simulierter Transmitter)"; }

private:
    std::uint8_t m_code;
    Faults m_faults;
    /* ... further state as the model needs ... */
};

} // namespace sim
