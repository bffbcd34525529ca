/*
 * Formats bytes as hex-dump lines of eight bytes each, and 16-bit or 8-bit values as upper-case
 * hex digits. hexDumpLines sizes a vector and hands it to hexDump, which cuts the input into
 * chunks that dumpChunk turns into lines.
 */
#include "protocol/HexDump.h"

namespace protocol {
namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr std::size_t kChunk = 8;

std::string dumpChunk(std::span<const std::uint8_t> chunk)
{
    std::string line;
    // Three characters per byte, the three-character " : " separator, then one character per byte:
    // 35 for eight bytes.
    line.reserve(kChunk * 3 + 3 + kChunk);
    for (std::size_t i = 0; i < kChunk; ++i) {
        if (i < chunk.size()) {
            line += ' ';
            line += kDigits[chunk[i] >> 4];
            line += kDigits[chunk[i] & 0x0F];
        } else {
            line += "   ";
        }
    }
    line += " : ";
    for (std::size_t i = 0; i < kChunk; ++i) {
        if (i >= chunk.size())
            line += ' ';
        else if (chunk[i] >= 0x20 && chunk[i] <= 0x7E)
            line += static_cast<char>(chunk[i]);
        else
            line += '.';
    }
    return line;
}
} // namespace

void hexDump(std::span<const std::uint8_t> bytes, std::vector<std::string>& lines)
{
    for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk)
        lines.push_back(dumpChunk(bytes.subspan(pos, std::min(kChunk, bytes.size() - pos))));
}

std::vector<std::string> hexDumpLines(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> lines;
    // This is the line count rounded up: 20 bytes reserve 3 lines, and 0 bytes reserve none.
    lines.reserve((bytes.size() + kChunk - 1) / kChunk);
    hexDump(bytes, lines);
    return lines;
}

std::string hex4(std::uint16_t value)
{
    return {kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF], kDigits[(value >> 4) & 0xF],
            kDigits[value & 0xF]};
}

std::string hex2(std::uint8_t value)
{
    return {kDigits[value >> 4], kDigits[value & 0xF]};
}

} // namespace protocol
