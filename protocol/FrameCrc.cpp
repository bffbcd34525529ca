#include "protocol/FrameCrc.h"

#include "app/Globals.h"
#include "diag/TLogForm.h"
#include "protocol/Crc16.h"
#include "protocol/HexDump.h"

std::uint16_t FrameCrc(std::span<const std::uint8_t> bytes)
{
    const std::uint16_t crc = protocol::crc16Modbus(bytes);
    if (LogForm) {
        TMemo* memo = LogForm->Memo_CRC_Debug;
        memo->clear();
        memo->addLines(protocol::hexDumpLines(bytes));
        memo->addLine(QStringLiteral("CRC: ") + QString::fromLatin1(protocol::hex4(crc)));
    }
    return crc;
}
