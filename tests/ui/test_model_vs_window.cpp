// The pure configuration model against the configuration window: the same scenarios (start, range
// changes and other user edits, received configurations, loaded files, payloads) run through both,
// and every item's value and limits, the range state, units, cell-constant buttons, relay controls,
// scale labels, sheets and colours must agree after every step, for all seven device types.
#include "AppFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "base/Texts.h"
#include "base/Version.h"
#include "ControlsModel.h"
#include "config/ConfigFile.h"
#include "ui/ConfigFileWindow.h"
#include "config/ConfigModel.h"
#include "config/Payload.h"
#include "protocol/Crc16.h"
#include "config/ReplyClassifier.h"
#include "support/CaseNames.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

// One parameter of the suite: the name that appears in each generated test name, and the device
// code passed to startBoth.
struct TypeCase {
    const char* name;
    int code;
};

namespace {

using config::ConfigModel;
using config::ItemId;

// Converts by pointer and length, so the view needs no terminating zero.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Finds the control that shows a model item. Four items get fixed answers: the two opto 100 Hz
// items map to radio buttons named differently from the items, and FSE_ZK and FSE_TKOMP live in
// the fine-tuning windows, where a search of MainForm would not find them. Every other item is
// found by an object name equal to its item name; a null result stops expectSame at its ASSERT_NE.
QWidget* widgetOf(ItemId id)
{
    if (id == config::kOpto1At100Hz)
        return MainForm->RB_Opto1_100;
    if (id == config::kOpto2At100Hz)
        return MainForm->RB_Opto2_100;
    if (id == config::itemId("FSE_ZK"))
        return AbgleichZKForm->FSE_ZK;
    if (id == config::itemId("FSE_TKOMP"))
        return AbgleichTempForm->FSE_TKOMP;
    return MainForm->findChild<QWidget*>(utf8(config::itemName(id)));
}

/* The unit label beside each switching point. */
QLabel* unitLabelOf(std::string_view control)
{
    // Returns null for any control not in the table, such as SE_TK_LIN, and expectSame then skips
    // the unit check for that item.
    TMainForm* w = MainForm;
    const std::pair<std::string_view, QLabel*> labels[] = {
        {"FloatSpinEdit_r_min", w->eLabel1},        {"FloatSpinEdit_r_max", w->eLabel3},
        {"FloatSpinEdit_gr_min", w->eLabel2},       {"FloatSpinEdit_gr_max", w->eLabel4},
        {"FloatSpinEdit_piezo_min", w->eLabel5},    {"FloatSpinEdit_piezo_max", w->eLabel6},
        {"FloatSpinEdit_relais_min", w->eLabel7},   {"FloatSpinEdit_relais_max", w->eLabel8},
        {"FloatSpinEdit_opto_min_1", w->eLabel9},   {"FloatSpinEdit_opto_max_1", w->eLabel10},
        {"FloatSpinEdit_opto_min_2", w->eLabel11},  {"FloatSpinEdit_opto_max_2", w->eLabel12}};
    for (const auto& [name, label] : labels)
        if (name == control)
            return label;
    return nullptr;
}

// Red and Blue are fixed colours; None falls back to the palette's window-text colour for that
// button.
QColor markColour(config::CellMark mark, const QWidget* button)
{
    switch (mark) {
    case config::CellMark::Red: return QColor(255, 0, 0);
    case config::CellMark::Blue: return QColor(0, 0, 255);
    case config::CellMark::None: break;
    }
    return QApplication::palette(button).color(QPalette::WindowText);
}

// Builds the text expected in a scale label. relay picks the relay variant: for Range the relay
// label has the rs(Rs::prf2_100) suffix after the range text, while the analog labels stop at the
// range text.
QString scaleText(config::ScaleText s, const ConfigModel& m, bool relay)
{
    const QString range = utf8(m.rangeText());
    switch (s) {
    case config::ScaleText::Design: return QStringLiteral("entspricht 0µS bis: ");
    case config::ScaleText::Temperature: return relay ? rs(Rs::prfcc100) : rs(Rs::prftc);
    case config::ScaleText::Range: return relay ? rs(Rs::prf1) + range + rs(Rs::prf2_100) : rs(Rs::prf1) + range;
    }
    // Reached only for a value outside the three listed cases.
    return {};
}

config::ColourValue colourOf(const TPanel* p) { return QColorToColour(p->Color()); }

/* Every item and every derived state the window shows, model against window. */
void expectSame(const ConfigModel& m, const std::string& where)
{
    // Every failure inside carries this label, and the inner trace adds the item name, so a report
    // names both the step and the item.
    SCOPED_TRACE(where);
    TMainForm* w = MainForm;
    // Walks every item the model has. Each one must have a control, and the class of that control
    // decides what is compared.
    for (ItemId id = 0; id < config::kModelItemCount; ++id) {
        const std::string name(config::itemName(id));
        SCOPED_TRACE(name);
        QWidget* widget = widgetOf(id);
        ASSERT_NE(widget, nullptr);
        const config::ItemLimits limits = m.limits(id);
        // Spin boxes: the value and both limits must equal the model's exactly, with no tolerance,
        // and so must the unit label where there is one.
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
            EXPECT_EQ(spin->value(), m.value(id));
            EXPECT_EQ(spin->minimum(), limits.minimum);
            EXPECT_EQ(spin->maximum(), limits.maximum);
            if (QLabel* unit = unitLabelOf(name)) {
                EXPECT_EQ(unit->text(), utf8(m.unit(id)));
            }
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // Lists: the model's value is the selected index, and its limits must span exactly the
            // entries, from 0 to count minus 1.
            EXPECT_EQ(box->currentIndex(), m.value(id));
            EXPECT_EQ(0, limits.minimum);
            EXPECT_EQ(box->count() - 1, limits.maximum);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Buttons: checked exactly when the model value is non-zero.
            EXPECT_EQ(button->isChecked(), m.value(id) != 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(edit->text(), QString::fromStdString(m.text(id)));
        } else {
            ADD_FAILURE() << "no control for " << name;
        }
    }
    // The window's own model must hold the same range as the model under test.
    EXPECT_EQ(w->model().range(), m.range());
    const std::pair<config::CellConstant, QRadioButton*> cells[] = {
        {config::CellConstant::K1, w->RB_ZK_1}, {config::CellConstant::K01, w->RB_ZK_01},
        {config::CellConstant::K001, w->RB_ZK_001}};
    // For each cell-constant button the enabled state and the caption colour are compared; the
    // button text in the message tells which one failed.
    for (const auto& [cell, button] : cells) {
        EXPECT_EQ(button->isEnabled(), m.cellButton(cell).enabled) << button->text().toStdString();
        EXPECT_EQ(CaptionColor(button), markColour(m.cellButton(cell).mark, button)) << button->text().toStdString();
    }
    EXPECT_EQ(w->cellMultiplier(), m.cellMultiplier());

    const config::RelayView& relay = m.relayView();
    EXPECT_EQ(w->LabelRelaisScale->text(), scaleText(relay.scale, m, true));
    EXPECT_EQ(!w->LabelRelaisScale->isHidden(), relay.scaleVisible);
    EXPECT_EQ(!w->GroupBoxFrequenz->isHidden(), relay.frequencyGroupVisible);
    // These five relay controls are shown or hidden together, following one flag.
    for (QWidget* c : {static_cast<QWidget*>(w->Label10), static_cast<QWidget*>(w->FloatSpinEdit_relais_min),
                       static_cast<QWidget*>(w->eLabel8), static_cast<QWidget*>(w->edit_relais_verz_aus),
                       static_cast<QWidget*>(w->Label25)})
        EXPECT_EQ(!c->isHidden(), relay.switchingControlsVisible);
    // The invert box stays hidden for every type and after every step.
    EXPECT_TRUE(w->CB_Relais_Invert->isHidden());
    EXPECT_EQ(w->LabelAnalogScale->text(), scaleText(m.analogScale(1), m, false));
    EXPECT_EQ(w->LabelAnalogScale2->text(), scaleText(m.analogScale(2), m, false));

    QWidget* const sheets[] = {w->TabSheetConfig, w->TabSheetConfig1S, w->TabSheetTemperatur, w->TabSheetLED1,
                               w->TabSheetRelais1, w->TabSheetOpto1,   w->TabSheetOpto2,      w->TabSheetPiezo,
                               w->TabSheetAnalog1, w->TabSheetAnalog2};
    // Sheet i is the model's bit 1 << i: TabSheetConfig is bit 1, TabSheetRelais1 at index 4 is
    // bit 16, and TabSheetAnalog2 at index 9 is bit 512.
    for (std::size_t i = 0; i < std::size(sheets); ++i)
        EXPECT_EQ(w->sheetVisible(sheets[i]), m.sheetVisible(1U << i)) << "sheet " << i;
    // The selected page of the tab control must be the model's active page.
    EXPECT_EQ(w->ColorPanelOC1->currentIndex(), m.activePage());

    const config::PanelColours& c = m.colours();
    EXPECT_EQ(colourOf(w->ColorPanelLED1), c.led1);
    EXPECT_EQ(colourOf(w->ColorPanelLED2), c.led2);
    EXPECT_EQ(colourOf(w->ColorPanelRelais), c.relay);
    EXPECT_EQ(colourOf(w->ColorPanelOpto1), c.opto1);
    EXPECT_EQ(colourOf(w->ColorPanelOpto2), c.opto2);
    EXPECT_EQ(colourOf(w->ColorPanelPiezo), c.piezo);
    EXPECT_EQ(colourOf(w->ColorPanelAnalog1), c.analog1);
    EXPECT_EQ(colourOf(w->ColorPanelAnalog2), c.analog2);
}

/* The payload, or the reason there is none: the model against what the window's controls show, and
   against what the window sends. */
void expectSamePayload(const ConfigModel& m, int code, const std::string& where)
{
    SCOPED_TRACE(where);
    // deviceByCode is dereferenced without a check, so code must be one of the known device codes.
    const auto& type = *config::deviceByCode(code);
    const config::PayloadResult result = m.payload(type);
    // The model rebuilt from what the controls show must encode to the same bytes and give the
    // same refusal reason.
    const config::PayloadResult shown = modelFromControls().payload(type);
    EXPECT_EQ(result.payload, shown.payload);
    EXPECT_EQ(result.reason, shown.reason);
    // The window's own model is what it sends, so this compares the bytes that would go out.
    const config::PayloadResult sent = MainForm->model().payload(type);
    EXPECT_EQ(result.payload, sent.payload);
    EXPECT_EQ(result.reason, sent.reason);
    // A payload and a reason exclude each other: no bytes means a non-empty reason, and bytes mean
    // an empty one.
    if (result.payload.empty())
        EXPECT_NE(result.reason, "");
    else
        EXPECT_EQ(result.reason, "");
}

// The seven device types with their codes. Every parameterised test runs once per entry, and
// ShippedFilesAndTypeChanges also starts each of them in turn.
const TypeCase kTypes[] = {{"KrtLed", 1},       {"Analog", 8},      {"Optorelais", 3},   {"Analog1000mS", 7},
                           {"KrtLed1000mS", 11}, {"Tq47", 9},        {"Tq47_1000mS", 10}};

// Keeps a model beside the window and drives both with the same actions through the *Both helpers;
// each test compares the two after every step.
class ModelVsWindow : public AppFixture, public ::testing::WithParamInterface<TypeCase> {
protected:
    ConfigModel model;
    // A fixed seed, so each test sees the same random sequence on every run and a failing step can
    // be reproduced.
    std::mt19937 random{0x5eed};

