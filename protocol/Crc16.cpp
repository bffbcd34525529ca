/*
 * Computes CRC-16/MODBUS one byte at a time through a 256-entry table that is built at compile
 * time from the reflected polynomial 0xA001. crc16Modbus starts the running value at 0xFFFF, and
 * crc16ModbusUpdate carries it on.
 */
#include "protocol/Crc16.h"

#include <array>

namespace protocol {
namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) ? (crc >> 1) ^ 0xA001U : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr auto kTable = makeTable();
static_assert(kTable[1] == 0xC0C1 && kTable[2] == 0xC181 && kTable[3] == 0x0140);

} // namespace

std::uint16_t crc16ModbusUpdate(std::uint16_t crc, std::span<const std::uint8_t> bytes) noexcept
{
    // Each byte picks a table entry by the low byte of crc XOR b, while the high byte shifts down
    // to the low position.
    for (std::uint8_t b : bytes)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFFU]);
    return crc;
}

std::uint16_t crc16Modbus(std::span<const std::uint8_t> bytes) noexcept
{
    return crc16ModbusUpdate(0xFFFF, bytes);
}

} // namespace protocol
