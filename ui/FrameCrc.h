#pragma once
#include <cstdint>
#include <span>

#include <QString>

class ProgramLog;

/// A 16-bit value as four upper-case hexadecimal digits, as checksums appear in log lines and messages.
QString HexWord(std::uint16_t value);

/// The progress window's text for a checksum that does not fit: "CRC Fehler. ", "Erwartet: " and
/// "Empfangen: " with the two checksums, separated by carriage returns.
QString ChecksumErrorText(std::uint16_t expected, std::uint16_t received);

/// The log window's "CRC Berechnung" page for the last checksum computed (by the session, the reply
/// classifier or the payload builder): the page is cleared, the bytes' hex dump and "CRC: XXXX" are written.
void ShowChecksumComputation(ProgramLog& log, std::span<const std::uint8_t> bytes, std::uint16_t crc);
