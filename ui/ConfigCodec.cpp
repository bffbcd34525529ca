// Sending the configuration: the model's payload of the device type, with the type's log lines.
#include "ui/ConfigCodec.h"

#include "base/Dialogs.h"
#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "protocol/LittleEndian.h"
#include "ui/TMainForm.h"

namespace {
std::int32_t int32At(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return static_cast<std::int32_t>(protocol::le32(p, at));
}
} // namespace

bool SendConfig(const config::DeviceTypeInfo& type)
{
    const config::PayloadResult result = MainForm->model().payload(type);
    if (result.payload.empty()) {
        ShowMessage(QString::fromStdString(result.reason));
        return false;
    }
    const std::vector<std::uint8_t>& payload = result.payload;
    const std::size_t n = payload.size();
    /* The payload carries its checksum (over offsets 1 .. n-3) in its last two bytes. */
    const std::uint16_t crc = protocol::le16(payload, n - 2);
    ShowChecksumComputation(std::span<const std::uint8_t>(payload).subspan(1, n - 3), crc);
    const QString crcText = HexWord(crc);
    const config::ConfigLog& log = type.log;
    if (log.sentEndValue)
        LogForm->MemoLog->addLine(QStringLiteral("Endwert: %1").arg(int32At(payload, 4)));
    if (log.analogEnds) {
        LogForm->MemoLog->addLine(QStringLiteral("Endwert AN1: %1").arg(int32At(payload, 9)));
        LogForm->MemoLog->addLine(QStringLiteral("Endwert AN2: %1").arg(int32At(payload, 14)));
    }
    if (log.sentCrcAsKonfig)
        LogForm->MemoCRC_Konfig_send->addLine(QStringLiteral("CRC Konfig: ") + crcText);
    else if (log.sentCrcToIntro)
        IntroForm->MemoLog->addLine(QStringLiteral("CRC Soll: ") + crcText);
    else
        LogForm->MemoLog->addLine(QStringLiteral("CRC Soll: ") + crcText);
    IntroForm->SendFrame(payload);
    return true;
}