    void SetUp() override
    {
        AppFixture::SetUp();
        // The simulated transmitter is unplugged before the window is created, so no device is
        // attached during these tests.
        simulator().setPlugged(false);
        create();
    }

    int code() const { return GetParam().code; }
    const config::DeviceTypeInfo& type() const { return *config::deviceByCode(code()); }
    // Inclusive at both ends: pick(0, 3) yields 0, 1, 2 or 3, so pick(0, 3) == 0 is a one-in-four
    // chance.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    void startBoth(int deviceCode)
    {
        // Sets the global device code and the start window's list, then presses its start button.
        // indexOfDeviceCode is dereferenced without a check, so deviceCode must be in that list.
        SelectedDeviceCode = deviceCode;
        IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(deviceCode));
        IntroForm->BitBtn1Click();
        // The model starts after the window, on the same code.
        model.start(deviceCode);
    }

    /* A user's choice in a list: the window's handler runs on "activated". */
    void chooseBoth(std::string_view control, int index)
    {
        auto* box = MainForm->findChild<QComboBox*>(utf8(control));
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand; this
        // runs the window's handler the way a user's choice would.
        box->setCurrentIndex(index);
        emit box->activated(index);
        model.edit(control, index);
    }

    void clickBoth(std::string_view control)
    {
        auto* button = MainForm->findChild<QAbstractButton*>(utf8(control));
        // A disabled button is not clicked and the model is not edited either, so the two stay in
        // step, just as a person could not press it.
        if (!button->isEnabled())
            return;
        button->click();
        // The model is given the value 1 for every click.
        model.edit(control, 1);
    }

