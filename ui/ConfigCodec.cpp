// Sending the configuration: the model's payload of the device type, with the type's log lines.
#include "ui/ConfigCodec.h"

#include "base/Dialogs.h"
#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "config/LogText.h"
#include "config/Payload.h"
#include "ui/TMainForm.h"

bool SendConfig(const config::DeviceTypeInfo& type)
{
    const config::PayloadResult result = MainForm->model().payload(type);
    if (result.payload.empty()) {
        ShowMessage(QString::fromStdString(result.reason));
        return false;
    }
    const std::vector<std::uint8_t>& payload = result.payload;
    /* The payload carries its checksum over its configuration data; the log names its end values. */
    const std::optional<config::DecodedPayload> sent = config::decodePayload(type, payload);
    if (!sent)
        return false;
    const std::uint16_t crc = sent->receivedChecksum;
    ShowChecksumComputation(config::configData(payload), crc);
    using config::logtext::Memo;
    for (const config::logtext::Line& line : config::logtext::configurationSent(type.log, *sent)) {
        TMemo* memo = line.memo == Memo::ConfigCrcSent ? LogForm->MemoCRC_Konfig_send
                      : line.memo == Memo::StartLog    ? IntroForm->MemoLog
                                                       : LogForm->MemoLog;
        memo->addLine(std::string_view(line.text));
    }
    IntroForm->SendFrame(payload);
    return true;
}
