#pragma once
#include <cstdint>
#include <span>

/// CRC-16/MODBUS of a byte string, and its bookkeeping in the log window's "CRC Berechnung" page:
/// the page is cleared, the input's hex dump and "CRC: XXXX" are written.
std::uint16_t FrameCrc(std::span<const std::uint8_t> bytes);
