// The configuration window: sheets per device type, the measuring range and what follows from it,
// translated lists, and writing the configuration.
#include "support/TestItems.h"
#include "AppFixture.h"

#include "base/Texts.h"
#include "config/Payload.h"
#include "ui/TLogForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {

// Fixture whose SetUp runs the AppFixture setup and then create(), so every test begins with the
// windows that create() builds and with no device type started.
class ConfigWindow : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        create();
    }


    // Setting the index alone is not relied on: ApplyMeasuringRange is called right after it, so
    // the limits, units and cell-constant buttons are updated before a test reads them.
    static void selectRange(int index)
    {
        MainForm->CB_Messbereich->setCurrentIndex(index);
        MainForm->ApplyMeasuringRange();
    }

    // Collects the captions of the tabs of ColorPanelOC1 that are visible, in tab order, so a
    // comparison with an expected list also checks the order of the sheets.
    static QStringList visibleSheets()
    {
        QStringList out;
        for (int i = 0; i < MainForm->ColorPanelOC1->count(); ++i)
            if (MainForm->ColorPanelOC1->isTabVisible(i))
                out << MainForm->ColorPanelOC1->tabText(i);
        return out;
    }
};

// One device type: name becomes the test-name suffix, code is assigned to SelectedDeviceCode,
// sheets lists the visible tab captions in order, and page is the expected current tab index.
struct SheetCase {
    const char* name;
    int code;
    QStringList sheets;
    int page;
};

class Sheets : public ConfigWindow, public ::testing::WithParamInterface<SheetCase> {};

} // namespace

// The code is assigned directly and ShowDeviceTabs is called without start(). The last check
// requires that exactly one of the two settings sheets is visible, including for code 4, which
// shows only "Einstellungen".
TEST_P(Sheets, FollowTheDeviceType)
{
    SelectedDeviceCode = GetParam().code;
    MainForm->ShowDeviceTabs();
    EXPECT_EQ(visibleSheets(), GetParam().sheets);
    EXPECT_EQ(MainForm->ColorPanelOC1->currentIndex(), GetParam().page);
    EXPECT_NE(MainForm->sheetVisible(MainForm->TabSheetConfig), MainForm->sheetVisible(MainForm->TabSheetConfig1S));
}

