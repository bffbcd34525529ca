/*
 * Computes the CRC-16/MODBUS of a byte string and, when the log window exists, replaces the
 * content of its CRC debug memo with the input's hex dump and the result. It also formats
 * checksum-mismatch messages from catalog texts.
 */
#include "protocol/FrameCrc.h"

#include "app/Globals.h"
#include "app/Texts.h"
#include "diag/TLogForm.h"
#include "protocol/Crc16.h"
#include "protocol/HexDump.h"

QString HexWord(std::uint16_t value) { return QString::fromLatin1(protocol::hex4(value)); }

QString ChecksumErrorText(std::uint16_t expected, std::uint16_t received)
{
    // The three catalog texts are joined by carriage returns, and each checksum is shown as four
    // upper-case hex digits.
    return rs(Rs::crc1) + QLatin1Char('\r') + rs(Rs::crc2) + HexWord(expected) + QLatin1Char('\r') + rs(Rs::crc3)
           + HexWord(received);
}

std::uint16_t FrameCrc(std::span<const std::uint8_t> bytes)
{
    const std::uint16_t crc = protocol::crc16Modbus(bytes);
    if (LogForm) {
        TMemo* memo = LogForm->Memo_CRC_Debug;
        memo->clear();
        memo->addLines(protocol::hexDumpLines(bytes));
        memo->addLine(QStringLiteral("CRC: ") + HexWord(crc));
    }
    return crc;
}
