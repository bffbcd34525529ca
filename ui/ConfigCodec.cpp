// Sending the configuration: the model's payload of the device type, with the type's log lines.
#include "ui/ConfigCodec.h"

#include "base/Dialogs.h"
#include "base/Texts.h"
#include "ui/ProgramLog.h"
#include "ui/FrameCrc.h"
#include "config/LogText.h"
#include "config/Payload.h"
#include "ui/TMainForm.h"
#include "link/DeviceSession.h"

bool SendConfig(TMainForm& window, const config::DeviceTypeInfo& type)
{
    const config::PayloadResult result = window.model().payload(type);
    if (result.payload.empty()) {
        ShowMessage(reasonText(result.reason));
        return false;
    }
    const std::vector<std::uint8_t>& payload = result.payload;
    /* The payload carries its checksum over its configuration data; the log names its end values. */
    const std::optional<config::PayloadFields> sent = config::readFields(type, payload);
    if (!sent)
        return false;
    const std::uint16_t crc = sent->receivedChecksum;
    ShowChecksumComputation(*window.Log, config::configData(payload), crc);
    window.Log->put(config::logtext::configurationSent(type.log, *sent));
    window.Session->request(protocol::RequestKind::WriteConfiguration, protocol::argumentBytes(config::checkedData(payload)));
    return true;
}