    void typeBoth(std::string_view control, double value)
    {
        // The spin box clamps the value to its current limits. The model gets the raw value and
        // must arrive at the same result for expectSame to pass.
        MainForm->findChild<QDoubleSpinBox*>(utf8(control))->setValue(value);
        model.edit(control, value);
    }

    void textBoth(std::string_view control, const std::string& text)
    {
        MainForm->findChild<QLineEdit*>(utf8(control))->setText(QString::fromStdString(text));
        // The text reaches the model unparsed, so both sides must treat odd text the same way.
        model.setText(control, text);
    }

    void receiveBoth(std::vector<std::uint8_t> payload)
    {
        // The CRC covers bytes 1 to n - 3, which is every byte except the first and the last two.
        // It is written into the last two bytes, low byte first: for n = 10 it covers bytes 1 to 7
        // and lands in bytes 8 and 9. The payload needs at least three bytes.
        const std::size_t n = payload.size();
        const std::uint16_t crc = protocol::crc16Modbus(std::span<const std::uint8_t>(payload).subspan(1, n - 3));
        payload[n - 2] = static_cast<std::uint8_t>(crc & 0xFF);
        payload[n - 1] = static_cast<std::uint8_t>(crc >> 8);
        deliverBoth(payload);
    }

    /* A reply to the window, and the same bytes classified and applied to the model. */
    void deliverBoth(const std::vector<std::uint8_t>& payload)
    {
        // The frame carries this test's type code, and the model side classifies it against
        // SelectedDeviceCode, the code the window was started with.
        const auto reply = *protocol::buildReplyFrame(static_cast<std::uint8_t>(code()), payload);
        deliver(reply);
        const config::ReplyClass r = config::classifyReply(reply, SelectedDeviceCode);
        // Only a configuration read with a good checksum reaches the model. Any other reply kind,
        // or a bad checksum, leaves the model unchanged, so the window must not change either.
        if (r.kind == config::ReplyKind::ConfigurationRead && r.configuration.checksumOk)
            model.applyReceived(type(), r.configuration.payload());
        else if (r.kind == config::ReplyKind::CalibrationValue)
            model.applyCalibration(r.calibration.target == config::CalibrationTarget::Cable
                                       ? config::CalibrationItem::Cable
                                       : config::CalibrationItem::CellConstant,
                                   r.calibration.tenths);
    }