// The three cases with page 1 (codes 7, 10 and 11) are exactly those whose first visible sheet is
// "Einstellungen 1S". Every other case starts on page 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, Sheets,
    ::testing::Values(
        SheetCase{"KrtLed", 1, {"Einstellungen", "LEDs", "Relais", "Akustischer Signalgeber", "Analogausgang"}, 0},
        SheetCase{"Optorelais", 3, {"Einstellungen", "Optokoppler 1", "Optokoppler 2"}, 0},
        SheetCase{"Analog1000mS", 7, {"Einstellungen 1S", "LEDs", "Analogausgang", "Analogausgang 2"}, 1},
        SheetCase{"Analog", 8, {"Einstellungen", "LEDs", "Analogausgang", "Analogausgang 2"}, 0},
        SheetCase{"Tq47", 9, {"Einstellungen", "Temperatur", "Analogausgang", "Analogausgang 2"}, 0},
        SheetCase{"Tq47_1000mS", 10, {"Einstellungen 1S", "Temperatur", "Analogausgang", "Analogausgang 2"}, 1},
        SheetCase{"KrtLed1000mS", 11,
                  {"Einstellungen 1S", "LEDs", "Relais", "Akustischer Signalgeber", "Analogausgang"}, 1},
        SheetCase{"Unknown", 4, {"Einstellungen"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// For type 10 the caption carries the type name and the "[*]" modified marker. Units switch to
// "mS", the r_min limit becomes 100 and the range's unit factor is 1000000.
TEST_F(ConfigWindow, StartSetsCaptionAndShowsTheTypesSheets)
{
    start(10);
    EXPECT_EQ(MainForm->windowTitle(), "Konfiguration - TQ47-1000mS[*]");
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(MainForm->eLabel1->text(), "mS");
    EXPECT_EQ(MainForm->FloatSpinEdit_r_min->maximum(), 100);
    EXPECT_EQ(MainForm->model().range().unitFactor, 1000000);
}

namespace {
/* Cell-constant buttons after selecting a range: enabled, caption colour ('r' red, 'b' blue, '-' default). */
struct CellCase {
    // Index passed to selectRange, that is, the position in CB_Messbereich.
    int index;
    const char* enabled;  // "111" for ZK 1, ZK 01, ZK 001
    const char* captions; // e.g. "r--"
    // The selection after choosing the range with ZK 1, ZK 01, ZK 001 selected before (0, 1, 2).
    int forcedFrom[3];
};

// Runs one body per measuring range, over the thirteen range indices listed in the instantiation.
class CellConstants : public ConfigWindow, public ::testing::WithParamInterface<CellCase> {};

// Returns 0, 1 or 2 for the first checked button in the order ZK 1, ZK 01, ZK 001, and -1 if none
// is checked.
int checkedCell()
{
    return MainForm->RB_ZK_1->isChecked() ? 0 : MainForm->RB_ZK_01->isChecked() ? 1 : MainForm->RB_ZK_001->isChecked() ? 2 : -1;
}
} // namespace

// Each range is reached three times, once from each preselected cell constant, so both the forced
// move and the kept selection are covered.
TEST_P(CellConstants, FollowTheRange)
{
    const auto& c = GetParam();
    start(1);
    QRadioButton* buttons[] = {MainForm->RB_ZK_1, MainForm->RB_ZK_01, MainForm->RB_ZK_001};
    for (int before = 0; before < 3; ++before) {
        // Range 10 enables all three buttons ("111" in the table), so any of them can be checked
        // before the target range is applied.
        selectRange(10); // every cell constant allowed
        buttons[before]->setChecked(true);
        selectRange(c.index);
        // A disabled selection has to move: the value is compared with forcedFrom, which is
        // indexed by the button checked beforehand.
        EXPECT_EQ(checkedCell(), c.forcedFrom[before]) << "range " << c.index << " from " << before;
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(buttons[b]->isEnabled(), c.enabled[b] == '1') << "range " << c.index << " button " << b;
            // 'r' and 'b' map to pure red and blue. Any other character means the button must show
            // its palette's WindowText colour.
            const QColor expected = c.captions[b] == 'r'   ? QColor(255, 0, 0)
                                    : c.captions[b] == 'b' ? QColor(0, 0, 255)
                                                           : QApplication::palette(buttons[b]).color(QPalette::WindowText);
            EXPECT_EQ(CaptionColor(buttons[b]), expected) << "range " << c.index << " button " << b;
        }
    }
}

// Range 11 traced: "011" disables ZK 1, so a ZK 1 selection moves to ZK 001 (forcedFrom[0] is 2),
// while ZK 01 and ZK 001 stay (1, 2). Ranges 7 and 8 enable the same buttons but colour different
// captions red.
INSTANTIATE_TEST_SUITE_P(
    AllRanges, CellConstants,
    ::testing::Values(CellCase{0, "100", "---", {0, 0, 0}}, CellCase{3, "100", "---", {0, 0, 0}},
                      CellCase{6, "100", "---", {0, 0, 0}}, CellCase{7, "110", "-r-", {0, 1, 0}},
                      CellCase{8, "110", "r--", {0, 1, 0}}, CellCase{9, "110", "r--", {0, 1, 0}},
                      CellCase{10, "111", "r--", {0, 1, 2}}, CellCase{11, "011", "br-", {2, 1, 2}},
                      CellCase{12, "011", "br-", {2, 1, 2}}, CellCase{13, "011", "br-", {2, 1, 2}},
                      CellCase{14, "001", "bb-", {2, 2, 2}}, CellCase{17, "001", "bb-", {2, 2, 2}},
                      CellCase{19, "001", "bb-", {2, 2, 2}}),
    [](const auto& p) { return "Range" + std::to_string(p.param.index); });

// Range 15 is applied on type 1 first. After start(11) all three cell constants are enabled again
// and shown in default colours.
TEST_F(ConfigWindow, OneSSheetLeavesTheCellConstantsEnabledInDefaultColours)
{
    start(1);
    selectRange(15);
    start(11);
    for (QRadioButton* b : {MainForm->RB_ZK_1, MainForm->RB_ZK_01, MainForm->RB_ZK_001}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(CaptionColor(b), QApplication::palette(b).color(QPalette::WindowText));
    }
    // Every one of the seven entries of the 1S range list keeps the unit "mS". After the loop,
    // entry 6 is selected, which gives an r_min limit of 10.
    for (int i = 0; i < 7; ++i) {
        MainForm->CB_Messbereich_1S->setCurrentIndex(i);
        MainForm->ApplyMeasuringRange();
        EXPECT_EQ(MainForm->eLabel1->text(), "mS");
    }
    EXPECT_EQ(MainForm->FloatSpinEdit_r_min->maximum(), 10);
}

// A value of 100, entered under range 7, must be cut to the new limit of 10 once range 13 is
// applied. All six threshold fields share that limit and the µS unit.
TEST_F(ConfigWindow, LoweringTheRangeLimitsThresholdsAndRelabelsUnits)
{
    start(1);
    selectRange(7);
    MainForm->FloatSpinEdit_r_max->setValue(100);
    selectRange(13);
    for (QDoubleSpinBox* e : {MainForm->FloatSpinEdit_r_min, MainForm->FloatSpinEdit_r_max, MainForm->FloatSpinEdit_gr_min,
                              MainForm->FloatSpinEdit_gr_max, MainForm->FloatSpinEdit_piezo_min,
                              MainForm->FloatSpinEdit_piezo_max})
        EXPECT_EQ(e->maximum(), 10.0);
    for (QLabel* l : {MainForm->eLabel1, MainForm->eLabel2, MainForm->eLabel3, MainForm->eLabel4, MainForm->eLabel5,
                      MainForm->eLabel6})
        EXPECT_EQ(l->text(), QString::fromUtf8("µS"));
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 10.0);
    // Range 17 switches the relay unit to "nS" and gives the relay maximum a limit of 500.
    selectRange(17);
    EXPECT_EQ(MainForm->eLabel7->text(), "nS");
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_max->maximum(), 500.0);
}

