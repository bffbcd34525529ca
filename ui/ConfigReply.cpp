// The configuration codecs' reply side: write acknowledgements, configurations read from the device,
// and the two calibration values. The bytes are taken apart by the pure payload decoder; this file
// applies them to the windows in the order the range rules need (range before thresholds).
#include "ui/ConfigReply.h"

#include "config/Payload.h"

#include "ui/Globals.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "protocol/HexDump.h"
#include "ui/TKommunikationForm.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {
using config::DecodedOutput;
using config::DeviceTypeInfo;

void logLine(const QString& line) { LogForm->MemoLog->addLine(line); }

/* The checksum of the last "W" or "R" reply, kept for the log lines and the error text. */
std::uint16_t gReceivedChecksum = 0;

void checksumError(std::span<const std::uint8_t> payload, const QString& label, bool alsoMemo1)
{
    logLine(QStringLiteral("CRC Fehler"));
    if (alsoMemo1)
        MainForm->Memo1->addLine(QStringLiteral("CRC Fehler"));
    logLine(label + HexWord(gReceivedChecksum));
    const std::uint16_t expected = FrameCrc(payload.subspan(1, payload.size() - 3));
    logLine(QStringLiteral("CRC Empf: ") + HexWord(expected));
    KommunikationForm->FailCommunication(ChecksumErrorText(expected, gReceivedChecksum));
}

std::uint16_t storedChecksum(std::span<const std::uint8_t> payload)
{
    const std::size_t n = payload.size();
    return static_cast<std::uint16_t>(payload[n - 2] | payload[n - 1] << 8);
}

bool checksumFits(std::span<const std::uint8_t> payload) { return FrameCrc(payload.subspan(1)) == 0; }

void setCheck(QCheckBox* box, bool checked) { box->setChecked(checked); }

void applySource(QComboBox* box, bool temperature) { SelectComboIndex(box, temperature ? 1 : 0); }

void applyFunction(QComboBox* box, std::uint8_t bits)
{
    if (const auto f = config::functionFromBits(bits))
        SelectComboIndex(box, static_cast<int>(*f));
}

void applyHeader(const DeviceTypeInfo& type, const config::DecodedHeader& h)
{
    TMainForm* w = MainForm;
    const bool tq = type.layout == config::Layout::Analog;
    if (type.header == config::HeaderForm::Standard) {
        if (const auto cell = config::cellConstantFromBits(h.cellBits))
            SetRadioChecked(*cell == config::CellConstant::K001 ? w->RB_ZK_001
                            : *cell == config::CellConstant::K01 ? w->RB_ZK_01
                                                                 : w->RB_ZK_1,
                            true);
        SetRadioChecked(h.tkLinear ? w->RB_TK_LIN : w->RB_TK_NAT, true);
        if (tq)
            SetRadioChecked(h.ntcSensor ? w->RB_ST_NTC : w->RB_ST_PTC, true);
        w->SE_TK_LIN->setValue(h.tkCoefficient / 10.0);
        SelectComboIndex(w->CB_Messbereich, h.rangeIndex);
    } else {
        SetRadioChecked(h.tkLinear ? w->RB_TK_LIN_1S : w->RB_TK_NAT_1S, true);
        if (tq)
            SetRadioChecked(h.ntcSensor ? w->RB_ST_NTC : w->RB_ST_PTC, true);
        w->SE_TK_LIN_1S->setValue(h.tkCoefficient / 10.0);
        SelectComboIndex(w->CB_Messbereich_1S, h.rangeIndex);
    }
    w->ApplyMeasuringRange();
}

void applyLed(const config::DecodedLed& led)
{
    const std::pair<QDoubleSpinBox*, std::pair<const char*, std::int32_t>> items[] = {
        {MainForm->FloatSpinEdit_r_min, {"LED rot min in 1/10 µS: ", led.redFrom}},
        {MainForm->FloatSpinEdit_r_max, {"LED rot max in 1/10 µS: ", led.redTo}},
        {MainForm->FloatSpinEdit_gr_min, {"LED gruen min in 1/10 µS: ", led.greenFrom}},
        {MainForm->FloatSpinEdit_gr_max, {"LED gruen max in 1/10 µS: ", led.greenTo}}};
    for (const auto& [edit, line] : items) {
        edit->setValue(FromDeviceValue(line.second));
        logLine(QString::fromUtf8(line.first) + QString::number(line.second));
    }
}

