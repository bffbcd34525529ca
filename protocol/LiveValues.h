#pragma once
/// Decoding of the live-value ("M") and checksum-status ("C") replies: bytes in, plain values out.
#include "protocol/LittleEndian.h"
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace protocol {

struct LiveValues {
    int rangeCode = 0;          ///< bits 0 and 1 of byte 11 (ignored for the 1000mS types)
    bool rangeKnown = true;     ///< false for range code 3, which names no cell constant
    int rangeFactor = 1;        ///< 1, 10 or 100 (1 for the 1000mS types and for an unknown code)
    std::string zkSuffix;       ///< ": 1", ": 01", ": 001"; ": ?" for an unknown code
    std::uint8_t byte12 = 0;
    std::uint32_t resistance = 0;             ///< R, bytes 13..16
    std::uint16_t temperatureTenths = 0;      ///< bytes 17..18, 0.1 degC
    std::uint32_t uncompensated = 0;          ///< U, bytes 19..22
    std::uint32_t compensated = 0;            ///< K, bytes 23..26
    std::uint8_t internalShunt = 0;           ///< byte 28
    std::uint32_t raw = 0;                    ///< bytes 29..32
    std::uint16_t receivedOkCount = 0;        ///< bytes 33..34

    double temperature() const { return temperatureTenths / 10.0; }
    /// Resistance as shown: R/1000 for the 1000mS types, else R/10 x range factor.
    double ohm(bool is1000mS) const;
    int ohmDecimals(bool is1000mS) const { return is1000mS ? 3 : 1; }
    /// Conductivities as shown, in microsiemens per cm.
    double uncompensatedMicro() const { return uncompensated / 1000.0 / rangeFactor; }
    double compensatedMicro() const { return compensated / 1000.0 / rangeFactor; }
    /// The compensated conductivity in nS per cm (unrounded).
    double liveConductivity() const { return compensatedMicro() * 1000.0; }
};

/// Decodes a live-value reply. For the 1000mS types the range bits are ignored (factor 1, suffix ": 1").
LiveValues decodeLiveValues(std::span<const std::uint8_t, 64> reply, bool is1000mS);

/// The six 16-bit checksums of a checksum-status reply (offsets 10, 12, .. 20), in log order.
std::array<std::uint16_t, 6> decodeChecksumStatus(std::span<const std::uint8_t, 64> reply);

} // namespace protocol