// Source index 1 is the temperature. Function index 1 is "Impulse prop Messwert" (see the defaults
// test), which forces thresholds to 0..100, resets both delays to "0", and unchecks and hides the
// invert box.
TEST_F(ConfigWindow, RelayPulsesFromTemperatureHideTheSwitchingPoints)
{
    start(1);
    MainForm->CB_Relais_Invert->setChecked(true);
    MainForm->edit_relais_verz_ein->setText("7");
    MainForm->CB_relias_quelle->setCurrentIndex(1);
    MainForm->CB_relais_funktion->setCurrentIndex(1);
    // ApplyRangeAndDraw is called explicitly, so the relay sheet is rebuilt from the changed boxes
    // before the checks.
    MainForm->ApplyRangeAndDraw();
    EXPECT_EQ(MainForm->LabelRelaisScale->text(), QString::fromUtf8("0 bis 100°C entsprechen 0 bis 100Hz"));
    EXPECT_FALSE(MainForm->LabelRelaisScale->isHidden());
    EXPECT_FALSE(MainForm->GroupBoxFrequenz->isHidden());
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_min->value(), 0.0);
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_max->value(), 100.0);
    EXPECT_EQ(MainForm->edit_relais_verz_ein->text(), "0");
    EXPECT_EQ(MainForm->edit_relais_verz_aus->text(), "0");
    EXPECT_FALSE(MainForm->CB_Relais_Invert->isChecked());
    EXPECT_EQ(MainForm->eLabel7->text(), QString::fromUtf8("°C"));
    for (QWidget* w : {static_cast<QWidget*>(MainForm->FloatSpinEdit_relais_min), static_cast<QWidget*>(MainForm->Label14),
                       static_cast<QWidget*>(MainForm->edit_relais_verz_aus), static_cast<QWidget*>(MainForm->CB_Relais_Invert)})
        EXPECT_TRUE(w->isHidden());

    // Back to function 0: the lower threshold shows again and the frequency group hides. The
    // invert box stays hidden, and the maximum of 100 forced by the pulse mode is kept.
    MainForm->CB_relais_funktion->setCurrentIndex(0);
    MainForm->ApplyRangeAndDraw();
    EXPECT_FALSE(MainForm->FloatSpinEdit_relais_min->isHidden());
    EXPECT_TRUE(MainForm->GroupBoxFrequenz->isHidden());
    EXPECT_TRUE(MainForm->CB_Relais_Invert->isHidden()) << "the check box is never shown";
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_max->value(), 100.0) << "earlier thresholds are not restored";
}