void applyPiezo(const config::DecodedPiezo& p)
{
    setCheck(MainForm->cbPiezoAktiv, p.active);
    setCheck(MainForm->cb_piezo_alarm, p.latching);
    MainForm->FloatSpinEdit_piezo_min->setValue(FromDeviceValue(p.from));
    MainForm->FloatSpinEdit_piezo_max->setValue(FromDeviceValue(p.to));
    MainForm->edit_piezo_verz_ein->setText(QString::number(p.onDelay));
    MainForm->edit_piezo_verz_aus->setText(QString::number(p.offDelay));
}

void applyRelay(const DecodedOutput& r)
{
    TMainForm* w = MainForm;
    applySource(w->CB_relias_quelle, r.sourceTemperature);
    applyFunction(w->CB_relais_funktion, r.functionBits);
    w->ApplyRangeAndDraw();
    setCheck(w->CB_Relais_Invert, r.inverted);
    const auto shown = [&r](std::int32_t raw) { return r.sourceTemperature ? raw / 10.0 : FromDeviceValue(raw); };
    w->FloatSpinEdit_relais_min->setValue(shown(r.from));
    w->FloatSpinEdit_relais_max->setValue(shown(r.to));
    w->edit_relais_verz_ein->setText(QString::number(r.onDelay));
    w->edit_relais_verz_aus->setText(QString::number(r.offDelay));
}

void applyAnalog(const config::DecodedAnalog& a, QComboBox* source, QComboBox* current)
{
    applySource(source, a.sourceTemperature);
    if (const auto c = config::currentRangeFromBits(a.currentBits))
        SelectComboIndex(current, static_cast<int>(*c));
}

struct OptoControls {
    QComboBox* source;
    QComboBox* function;
    QCheckBox* invert;
    QRadioButton* f1k;
    QRadioButton* f100;
    QDoubleSpinBox* min;
    QDoubleSpinBox* max;
    QLineEdit* on;
    QLineEdit* off;
};

void applyOpto(const DecodedOutput& o, const OptoControls& c)
{
    applySource(c.source, o.sourceTemperature);
    /* The thresholds must fit the limits of the received source (100 for degrees, else the full
       scale); with the limits of the previous source a received value could be cut down silently. */
    MainForm->ApplyOptoLimits();
    applyFunction(c.function, o.functionBits);
    setCheck(c.invert, o.inverted);
    SetRadioChecked(o.pulse1kHz ? c.f1k : c.f100, true);
    c.min->setValue(FromDeviceValue(o.from));
    c.max->setValue(FromDeviceValue(o.to));
    c.on->setText(QString::number(o.onDelay));
    c.off->setText(QString::number(o.offDelay));
}

void applyBlocks(const DeviceTypeInfo& type, const config::DecodedPayload& d)
{
    TMainForm* w = MainForm;
    const bool logEnds = type.code == 10;
    switch (type.layout) {
    case config::Layout::LedRelay:
        applyLed(d.led);
        applyPiezo(d.piezo);
        applyRelay(d.relay);
        applyAnalog(d.analog1, w->CB_analog1_quelle, w->CB_Analog1Out);
        break;
    case config::Layout::LedAnalog:
        applyLed(d.led);
        applyAnalog(d.analog1, w->CB_analog1_quelle, w->CB_Analog1Out);
        applyAnalog(d.analog2, w->CB_analog2_quelle, w->CB_Analog2Out);
        break;
    case config::Layout::Opto:
        applyOpto(d.opto1, {w->CB_opto_quelle_1, w->CB_opto1_funktion, w->CB_Opto1_Invert, w->RB_Opto1_1k,
                            w->RB_Opto1_100, w->FloatSpinEdit_opto_min_1, w->FloatSpinEdit_opto_max_1,
                            w->edit_opto_verz_ein1, w->edit_opto_verz_aus1});
        applyOpto(d.opto2, {w->CB_opto_quelle_2, w->CB_opto2_funktion, w->CB_Opto2_Invert, w->RB_Opto2_1k,
                            w->RB_Opto2_100, w->FloatSpinEdit_opto_min_2, w->FloatSpinEdit_opto_max_2,
                            w->edit_opto_verz_ein2, w->edit_opto_verz_aus2});
        break;
    case config::Layout::Analog:
        applyAnalog(d.analog1, w->CB_analog1_quelle, w->CB_Analog1Out);
        if (logEnds)
            logLine(QStringLiteral("Endwert AN1: %1").arg(d.analog1.endValue));
        applyAnalog(d.analog2, w->CB_analog2_quelle, w->CB_Analog2Out);
        if (logEnds)
            logLine(QStringLiteral("Endwert AN2: %1").arg(d.analog2.endValue));
        break;
    }
}