    void loadBoth(const std::string& text)
    {
        // The temporary directory and the file in it are removed when the function returns, after
        // both sides have read the file.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("model.zav"));
        QFile f(name);
        // A failure here ends only loadBoth; the calling test sees it through HasFailure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        LoadConfigFile(*MainForm, type(), name);
        // The model side parses the same text with the same file version and takes the items only
        // if the loader returned any. A refused file must therefore leave the window unchanged
        // too.
        const auto loaded = config::loadConfigFile(type(), text, GetFileVersion().toStdString());
        if (loaded.items)
            model.applyFile(type(), *loaded.items);
    }

    /* A random payload of the type: random flag bits (also the codes without a list entry), range
       indexes past the list, thresholds beyond every limit, and thresholds inside the range. */
    std::vector<std::uint8_t> randomPayload()
    {
        // Every byte starts random; then the first byte is fixed, bytes 2 and 3 are narrowed, and
        // some four-byte slots are overwritten.
        std::vector<std::uint8_t> p(static_cast<std::size_t>(type().payloadLength()));
        for (auto& b : p)
            b = static_cast<std::uint8_t>(pick(0, 255));
        p[0] = 'R';
        // Byte 2 is any value in one case out of four, otherwise 0 to 60. Byte 3 is 0 to 30 in one
        // case out of five, otherwise 0 to 19.
        p[2] = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : pick(0, 60));
        p[3] = static_cast<std::uint8_t>(pick(0, 4) == 0 ? pick(0, 30) : pick(0, 19));
        /* Most thresholds small enough to land within the range, so that the conversion shows. */
        for (std::size_t at = 8; at + 4 <= p.size() - 2; ++at)
            if (pick(0, 2) != 0 && (p[at - 1] == 0 || at % 5 == 0)) {
                // A four-byte little-endian value: in one case out of five it lies from -5000 to
                // 5000, otherwise from 0 to 20000. For example, -3 is written as FD FF FF FF.
                const std::int32_t v = pick(0, 4) == 0 ? pick(-5000, 5000) : pick(0, 20000);
                for (int k = 0; k < 4; ++k)
                    p[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
                // Adding three here, plus the loop's own step, moves at past the value. The top
                // byte of a value from 0 to 20000 is zero, so the next slot passes the p[at - 1]
                // == 0 test and values tend to come in runs.
                at += 3;
            }
        return p;
    }

