// The configuration replies: write echoes, configurations read from the device, and the two
// calibration values. The classifier has taken the bytes apart and checked them; this file writes
// the log lines and hands the values to the configuration model, which the windows then show.
#include "ui/ConfigReply.h"

#include "config/LogText.h"
#include "config/Payload.h"
#include "base/Messages.h"

#include "ui/ProgramLog.h"
#include "ui/FrameCrc.h"
#include "ui/TMainForm.h"

namespace {
using config::ConfigurationPayload;
using config::DeviceTypeInfo;

void logLine(TMainForm& w, std::string_view line) { w.Log->line(LogChannel::Traffic, line); }

/* Puts each line into the memo it belongs in: the window's own memo, or the log's channel. */
void putLines(TMainForm& w, const config::logtext::Lines& lines) { w.Log->put(lines, w.Memo1); }

/* The log window's checksum page shows the check of the whole payload (a fitting one gives 0). */
void showPayloadCheck(TMainForm& w, const ConfigurationPayload& c) { ShowChecksumComputation(*w.Log, config::checkedData(c.payload()), c.overall); }

void checksumError(TMainForm& w, const ConfigurationPayload& c, bool written)
{
    putLines(w, config::logtext::configurationChecksumError(c, written));
    /* The page then shows the checksummed bytes and the checksum they should have carried. */
    const std::span<const std::uint8_t> payload = c.payload();
    ShowChecksumComputation(*w.Log, config::configData(payload), c.expected);
}

void writeAcknowledged(TMainForm& w, const ConfigurationPayload& c)
{
    putLines(w, config::logtext::writeAcknowledged());
    showPayloadCheck(w, c);
    if (!c.checksumOk) {
        checksumError(w, c, true);
        return;
    }
    w.document().markSaved();
    w.KeepDeviceState(config::HistoryDirection::Written);
    emit w.configurationWritten(c.type->code);
}

void configurationRead(TMainForm& w, const ConfigurationPayload& c)
{
    const DeviceTypeInfo& type = *c.type;
    putLines(w, config::logtext::configurationReceived(c));
    showPayloadCheck(w, c);
    if (!c.checksumOk) {
        checksumError(w, c, false);
        return;
    }
    const auto decoded = config::readFields(type, c.payload());
    if (!decoded)
        return;
    /* The values of the received blocks as the log shows them: the range end value, the LED thresholds
       in device units, and the TQ types' analog end values. */
    putLines(w, config::logtext::configurationValues(type, *decoded));
    const TMainForm::ChartBatch batch(&w);
    w.document().model().applyReceived(type, c.payload());
    w.document().recordLoaded(ms(Ms::stepread));
    w.PushModel(true, true);
    w.KeepDeviceState(config::HistoryDirection::Read);
    emit w.configurationRead(type.code);
}
} // namespace

void HandleConfigReply(TMainForm& w, const config::ReplyClass& reply)
{
    switch (reply.kind) {
    case config::ReplyKind::CalibrationValue: {
        const bool cable = reply.calibration.target == config::CalibrationTarget::Cable;
        logLine(w, config::logtext::calibrationReceived(reply.calibration.target));
        w.document().model().applyCalibration(cable ? config::CalibrationItem::Cable : config::CalibrationItem::CellConstant,
                                           reply.calibration.tenths);
        w.PushModel();
        break;
    }
    case config::ReplyKind::WriteEcho:
        if (reply.configuration.type)
            writeAcknowledged(w, reply.configuration);
        break;
    case config::ReplyKind::ConfigurationRead:
        if (reply.configuration.type)
            configurationRead(w, reply.configuration);
        break;
    default: break;
    }
}