void writeAcknowledged(std::span<const std::uint8_t> payload)
{
    MainForm->Memo1->addLine(QStringLiteral("Konfig Schreiben"));
    logLine(QStringLiteral("Konfig Schreiben"));
    gReceivedChecksum = storedChecksum(payload);
    if (checksumFits(payload))
        KommunikationForm->FinishCommunication();
    else
        checksumError(payload, QStringLiteral("CRC Empf. Soll: "), false);
}

void configurationRead(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload)
{
    const bool opto = type.layout == config::Layout::Opto;
    MainForm->Memo1->addLine(QStringLiteral("Konfig empfangen"));
    logLine(QStringLiteral("Konfig empfangen"));
    gReceivedChecksum = storedChecksum(payload);
    if (opto)
        LogForm->MemoCRC_Konfig_Empf->addLine(QStringLiteral("CRC Empf.: ") + HexWord(gReceivedChecksum));
    if (!checksumFits(payload)) {
        const bool sollLabel = type.code == 1 || type.code == 11 || type.code == 8;
        checksumError(payload, sollLabel ? QStringLiteral("CRC Soll: ") : QStringLiteral("CRC Empf. Soll: "), opto);
        return;
    }
    KommunikationForm->FinishCommunication();
    const TMainForm::ChartBatch batch(MainForm);
    const auto decoded = config::decodePayload(type, payload);
    applyHeader(type, decoded->header);
    if (type.code != 8 && type.code != 9) {
        const QString end = QStringLiteral("Endwert: %1").arg(decoded->header.rangeEnd);
        logLine(end);
        if (opto)
            MainForm->Memo1->addLine(end);
    }
    applyBlocks(type, *decoded);
    MainForm->ShowDeviceTabs();
}

/* 16-bit value of a calibration reply; the cell-constant correction reads values above 200 as negative. */
int calibrationValue(std::span<const std::uint8_t, 64> reply, std::size_t offset, bool twosComplement)
{
    const int v = reply[7 + offset] | reply[8 + offset] << 8;
    if (twosComplement)
        return v >= 0x8000 ? v - 0x10000 : v;
    return v > 200 ? v - 65536 : v;
}
} // namespace

void HandleConfigReply(const DeviceTypeInfo& type, std::span<const std::uint8_t, 64> reply)
{
    const std::uint8_t kind = reply[7];
    const std::uint8_t second = reply[8];
    const auto payload = std::span<const std::uint8_t>(reply).subspan(7, static_cast<std::size_t>(type.payloadLength));
    if (kind == 'T' && second == 'g' && type.layout == config::Layout::Analog) {
        logLine(QStringLiteral("T Kompwert empfangen"));
        KommunikationForm->FinishCommunication();
        /* The window writes -100.0 .. 100.0 Ohm as 16-bit two's complement; read it back the same way. */
        AbgleichTempForm->FSE_TKOMP->setValue(calibrationValue(reply, 6, true) / 10.0);
    } else if (kind == 'T' && second == 'z') {
        logLine(QStringLiteral("ZK Kompwert empfangen"));
        KommunikationForm->FinishCommunication();
        AbgleichZKForm->FSE_ZK->setValue(calibrationValue(reply, 2, false) / 10.0);
    } else if (kind == 'W') {
        writeAcknowledged(payload);
    } else if (kind == 'R') {
        configurationRead(type, payload);
    }
}