    std::string randomValue(std::initializer_list<const char*> choices)
    {
        // Each choice is equally likely; the list must not be empty.
        const auto i = static_cast<std::size_t>(pick(0, static_cast<int>(choices.size()) - 1));
        return *(choices.begin() + i);
    }

    /* A random file: every key maybe missing, maybe odd. */
    std::string randomFile()
    {
        // Only the program header is fixed. Each key below is left out in one case out of ten and
        // otherwise gets one of its listed values.
        std::string f = "[Prog]\r\nType=Konfigsoftware\r\nVersion=" + GetFileVersion().toStdString() + "\r\n";
        const auto key = [&](const char* k, std::initializer_list<const char*> choices) {
            if (pick(0, 9) != 0)
                f += std::string(k) + "=" + randomValue(choices) + "\r\n";
        };
        // Mixes comma decimals, a dot decimal, negatives, non-numbers and values past every limit.
        const auto decimals = {"0", "12,5", "12,25", "99,95", "150", "3000", "4999,96", "-3", "7.5", "abc", "0,04",
                               "37,5", "100", "1000", "5000,1"};
        // Indexes include negatives, values past the lists and a non-number.
        const auto indexes = {"0", "1", "2", "-1", "5", "-2", "x"};
        const auto booleans = {"0", "1", "true", ""};
        const auto delays = {"0", "8", "255", "007", "300", "-1", "abc", " 5"};
        f += "[Device]\r\n";
        key("Zellenkonstante", {"0", "1", "2", "3", "-1"});
        key("Messbereich", {"0", "3", "6", "7", "9", "10", "11", "13", "14", "19", "20", "-1", "-5"});
        key("TK_Nat", booleans);
        key("TK_Lin", booleans);
        key("LinWert", {"0", "2,5", "6", "6,5", "2.5", "1,25"});
        f += "[Temp]\r\n";
        key("PTC", booleans);
        key("NTC", booleans);
        f += "[LED]\r\n";
        for (const char* k : {"rot_von", "rot_bis", "gruen_von", "gruen_bis"})
            key(k, decimals);
        key("rot_color", {"255", "65280", "123456"});
        key("gruen_color", {"32768", "255"});
        // The relay section and both opto sections take the same keys.
        for (const char* section : {"RELAIS1", "OPTO1", "OPTO2"}) {
            f += std::string("[") + section + "]\r\n";
            key("quelle", indexes);
            key("Funktion", indexes);
            key("von", decimals);
            key("bis", decimals);
            key("VerzEin", delays);
            key("VerzAus", delays);
            key("Invertiert", booleans);
            key("Out1k", booleans);
            key("color", {"255", "16711680"});
        }
        f += "[PIEZO]\r\n";
        key("Aktiv", booleans);
        key("Von", decimals);
        key("Bis", decimals);
        key("VerzEin", delays);
        key("VerzAus", delays);
        key("Alarmfunktion", booleans);
        key("color", {"65535"});
        for (const char* section : {"ANALOG1", "ANALOG2"}) {
            f += std::string("[") + section + "]\r\n";
            key("Quelle", indexes);
            key("Scale", indexes);
            key("color", {"1234", "65280"});
        }
        return f;
    }

