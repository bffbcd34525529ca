// The configuration replies: write echoes, configurations read from the device, and the two
// calibration values. The classifier has taken the bytes apart and checked them; this file writes
// the log lines and hands the values to the configuration model, which the windows then show.
#include "ui/ConfigReply.h"

#include "config/Payload.h"

#include "ui/Globals.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {
using config::ConfigurationPayload;
using config::DeviceTypeInfo;

void logLine(const QString& line) { LogForm->MemoLog->addLine(line); }

/* The log window's checksum page shows the check of the whole payload (a fitting one gives 0). */
void showPayloadCheck(const ConfigurationPayload& c) { ShowChecksumComputation(config::checkedData(c.payload()), c.overall); }

void checksumError(const ConfigurationPayload& c, const QString& label, bool alsoMemo1)
{
    logLine(QStringLiteral("CRC Fehler"));
    if (alsoMemo1)
        MainForm->Memo1->addLine(QStringLiteral("CRC Fehler"));
    logLine(label + HexWord(c.received));
    /* The page then shows the checksummed bytes and the checksum they should have carried. */
    const std::span<const std::uint8_t> payload = c.payload();
    ShowChecksumComputation(config::configData(payload), c.expected);
    logLine(QStringLiteral("CRC Empf: ") + HexWord(c.expected));
    KommunikationForm->FailCommunication(ChecksumErrorText(c.expected, c.received));
}

/* The values of the received blocks as the log shows them: the LED thresholds in device units, and
   the TQ types' analog end values. */
void logBlocks(const DeviceTypeInfo& type, const config::PayloadFields& fields)
{
    if (type.layout == config::Layout::LedRelay || type.layout == config::Layout::LedAnalog) {
        static const char* const kLedLines[] = {"LED rot min in 1/10 µS: ", "LED rot max in 1/10 µS: ",
                                                "LED gruen min in 1/10 µS: ", "LED gruen max in 1/10 µS: "};
        const std::vector<std::int32_t> leds = fields.all(config::Wire::Conductivity);
        for (std::size_t i = 0; i < leds.size() && i < std::size(kLedLines); ++i)
            logLine(QString::fromUtf8(kLedLines[i]) + QString::number(leds[i]));
    }
    if (type.layout == config::Layout::Analog && type.log.analogEnds) {
        const std::vector<std::int32_t> ends = fields.all(config::Wire::AnalogEnd);
        for (std::size_t i = 0; i < ends.size(); ++i)
            logLine(QStringLiteral("Endwert AN%1: %2").arg(i + 1).arg(ends[i]));
    }
}

void writeAcknowledged(const ConfigurationPayload& c)
{
    MainForm->Memo1->addLine(QStringLiteral("Konfig Schreiben"));
    logLine(QStringLiteral("Konfig Schreiben"));
    showPayloadCheck(c);
    if (c.checksumOk)
        KommunikationForm->FinishCommunication();
    else
        checksumError(c, QStringLiteral("CRC Empf. Soll: "), false);
}

void configurationRead(const ConfigurationPayload& c)
{
    const DeviceTypeInfo& type = *c.type;
    const bool opto = type.layout == config::Layout::Opto;
    MainForm->Memo1->addLine(QStringLiteral("Konfig empfangen"));
    logLine(QStringLiteral("Konfig empfangen"));
    if (opto)
        LogForm->MemoCRC_Konfig_Empf->addLine(QStringLiteral("CRC Empf.: ") + HexWord(c.received));
    showPayloadCheck(c);
    if (!c.checksumOk) {
        checksumError(c, type.log.receivedCrcSoll ? QStringLiteral("CRC Soll: ") : QStringLiteral("CRC Empf. Soll: "),
                      opto);
        return;
    }
    KommunikationForm->FinishCommunication();
    const auto decoded = config::readFields(type, c.payload());
    if (!decoded)
        return;
    if (type.log.receivedEndValue) {
        const QString end = QStringLiteral("Endwert: %1").arg(decoded->first(config::Wire::RangeEnd));
        logLine(end);
        if (opto)
            MainForm->Memo1->addLine(end);
    }
    logBlocks(type, *decoded);
    const TMainForm::ChartBatch batch(MainForm);
    MainForm->model().applyReceived(type, c.payload());
    MainForm->PushModel(true, true);
}
} // namespace

void HandleConfigReply(const config::ReplyClass& reply)
{
    switch (reply.kind) {
    case config::ReplyKind::CalibrationValue: {
        const bool cable = reply.calibration.target == config::CalibrationTarget::Cable;
        logLine(cable ? QStringLiteral("T Kompwert empfangen") : QStringLiteral("ZK Kompwert empfangen"));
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