// On the 1S type, list entry 0 gives a relay scale of 1000 mS. The scale text has two spaces
// before "entsprechen", and the relay limit is 1000.
TEST_F(ConfigWindow, RelayScaleTextUsesTheVisibleRangeList)
{
    start(11);
    MainForm->CB_Messbereich_1S->setCurrentIndex(0);
    MainForm->ApplyMeasuringRange();
    EXPECT_EQ(MainForm->LabelRelaisScale->text(), "0 bis 1000mS  entsprechen 0 bis 100Hz");
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_max->maximum(), 1000.0);
}

// Opto 2 fed from source index 1 is labelled °C, while opto 1 keeps µS and the range limit. After
// range 0, opto 1 rises to 200 and opto 2 shows 100.
TEST_F(ConfigWindow, OptoLimitsFollowTheirSource)
{
    start(3);
    MainForm->CB_opto_quelle_2->setCurrentIndex(1);
    MainForm->ApplyMeasuringRange();
    EXPECT_EQ(MainForm->FloatSpinEdit_opto_max_1->maximum(), 100.0);
    EXPECT_EQ(MainForm->eLabel9->text(), QString::fromUtf8("µS"));
    EXPECT_EQ(MainForm->eLabel11->text(), QString::fromUtf8("°C"));
    selectRange(0);
    EXPECT_EQ(MainForm->FloatSpinEdit_opto_max_1->maximum(), 200.0);
    EXPECT_EQ(MainForm->FloatSpinEdit_opto_max_2->maximum(), 100.0);
}

// Analog output 1 keeps its default source index 1 (°C). Output 2 switches from index 0 (µS, 100
// full scale) to index 1, and its text follows.
TEST_F(ConfigWindow, AnalogScaleTexts)
{
    start(8);
    MainForm->CB_analog2_quelle->setCurrentIndex(0);
    MainForm->UpdateAnalogScaleLabels();
    EXPECT_EQ(MainForm->LabelAnalogScale2->text(), QString::fromUtf8("0 bis 100µS"));
    EXPECT_EQ(MainForm->LabelAnalogScale->text(), QString::fromUtf8("0 bis 100°C"));
    MainForm->CB_analog2_quelle->setCurrentIndex(1);
    MainForm->UpdateAnalogScaleLabels();
    EXPECT_EQ(MainForm->LabelAnalogScale2->text(), QString::fromUtf8("0 bis 100°C"));
}

// Boxes are set alternately to 1 and 0 (even positions 1, odd positions 0). CB_Messbereich sits at
// position 2 and is then set to 17, so it is checked separately.
TEST_F(ConfigWindow, LanguageRefillKeepsEverySelection)
{
    QComboBox* boxes[] = {MainForm->CB_relias_quelle, MainForm->CB_relais_funktion, MainForm->CB_Messbereich,
                          MainForm->CB_analog1_quelle, MainForm->CB_Analog1Out, MainForm->CB_analog2_quelle,
                          MainForm->CB_Analog2Out, MainForm->CB_opto_quelle_1, MainForm->CB_opto1_funktion,
                          MainForm->CB_opto_quelle_2, MainForm->CB_opto2_funktion};
    int i = 0;
    for (QComboBox* b : boxes)
        b->setCurrentIndex(i++ % 2 ? 0 : 1);
    MainForm->CB_Messbereich->setCurrentIndex(17);
    // The override is only needed during RefillTranslatedLists and is removed before the checks.
    // Item 0 of the relay source then reads "EC", which shows the lists really were refilled.
    setTranslatedText("unit_qz_helper.rsquellelf", "EC");
    MainForm->RefillTranslatedLists();
    resetTranslatedTexts();
    i = 0;
    for (QComboBox* b : boxes) {
        if (b != MainForm->CB_Messbereich) {
            EXPECT_EQ(b->currentIndex(), i % 2 ? 0 : 1) << i;
        }
        ++i;
    }
    EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 17);
    EXPECT_EQ(MainForm->CB_relias_quelle->itemText(0), "EC");
}