    /* One random user action, as a person can do it in the window. */
    void randomEdit()
    {
        // Standard types use the twenty-entry range list; the others use the seven-entry
        // CB_Messbereich_1S.
        const bool standard = type().header == config::HeaderForm::Standard;
        // Ten equally likely cases. Cases 0-1 and 6-7 take two slots each, so range changes and
        // spin-box values come twice as often as the other actions.
        switch (pick(0, 9)) {
        case 0:
        case 1:
            if (standard)
                chooseBoth("CB_Messbereich", pick(0, 19));
            else
                chooseBoth("CB_Messbereich_1S", pick(0, 6));
            break;
        case 2: clickBoth(randomValue({"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"})); break;
        case 3: chooseBoth(randomValue({"CB_relias_quelle", "CB_opto_quelle_1", "CB_opto_quelle_2"}), pick(0, 1)); break;
        case 4: chooseBoth(randomValue({"CB_relais_funktion", "CB_opto1_funktion", "CB_opto2_funktion"}), pick(0, 1)); break;
        case 5: chooseBoth(randomValue({"CB_analog1_quelle", "CB_analog2_quelle", "CB_Analog1Out", "CB_Analog2Out"}), pick(0, 1)); break;
        case 6:
        case 7:
            // Values run from 0.0 to 6000.0 in tenths, and a quarter of them get 0.05 added. For
            // example, pick 12345 gives 1234.5, or 1234.55, which lies off the tenth grid.
            typeBoth(randomValue({"FloatSpinEdit_r_min", "FloatSpinEdit_r_max", "FloatSpinEdit_gr_min", "FloatSpinEdit_gr_max",
                                  "FloatSpinEdit_piezo_min", "FloatSpinEdit_piezo_max", "FloatSpinEdit_relais_min",
                                  "FloatSpinEdit_relais_max", "FloatSpinEdit_opto_min_1", "FloatSpinEdit_opto_max_1",
                                  "FloatSpinEdit_opto_min_2", "FloatSpinEdit_opto_max_2", "SE_TK_LIN", "SE_TK_LIN_1S"}),
                     pick(0, 60000) / 10.0 + (pick(0, 3) == 0 ? 0.05 : 0.0));
            break;
        case 8:
            // The delay texts include values out of range, signed, padded, empty and non-numeric,
            // and one with non-ASCII bytes around the digit.
            textBoth(randomValue({"edit_piezo_verz_ein", "edit_piezo_verz_aus", "edit_relais_verz_ein",
                                  "edit_relais_verz_aus", "edit_opto_verz_ein1", "edit_opto_verz_aus2"}),
                     randomValue({"0", "17", "255", "256", "-1", "+5", " 9 ", "", "x1", "2147483648", "\xC2\xA0" "5\xE2\x80\x83"}));
            break;
        // Radio and check buttons, clicked only when enabled.
        case 9: clickBoth(randomValue({"RB_TK_NAT", "RB_TK_LIN", "RB_TK_NAT_1S", "RB_TK_LIN_1S", "RB_ST_PTC", "RB_ST_NTC",
                                       "RB_Opto1_1k", "RB_Opto2_1k"})); break;
        }
    }
};

} // namespace

