// Sending the configuration: the model's payload of the device type, with the type's log lines.
#include "ui/ConfigCodec.h"

#include "base/Dialogs.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "config/Payload.h"
#include "ui/TMainForm.h"
#include "link/DeviceSession.h"

bool SendConfig(TMainForm& window, const config::DeviceTypeInfo& type)
{
    TLogForm* const LogForm = window.LogForm;
    const config::PayloadResult result = window.model().payload(type);
    if (result.payload.empty()) {
        ShowMessage(QString::fromStdString(result.reason));
        return false;
    }
    const std::vector<std::uint8_t>& payload = result.payload;
    /* The payload carries its checksum over its configuration data; the log names its end values. */
    const std::optional<config::PayloadFields> sent = config::readFields(type, payload);
    if (!sent)
        return false;
    const std::uint16_t crc = sent->receivedChecksum;
    ShowChecksumComputation(LogForm, config::configData(payload), crc);
    const QString crcText = HexWord(crc);
    const config::ConfigLog& log = type.log;
    if (log.sentEndValue)
        LogForm->MemoLog->addLine(QStringLiteral("Endwert: %1").arg(sent->first(config::Wire::RangeEnd)));
    if (log.analogEnds) {
        const std::vector<std::int32_t> ends = sent->all(config::Wire::AnalogEnd);
        for (std::size_t i = 0; i < ends.size(); ++i)
            LogForm->MemoLog->addLine(QStringLiteral("Endwert AN%1: %2").arg(i + 1).arg(ends[i]));
    }
    if (log.sentCrcAsKonfig)
        LogForm->MemoCRC_Konfig_send->addLine(QStringLiteral("CRC Konfig: ") + crcText);
    else if (log.sentCrcToIntro)
        window.IntroForm->MemoLog->addLine(QStringLiteral("CRC Soll: ") + crcText);
    else
        LogForm->MemoLog->addLine(QStringLiteral("CRC Soll: ") + crcText);
    window.Session->send(payload);
    return true;
}
