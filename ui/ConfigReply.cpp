// The configuration replies: write echoes, configurations read from the device, and the two
// calibration values. The classifier has taken the bytes apart and checked them; this file writes
// the log lines and hands the values to the configuration model, which the windows then show.
#include "ui/ConfigReply.h"

#include "config/Payload.h"

#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "ui/TMainForm.h"

namespace {
using config::ConfigurationPayload;
using config::DeviceTypeInfo;

void logLine(TMainForm& w, const QString& line) { w.LogForm->MemoLog->addLine(line); }

/* The log window's checksum page shows the check of the whole payload (a fitting one gives 0). */
void showPayloadCheck(TMainForm& w, const ConfigurationPayload& c) { ShowChecksumComputation(w.LogForm, config::checkedData(c.payload()), c.overall); }

void checksumError(TMainForm& w, const ConfigurationPayload& c, const QString& label, bool alsoMemo1)
{
    logLine(w, QStringLiteral("CRC Fehler"));
    if (alsoMemo1)
        w.Memo1->addLine(QStringLiteral("CRC Fehler"));
    logLine(w, label + HexWord(c.received));
    /* The page then shows the checksummed bytes and the checksum they should have carried. */
    const std::span<const std::uint8_t> payload = c.payload();
    ShowChecksumComputation(w.LogForm, config::configData(payload), c.expected);
    logLine(w, QStringLiteral("CRC Empf: ") + HexWord(c.expected));
}

/* The values of the received blocks as the log shows them: the LED thresholds in device units, and
   the TQ types' analog end values. */
void logBlocks(TMainForm& w, const DeviceTypeInfo& type, const config::PayloadFields& fields)
{
    if (type.layout == config::Layout::LedRelay || type.layout == config::Layout::LedAnalog) {
        static const char* const kLedLines[] = {"LED rot min in 1/10 µS: ", "LED rot max in 1/10 µS: ",
                                                "LED gruen min in 1/10 µS: ", "LED gruen max in 1/10 µS: "};
        const std::vector<std::int32_t> leds = fields.all(config::Wire::Conductivity);
        for (std::size_t i = 0; i < leds.size() && i < std::size(kLedLines); ++i)
            logLine(w, QString::fromUtf8(kLedLines[i]) + QString::number(leds[i]));
    }
    if (type.layout == config::Layout::Analog && type.log.analogEnds) {
        const std::vector<std::int32_t> ends = fields.all(config::Wire::AnalogEnd);
        for (std::size_t i = 0; i < ends.size(); ++i)
            logLine(w, QStringLiteral("Endwert AN%1: %2").arg(i + 1).arg(ends[i]));
    }
}

void writeAcknowledged(TMainForm& w, const ConfigurationPayload& c)
{
    w.Memo1->addLine(QStringLiteral("Konfig Schreiben"));
    logLine(w, QStringLiteral("Konfig Schreiben"));
    showPayloadCheck(w, c);
    if (!c.checksumOk)
        checksumError(w, c, QStringLiteral("CRC Empf. Soll: "), false);
}

void configurationRead(TMainForm& w, const ConfigurationPayload& c)
{
    const DeviceTypeInfo& type = *c.type;
    const bool opto = type.layout == config::Layout::Opto;
    w.Memo1->addLine(QStringLiteral("Konfig empfangen"));
    logLine(w, QStringLiteral("Konfig empfangen"));
    if (opto)
        w.LogForm->MemoCRC_Konfig_Empf->addLine(QStringLiteral("CRC Empf.: ") + HexWord(c.received));
    showPayloadCheck(w, c);
    if (!c.checksumOk) {
        checksumError(w, c, type.log.receivedCrcSoll ? QStringLiteral("CRC Soll: ") : QStringLiteral("CRC Empf. Soll: "),
                      opto);
        return;
    }
    const auto decoded = config::readFields(type, c.payload());
    if (!decoded)
        return;
    if (type.log.receivedEndValue) {
        const QString end = QStringLiteral("Endwert: %1").arg(decoded->first(config::Wire::RangeEnd));
        logLine(w, end);
        if (opto)
            w.Memo1->addLine(end);
    }
    logBlocks(w, type, *decoded);
    const TMainForm::ChartBatch batch(&w);
    w.model().applyReceived(type, c.payload());
    w.PushModel(true, true);
}
} // namespace

void HandleConfigReply(TMainForm& w, const config::ReplyClass& reply)
{
    switch (reply.kind) {
    case config::ReplyKind::CalibrationValue: {
        const bool cable = reply.calibration.target == config::CalibrationTarget::Cable;
        logLine(w, cable ? QStringLiteral("T Kompwert empfangen") : QStringLiteral("ZK Kompwert empfangen"));
        w.model().applyCalibration(cable ? config::CalibrationItem::Cable : config::CalibrationItem::CellConstant,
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