TEST_P(ModelVsWindow, FreshWindowAndStart)
{
    // Compared before start, so the initial states of both must agree as well.
    expectSame(model, "created");
    startBoth(code());
    expectSame(model, "started");
    expectSamePayload(model, code(), "started");
}

TEST_P(ModelVsWindow, EveryRangeWithEveryCellConstant)
{
    startBoth(code());
    const bool standard = type().header == config::HeaderForm::Standard;
    // Matches the list sizes randomEdit uses: 20 ranges for standard types, 7 otherwise.
    const int count = standard ? 20 : 7;
    /* High thresholds first, so that every lowered maximum pulls values down. */
    for (const char* t : {"FloatSpinEdit_r_max", "FloatSpinEdit_piezo_max", "FloatSpinEdit_relais_max",
                          "FloatSpinEdit_opto_max_1", "FloatSpinEdit_opto_min_2"})
        typeBoth(t, 4999.5);
    for (const char* cell : {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"})
        for (int i = 0; i < count; ++i) {
            // cell[6] is '1' only for RB_ZK_1, so the ranges run upward for it and downward for
            // the other two; with 20 ranges, i = 0 gives index 19.
            const int index = cell[6] == '0' ? count - 1 - i : i;
            chooseBoth(standard ? "CB_Messbereich" : "CB_Messbereich_1S", index);
            expectSame(model, std::string("range ") + std::to_string(index));
            // Clicking after each range change checks that a cell constant chosen on top of that
            // range also agrees.
            clickBoth(cell);
            expectSame(model, std::string("range ") + std::to_string(index) + " then " + cell);
            expectSamePayload(model, code(), "range " + std::to_string(index));
        }
}

TEST_P(ModelVsWindow, SourcesAndFunctions)
{
    startBoth(code());
    // Every source is paired with every function, 54 steps in all. The source goes 1, 0, 1, so
    // each value is both entered and left.
    for (const char* source : {"CB_relias_quelle", "CB_opto_quelle_1", "CB_opto_quelle_2"})
        for (const char* function : {"CB_relais_funktion", "CB_opto1_funktion", "CB_opto2_funktion"})
            for (int s : {1, 0, 1})
                for (int f : {1, 0}) {
                    chooseBoth(source, s);
                    // A threshold and a delay are set between the source and the function, so the
                    // function change acts on edited values.
                    typeBoth("FloatSpinEdit_relais_min", 55.5);
                    textBoth("edit_relais_verz_ein", "12");
                    chooseBoth(function, f);
                    expectSame(model, std::string(source) + "=" + std::to_string(s) + " " + function + "=" + std::to_string(f));
                    expectSamePayload(model, code(), "sources");
                }
}

TEST_P(ModelVsWindow, RandomUserEdits)
{
    startBoth(code());
    for (int step = 0; step < 300; ++step) {
        randomEdit();
        expectSame(model, "edit " + std::to_string(step));
        expectSamePayload(model, code(), "edit " + std::to_string(step));
        // Stops at the first failure, because every later step would start from a state that
        // already differs.
        if (HasFatalFailure() || HasFailure())
            return;
    }
}

TEST_P(ModelVsWindow, ReceivedConfigurations)
{
    startBoth(code());
    for (int step = 0; step < 150; ++step) {
        // Every fifth reply follows a user edit, so replies also land on an edited window.
        if (step % 5 == 0)
            randomEdit();
        receiveBoth(randomPayload());
        expectSame(model, "reply " + std::to_string(step));
        expectSamePayload(model, code(), "reply " + std::to_string(step));
        if (HasFailure())
            return;
    }
}

TEST_P(ModelVsWindow, EncodedConfigurationsComeBack)
{
    startBoth(code());
    for (int step = 0; step < 40; ++step) {
        for (int e = 0; e < 4; ++e)
            randomEdit();
        const auto sent = model.payload(type());
        // A refused payload has no bytes to send back, so that step is skipped.
        if (sent.payload.empty())
            continue;
        /* Back into a window whose range was moved away first. */
        randomEdit();
        // Only the items are compared after the echo; the payload is not checked here.
        receiveBoth(sent.payload);
        expectSame(model, "echo " + std::to_string(step));
        if (HasFailure())
            return;
    }
}

TEST_P(ModelVsWindow, LoadedFiles)
{
    startBoth(code());
    for (int step = 0; step < 120; ++step) {
        // Every fourth file is loaded onto an edited window.
        if (step % 4 == 0)
            randomEdit();
        loadBoth(randomFile());
        expectSame(model, "file " + std::to_string(step));
        expectSamePayload(model, code(), "file " + std::to_string(step));
        if (HasFailure())
            return;
    }
}

TEST_P(ModelVsWindow, ShippedFilesAndTypeChanges)
{
    for (const char* file : {"krt2x_analog_initial.zav", "krt_led_saved.zav", "tq47_over_krt_led.zav"}) {
        startBoth(code());
        // The files are read relative to the test data directory; a missing file ends the test at
        // the ASSERT.
        QFile f(QStringLiteral(KONFIG_TEST_DATA "/../config/data/") + QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        loadBoth(f.readAll().toStdString());
        expectSame(model, file);
        /* Another type started on the same items keeps them and re-applies its range. */
        for (const TypeCase& other : kTypes) {
            startBoth(other.code);
            expectSame(model, std::string(file) + " then " + other.name);
        }
    }
}

TEST_P(ModelVsWindow, CalibrationValues)
{
    startBoth(code());
    // Sixteen-bit raw values. Read as signed, 0xFF38 is -200, 0x03E8 is 1000 and 0xFFFF is -1,
    // while 0x8000 and 0x7FFF are the two ends of the signed range.
    for (int raw : {0x009C, 0xFF38, 0x00C8, 0x00C9, 0xFC18, 0x03E8, 0x03E9, 0x8000, 0xFFFF, 0x7FFF}) {
        const auto lo = static_cast<std::uint8_t>(raw & 0xFF), hi = static_cast<std::uint8_t>(raw >> 8);
        // The same low and high bytes go out last in a four-byte reply and in an eight-byte reply;
        // deliverBoth leaves it to the classifier which calibration item each one sets.
        deliverBoth({'T', 'z', lo, hi});
        expectSame(model, "T z " + std::to_string(raw));
        deliverBoth({'T', 'g', 0, 0, 0, 0, lo, hi});
        expectSame(model, "T g " + std::to_string(raw));
    }
}

// Each instance is named after its type, for example Types/ModelVsWindow.RandomUserEdits/Tq47.
INSTANTIATE_TEST_SUITE_P(Types, ModelVsWindow, ::testing::ValuesIn(kTypes),
                         [](const auto& p) { return std::string(p.param.name); });