// Runs without start(), so it sees the state that create() leaves: default lists, selections,
// delays, opto colours and the status bar text.
TEST_F(ConfigWindow, DefaultsOfAFreshWindow)
{
    EXPECT_EQ(MainForm->CB_relais_funktion->itemText(1), "Impulse prop Messwert");
    EXPECT_EQ(MainForm->CB_analog1_quelle->currentIndex(), 1);
    EXPECT_EQ(MainForm->CB_analog2_quelle->currentIndex(), 0);
    EXPECT_EQ(MainForm->CB_Messbereich->currentText(), QString::fromUtf8("100µS"));
    EXPECT_EQ(MainForm->CB_Messbereich_1S->currentText(), "100mS");
    EXPECT_TRUE(MainForm->RB_ST_NTC->isChecked());
    EXPECT_TRUE(MainForm->RB_Opto1_1k->isChecked());
    EXPECT_EQ(MainForm->edit_piezo_verz_ein->text(), "8");
    EXPECT_EQ(MainForm->ColorPanelOpto1->Color(), QColor(0, 158, 224));
    EXPECT_EQ(MainForm->ColorPanelOpto2->Color(), QColor(226, 0, 26));
    EXPECT_TRUE(MainForm->Speichern1->isEnabled()) << "without a file name it asks for one";
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), "Configname");
}

namespace {
// One write per device type. When crcToIntro is set, the CRC line goes to the start window's log
// and LogForm's log must equal logTail exactly; otherwise only its leading logTail.size() lines
// are compared.
struct WriteCase {
    const char* name;
    int code;
    QStringList logTail;         // last lines of the log window's MemoLog after the write ("CRC" for the checksum)
    bool crcToIntro;
};

class Writing : public ConfigWindow, public ::testing::WithParamInterface<WriteCase> {};

// Four uppercase hex digits with zero padding, for example 0x661A gives "661A" and 0x0001 gives
// "0001".
QString hex4(std::uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QChar('0')).toUpper(); }
} // namespace

