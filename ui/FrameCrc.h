#pragma once
#include <cstdint>
#include <span>

#include <QString>

/// A 16-bit value as four upper-case hexadecimal digits, as checksums appear in log lines and messages.
QString HexWord(std::uint16_t value);

/// The progress window's text for a checksum that does not fit: "CRC Fehler. ", "Erwartet: " and
/// "Empfangen: " with the two checksums, separated by carriage returns.
QString ChecksumErrorText(std::uint16_t expected, std::uint16_t received);

/// CRC-16/MODBUS of a byte string, and its bookkeeping in the log window's "CRC Berechnung" page:
/// the page is cleared, the input's hex dump and "CRC: XXXX" are written.
std::uint16_t FrameCrc(std::span<const std::uint8_t> bytes);

/// The log window's "CRC Berechnung" page for a checksum computed elsewhere (the device session).
void ShowChecksumComputation(std::span<const std::uint8_t> bytes, std::uint16_t crc);
