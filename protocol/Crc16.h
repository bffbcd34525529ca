#pragma once
/// CRC-16/MODBUS, the checksum of request frames, reply frames and configuration blocks.
#include <cstdint>
#include <span>

namespace protocol {

/// Reflected polynomial 0xA001, initial value 0xFFFF, no final XOR. Empty input gives 0xFFFF.
/// A range followed by its own checksum (low byte first) gives 0.
std::uint16_t crc16Modbus(std::span<const std::uint8_t> bytes) noexcept;

/// Continues a running checksum; crc16Modbus(b) == crc16ModbusUpdate(0xFFFF, b).
std::uint16_t crc16ModbusUpdate(std::uint16_t crc, std::span<const std::uint8_t> bytes) noexcept;

} // namespace protocol