TEST_P(Writing, SendsExactlyOneFrameTheTransmitterStores)
{
    const auto& c = GetParam();
    // The simulated device reports the tested code before the connection is awaited, so the write
    // is not refused as coming from other hardware.
    simulator().withDevice([&](sim::SimTransmitter& t) { t.setDeviceCode(static_cast<std::uint8_t>(c.code)); });
    ASSERT_TRUE(waitConnected());
    start(c.code);
    LogForm->Button1Click();
    // Clearing the start window's log and draining earlier port writes leaves only what
    // BtnSchreibenClick produces.
    IntroForm->MemoLog->clear();
    testport::takeWrites();

    MainForm->BtnSchreibenClick();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    const auto& type = *config::deviceByCode(c.code);
    // Dropping buffer byte 0 makes report byte 2 the device code and byte 6 the first payload
    // byte, the 'W' command.
    const QByteArray report = writes[0].buffer.mid(1);
    const int n = type.payloadLength();
    EXPECT_EQ(static_cast<std::uint8_t>(report[2]), c.code);
    EXPECT_EQ(report[6], 'W');
    /* A fresh window holds the defaults, with thresholds limited to the range's full scale. */
    testitems::Items values{type};
    for (const config::ids::OptoIds& o : {config::ids::kOpto1, config::ids::kOpto2}) {
        values[o.from] = std::min(values[o.from], double(MainForm->model().range().fullScale));
        values[o.to] = std::min(values[o.to], double(MainForm->model().range().fullScale));
    }
    const auto expected = values.encode();
    EXPECT_EQ(report.mid(6, n), QByteArray(reinterpret_cast<const char*>(expected.data()), n));
    EXPECT_EQ(KommunikationForm->Label1->text(), "Schreibe Konfiguration");

    // The CRC is the last two payload bytes, low byte first. For example, bytes 0x1A then 0x66
    // give 0x661A.
    const std::uint16_t crc = static_cast<std::uint16_t>(expected[n - 2] | expected[n - 1] << 8);
    QStringList tail = c.logTail;
    tail.replaceInStrings("XXXX", hex4(crc));
    if (c.crcToIntro) {
        EXPECT_EQ(IntroForm->MemoLog->lines(), QStringList{"CRC Soll: " + hex4(crc)});
        EXPECT_EQ(LogForm->MemoLog->lines(), tail);
    } else {
        EXPECT_EQ(LogForm->MemoLog->lines().mid(0, tail.size()), tail);
    }

    // Polls up to 3000 ms for the simulator's stored configuration. Byte 0, the 'W' command, is
    // skipped and the rest must match.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        std::vector<std::uint8_t> stored;
        simulator().withDevice([&](sim::SimTransmitter& t) { stored = t.storedConfig(static_cast<std::uint8_t>(c.code)); });
        return std::equal(expected.begin() + 1, expected.end(), stored.begin() + 1);
    }, 3000)) << "the transmitter acknowledges and stores the configuration";
}

// Both KRT-LED types expect an empty log tail and send their CRC line to the start window. The
// other types log their "Endwert" lines before the CRC.
INSTANTIATE_TEST_SUITE_P(
    Types, Writing,
    ::testing::Values(WriteCase{"KrtLed", 1, {}, true}, WriteCase{"KrtLed1000mS", 11, {}, true},
                      WriteCase{"Analog", 8, {"CRC Soll: XXXX"}, false},
                      WriteCase{"Analog1000mS", 7, {"Endwert: 1000000", "CRC Soll: XXXX"}, false},
                      WriteCase{"Optorelais", 3, {"Endwert: 1000"}, false},
                      WriteCase{"Tq47", 9, {"CRC Soll: XXXX"}, false},
                      WriteCase{"Tq47_1000mS", 10,
                                {"Endwert: 1000000", "Endwert AN1: 1000", "Endwert AN2: 1000000", "CRC Soll: XXXX"},
                                false}),
    [](const auto& p) { return std::string(p.param.name); });

// Buffer offset 7 is report offset 6, so the 53 compared bytes begin with the 'W' command and end
// with the CRC.
TEST_F(ConfigWindow, KrtLedDefaultsGiveTheDocumentedPayload)
{
    ASSERT_TRUE(waitConnected());
    start(1);
    testport::takeWrites();
    MainForm->BtnSchreibenClick();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].buffer.mid(7, 53).toHex(' ').toUpper(),
              "57 08 00 0A E8 03 00 00 C8 00 00 00 E8 03 00 00 00 00 00 00 F4 01 00 00 02 B6 03 00 00 E8 03 00 00 08 "
              "00 00 C8 00 00 00 E8 03 00 00 00 00 01 E8 03 00 00 1A 66");
    // The send-CRC memo of the log window must hold only its single line "Memo1".
    EXPECT_EQ(LogForm->MemoCRC_Konfig_send->lines(), QStringList{"Memo1"}) << "KRT-LED logs into the start window";
}

// edit is a pointer to a QLineEdit member of TMainForm, so one test body can fill any delay field.
// field is the name the error message must contain.
struct DelayCase {
    const char* name;
    int code;
    QLineEdit* TMainForm::*edit;
    const char* text;
    const char* field;
};

class BadDelays : public ConfigWindow, public ::testing::WithParamInterface<DelayCase> {};

