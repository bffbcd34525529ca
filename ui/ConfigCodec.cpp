// The configuration codecs: from the configuration window's controls to the "W" request.
#include "ui/ConfigCodec.h"

#include <array>

#include "base/Dialogs.h"
#include "ui/ConfigReply.h"
#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "ui/FrameCrc.h"
#include "protocol/HexDump.h"
#include "protocol/LiveValues.h"
#include "ui/TMainForm.h"

namespace {
using config::ConfigValues;
using config::DeviceTypeInfo;

config::Source sourceOf(const QComboBox* box)
{
    return box->currentIndex() == 1 ? config::Source::Temperature : config::Source::Conductivity;
}

config::OutputFunction functionOf(const QComboBox* box)
{
    return box->currentIndex() == 1 ? config::OutputFunction::Pulses : config::OutputFunction::SwitchingPoints;
}

/* A delay is a whole number of seconds from 0 to 255; anything else would reach the device changed. */
bool readDelay(const QLineEdit* edit, const QString& field, int& target, QString* error)
{
    bool ok = false;
    const QString text = edit->text().trimmed();
    const int value = text.toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("„%1“ ist keine gültige ganze Zahl (%2). Es wurde nichts gesendet.").arg(edit->text(), field);
        return false;
    }
    if (value < 0 || value > 255) {
        *error = QStringLiteral("%1: %2 liegt nicht zwischen 0 und 255 Sekunden. Es wurde nichts gesendet.")
                     .arg(field)
                     .arg(value);
        return false;
    }
    target = value;
    return true;
}

void readOpto(config::OptoValues& o, const QComboBox* source, const QComboBox* function, const QCheckBox* invert,
              const QRadioButton* f1k, const QDoubleSpinBox* min, const QDoubleSpinBox* max)
{
    o.source = sourceOf(source);
    o.function = functionOf(function);
    o.inverted = invert->isChecked();
    o.pulse1kHz = f1k->isChecked();
    o.from = min->value();
    o.to = max->value();
}

bool readDelays(const DeviceTypeInfo& type, ConfigValues& v, QString* error)
{
    const TMainForm* w = MainForm;
    switch (type.layout) {
    case config::Layout::LedRelay:
        return readDelay(w->edit_piezo_verz_ein, QStringLiteral("Einschaltverzögerung Signalgeber"), v.piezo.onDelay, error)
               && readDelay(w->edit_piezo_verz_aus, QStringLiteral("Ausschaltverzögerung Signalgeber"), v.piezo.offDelay, error)
               && readDelay(w->edit_relais_verz_ein, QStringLiteral("Einschaltverzögerung Relais"), v.relay.onDelay, error)
               && readDelay(w->edit_relais_verz_aus, QStringLiteral("Ausschaltverzögerung Relais"), v.relay.offDelay, error);
    case config::Layout::Opto:
        return readDelay(w->edit_opto_verz_ein1, QStringLiteral("Einschaltverzögerung Optokoppler 1"), v.opto1.onDelay, error)
               && readDelay(w->edit_opto_verz_aus1, QStringLiteral("Ausschaltverzögerung Optokoppler 1"), v.opto1.offDelay, error)
               && readDelay(w->edit_opto_verz_ein2, QStringLiteral("Einschaltverzögerung Optokoppler 2"), v.opto2.onDelay, error)
               && readDelay(w->edit_opto_verz_aus2, QStringLiteral("Ausschaltverzögerung Optokoppler 2"), v.opto2.offDelay, error);
    case config::Layout::LedAnalog:
    case config::Layout::Analog:
        return true;
    }
    return true;
}
} // namespace

