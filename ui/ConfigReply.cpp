// The configuration replies: write echoes, configurations read from the device, and the two
// calibration values. The classifier has taken the bytes apart and checked them; this file writes
// the log lines and hands the values to the configuration model, which the windows then show.
#include "ui/ConfigReply.h"

#include "config/LogText.h"
#include "config/Payload.h"

#include "ui/Globals.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {
using config::ConfigurationPayload;
using config::DeviceTypeInfo;

void logLine(std::string_view line) { LogForm->MemoLog->addLine(line); }

/* Puts each line into the memo it belongs in. */
void putLines(const config::logtext::Lines& lines)
{
    using config::logtext::Memo;
    for (const config::logtext::Line& line : lines) {
        TMemo* memo = line.memo == Memo::Configuration       ? MainForm->Memo1
                      : line.memo == Memo::ConfigCrcReceived ? LogForm->MemoCRC_Konfig_Empf
                                                             : LogForm->MemoLog;
        memo->addLine(std::string_view(line.text));
    }
}

/* The log window's checksum page shows the check of the whole payload (a fitting one gives 0). */
void showPayloadCheck(const ConfigurationPayload& c) { ShowChecksumComputation(config::checkedData(c.payload()), c.overall); }

void checksumError(const ConfigurationPayload& c, bool written)
{
    putLines(config::logtext::configurationChecksumError(c, written));
    /* The page then shows the checksummed bytes and the checksum they should have carried. */
    const std::span<const std::uint8_t> payload = c.payload();
    ShowChecksumComputation(config::configData(payload), c.expected);
    KommunikationForm->FailCommunication(ChecksumErrorText(c.expected, c.received));
}

void writeAcknowledged(const ConfigurationPayload& c)
{
    putLines(config::logtext::writeAcknowledged());
    showPayloadCheck(c);
    if (c.checksumOk)
        KommunikationForm->FinishCommunication();
    else
        checksumError(c, true);
}

void configurationRead(const ConfigurationPayload& c)
{
    const DeviceTypeInfo& type = *c.type;
    putLines(config::logtext::configurationReceived(c));
    showPayloadCheck(c);
    if (!c.checksumOk) {
        checksumError(c, false);
        return;
    }
    KommunikationForm->FinishCommunication();
    const auto decoded = config::decodePayload(type, c.payload());
    if (!decoded)
        return;
    /* The values of the received blocks as the log shows them: the range end value, the LED thresholds
       in device units, and the TQ types' analog end values. */
    putLines(config::logtext::configurationValues(type, *decoded));
    const TMainForm::ChartBatch batch(MainForm);
    MainForm->model().applyReceived(type, *decoded);
    MainForm->PushModel(true, true);
}
} // namespace

void HandleConfigReply(const config::ReplyClass& reply)
{
    switch (reply.kind) {
    case config::ReplyKind::CalibrationValue: {
        const bool cable = reply.calibration.target == config::CalibrationTarget::Cable;
        logLine(config::logtext::calibrationReceived(reply.calibration.target));
        KommunikationForm->FinishCommunication();
        MainForm->model().applyCalibration(cable ? config::CalibrationItem::Cable : config::CalibrationItem::CellConstant,
                                           reply.calibration.tenths);
        MainForm->PushModel();
        break;
    }
    case config::ReplyKind::WriteEcho:
        if (reply.configuration.type)
            writeAcknowledged(reply.configuration);
        break;
    case config::ReplyKind::ConfigurationRead:
        if (reply.configuration.type)
            configurationRead(reply.configuration);
        break;
    default: break;
    }
}
