/*
 * Formats checksums as four-digit hex words for messages, and refills the log's
 * checksum-computation channel, clearing it first so that it holds only the latest computation.
 */
#include "ui/FrameCrc.h"

#include "base/Texts.h"
#include "ui/ProgramLog.h"
#include "config/LogText.h"
#include "protocol/HexDump.h"

QString HexWord(std::uint16_t value) { return QString::fromLatin1(protocol::hex4(value)); }

QString ChecksumErrorText(std::uint16_t expected, std::uint16_t received)
{
    return rs(Rs::crc1) + QLatin1Char('\r') + rs(Rs::crc2) + HexWord(expected) + QLatin1Char('\r') + rs(Rs::crc3)
           + HexWord(received);
}

void ShowChecksumComputation(ProgramLog& log, std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    log.clear(LogChannel::ChecksumComputation);
    log.lines(LogChannel::ChecksumComputation, config::logtext::checksumComputation(bytes, crc));
}
