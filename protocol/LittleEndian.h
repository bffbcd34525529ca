/*
 * Reads and writes little-endian 16- and 32-bit integers at a byte offset. The 32-bit forms are
 * two 16-bit halves, with the low half at the lower offset. The caller must keep offset+1 (16-bit)
 * or offset+3 (32-bit) inside the span.
 */
#pragma once
/// Little-endian integers in byte buffers (reports, payloads): read at an offset, written at an offset.
#include <cstddef>
#include <cstdint>
#include <span>

namespace protocol {

constexpr std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept
{
    // Both bytes are promoted to int before the shift, so the second byte lands in bits 8..15. For
    // example, {0x34, 0x12} reads as 0x1234.
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

constexpr std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept
{
    return static_cast<std::uint32_t>(le16(bytes, offset)) | static_cast<std::uint32_t>(le16(bytes, offset + 2)) << 16;
}

constexpr void putLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) noexcept
{
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void putLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) noexcept
{
    putLe16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFFu));
    putLe16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace protocol