ConfigValues ControlValuesFromWindow(const DeviceTypeInfo& type)
{
    const TMainForm* w = MainForm;
    ConfigValues v;
    const bool standard = type.header == config::HeaderForm::Standard;
    v.rangeIndex = standard ? w->CB_Messbereich->currentIndex() : w->CB_Messbereich_1S->currentIndex();
    v.cell = w->RB_ZK_001->isChecked() ? config::CellConstant::K001
             : w->RB_ZK_01->isChecked() ? config::CellConstant::K01
                                        : config::CellConstant::K1;
    v.tkLinear = standard ? w->RB_TK_LIN->isChecked() : w->RB_TK_LIN_1S->isChecked();
    v.tkCoefficient = standard ? w->SE_TK_LIN->value() : w->SE_TK_LIN_1S->value();
    v.ntcSensor = w->RB_ST_NTC->isChecked();
    v.led = {w->FloatSpinEdit_r_min->value(), w->FloatSpinEdit_r_max->value(), w->FloatSpinEdit_gr_min->value(),
             w->FloatSpinEdit_gr_max->value()};
    v.piezo.active = w->cbPiezoAktiv->isChecked();
    v.piezo.latching = w->cb_piezo_alarm->isChecked();
    v.piezo.from = w->FloatSpinEdit_piezo_min->value();
    v.piezo.to = w->FloatSpinEdit_piezo_max->value();
    v.relay.source = sourceOf(w->CB_relias_quelle);
    v.relay.function = functionOf(w->CB_relais_funktion);
    v.relay.inverted = w->CB_Relais_Invert->isChecked();
    v.relay.from = w->FloatSpinEdit_relais_min->value();
    v.relay.to = w->FloatSpinEdit_relais_max->value();
    readOpto(v.opto1, w->CB_opto_quelle_1, w->CB_opto1_funktion, w->CB_Opto1_Invert, w->RB_Opto1_1k,
             w->FloatSpinEdit_opto_min_1, w->FloatSpinEdit_opto_max_1);
    readOpto(v.opto2, w->CB_opto_quelle_2, w->CB_opto2_funktion, w->CB_Opto2_Invert, w->RB_Opto2_1k,
             w->FloatSpinEdit_opto_min_2, w->FloatSpinEdit_opto_max_2);
    v.analog1 = {sourceOf(w->CB_analog1_quelle), w->CB_Analog1Out->currentIndex() == 1 ? config::CurrentRange::From4mA
                                                                                       : config::CurrentRange::From0mA};
    v.analog2 = {sourceOf(w->CB_analog2_quelle), w->CB_Analog2Out->currentIndex() == 1 ? config::CurrentRange::From4mA
                                                                                       : config::CurrentRange::From0mA};
    return v;
}

std::optional<ConfigValues> ConfigValuesFromWindow(const DeviceTypeInfo& type, QString* error)
{
    ConfigValues v = ControlValuesFromWindow(type);
    if (!readDelays(type, v, error))
        return std::nullopt;
    return v;
}

namespace {
/* Which log lines a type writes when it sends its configuration, and where. */
struct SendLog {
    bool endValue;        ///< "Endwert: " + range end value, into the log window
    bool analogEnds;      ///< "Endwert AN1: ", "Endwert AN2: "
    bool crcToIntro;      ///< "CRC Soll: " into the start window's log instead of the log window's
    bool crcAsKonfig;     ///< "CRC Konfig: " into the sent-configuration checksums instead of "CRC Soll: "
};

SendLog sendLogOf(int code)
{
    switch (code) {
    case 1:
    case 11: return {false, false, true, false};
    case 7: return {true, false, false, false};
    case 3: return {true, false, false, true};
    case 10: return {true, true, false, false};
    default: return {false, false, false, false};
    }
}

std::int32_t int32At(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return static_cast<std::int32_t>(protocol::le32(p, at));
}

template <int Code>
bool sendConfig()
{
    const DeviceTypeInfo& type = *config::deviceByCode(Code);
    QString error;
    const auto values = ConfigValuesFromWindow(type, &error);
    if (!values) {
        ShowMessage(error);
        return false;
    }
    std::vector<std::uint8_t> payload = config::encodePayload(type, *values);
    if (payload.empty()) {
        ShowMessage(QStringLiteral("Kein Messbereich gewählt. Es wurde nichts gesendet."));
        return false;
    }
    const std::size_t n = payload.size();
    const std::uint16_t crc = FrameCrc(std::span<const std::uint8_t>(payload).subspan(1, n - 3));
    const QString crcText = HexWord(crc);
    const SendLog log = sendLogOf(Code);
    if (log.endValue)
        LogForm->MemoLog->addLine(QStringLiteral("Endwert: %1").arg(int32At(payload, 4)));
    if (log.analogEnds) {
        LogForm->MemoLog->addLine(QStringLiteral("Endwert AN1: %1").arg(int32At(payload, 9)));
        LogForm->MemoLog->addLine(QStringLiteral("Endwert AN2: %1").arg(int32At(payload, 14)));
    }
    if (log.crcAsKonfig)
        LogForm->MemoCRC_Konfig_send->addLine(QStringLiteral("CRC Konfig: ") + crcText);
    else if (log.crcToIntro)
        IntroForm->MemoLog->addLine(QStringLiteral("CRC Soll: ") + crcText);
    else
        LogForm->MemoLog->addLine(QStringLiteral("CRC Soll: ") + crcText);
    IntroForm->SendFrame(payload);
    return true;
}

template <int Code>
void handleReply(std::span<const std::uint8_t, 64> reply)
{
    HandleConfigReply(*config::deviceByCode(Code), reply);
}

template <int Code>
constexpr ConfigCodec codec()
{
    return {Code, sendConfig<Code>, handleReply<Code>};
}

constexpr std::array<ConfigCodec, 7> kCodecs{{codec<1>(), codec<3>(), codec<7>(), codec<8>(), codec<9>(),
                                              codec<10>(), codec<11>()}};
} // namespace

const ConfigCodec* configCodecFor(int deviceCode)
{
    for (const auto& c : kCodecs)
        if (c.deviceCode == deviceCode)
            return &c;
    return nullptr;
}
