#pragma once
/// Hex-dump lines as the log window shows frames: eight bytes a line.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace protocol {

/// One line per chunk of 8 bytes: " XX" per byte (three blanks for a missing byte), " : ",
/// then the 8 characters with bytes outside 0x20..0x7E shown as '.', blank-padded. Empty input: no lines.
std::vector<std::string> hexDumpLines(std::span<const std::uint8_t> bytes);

/// Appends the hex-dump lines of bytes to lines.
void hexDump(std::span<const std::uint8_t> bytes, std::vector<std::string>& lines);

/// Four upper-case hexadecimal digits, e.g. "0A1F".
std::string hex4(std::uint16_t value);

/// Two upper-case hexadecimal digits.
std::string hex2(std::uint8_t value);

} // namespace protocol