// A refused delay sends nothing and produces exactly one message naming both the field and the
// entered text. The progress window stays hidden and the send pause stays unchecked.
TEST_P(BadDelays, AreRefusedNamingTheFieldAndNothingIsSent)
{
    const auto& c = GetParam();
    ASSERT_TRUE(waitConnected());
    start(c.code);
    (MainForm->*c.edit)->setText(QString::fromLatin1(c.text));
    testport::takeWrites();
    MainForm->BtnSchreibenClick();
    EXPECT_TRUE(testport::takeWrites().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.field))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.text))) << messages[0].toStdString();
    EXPECT_FALSE(KommunikationForm->isVisible());
    EXPECT_FALSE(IntroForm->CBSendepause->isChecked());
}

// The cases cover a too-large value, a negative one, a non-number and a comma fraction. Each code
// is one whose sheet list contains the field's sheet: relay on 1, signal generator on 11,
// optocouplers on 3.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadDelays,
    ::testing::Values(DelayCase{"RelayTooLong", 1, &TMainForm::edit_relais_verz_ein, "300", "Einschaltverzögerung Relais"},
                      DelayCase{"PiezoNegative", 11, &TMainForm::edit_piezo_verz_aus, "-1", "Ausschaltverzögerung Signalgeber"},
                      DelayCase{"OptoNoNumber", 3, &TMainForm::edit_opto_verz_ein2, "abc", "Einschaltverzögerung Optokoppler 2"},
                      DelayCase{"OptoFraction", 3, &TMainForm::edit_opto_verz_aus1, "2,5", "Ausschaltverzögerung Optokoppler 1"}),
    [](const auto& p) { return std::string(p.param.name); });

// Type 9 has no Relais sheet, so the invalid relay delay is ignored and the one write still goes
// out.
TEST_F(ConfigWindow, DelaysOfSheetsTheTypeDoesNotHaveAreNotChecked)
{
    ASSERT_TRUE(waitConnected());
    start(9);
    MainForm->edit_relais_verz_ein->setText("abc");
    testport::takeWrites();
    MainForm->BtnSchreibenClick();
    EXPECT_EQ(testport::takeWrites().size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

// Reading sends a single frame whose payload is just 'R' and shows "Lese Konfiguration" in the
// progress window.
TEST_F(ConfigWindow, ReadSendsRAndWaits)
{
    ASSERT_TRUE(waitConnected());
    start(9);
    testport::takeWrites();
    MainForm->BtnLesen->click();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].buffer.mid(1), frameBytes(9, {'R'}));
    EXPECT_EQ(KommunikationForm->Label1->text(), "Lese Konfiguration");
}

// Code 4 is set without start(). No frame is written, yet the progress timer runs.
TEST_F(ConfigWindow, WritingForNoKnownTypeSendsNothingButWaits)
{
    ASSERT_TRUE(waitConnected());
    SelectedDeviceCode = 4;
    testport::takeWrites();
    MainForm->BtnSchreibenClick();
    EXPECT_TRUE(testport::takeWrites().isEmpty());
    EXPECT_TRUE(KommunikationForm->Timer1->isActive());
}

// m is a reference, so later range changes show through it. Range 10 with ZK 01 gives 20.0 to 2000
// (factor 100). Range 17 gives factor 1. 1S entry 0 maps 1000.0 to 10000000 (factor 10000).
TEST_F(ConfigWindow, ConversionsFollowTheWindowsRangeState)
{
    start(1);
    selectRange(10);
    MainForm->RB_ZK_01->setChecked(true);
    const config::ConfigModel& m = MainForm->model();
    EXPECT_EQ(m.toDevice(20.0), 2000);
    EXPECT_DOUBLE_EQ(m.fromDevice(2000), 20.0);
    selectRange(17);
    EXPECT_EQ(m.toDevice(250.0), 250);
    start(11);
    MainForm->CB_Messbereich_1S->setCurrentIndex(0);
    MainForm->ApplyMeasuringRange();
    EXPECT_EQ(m.toDevice(1000.0), 10000000);
}
