// What a person meets: number entry, status-bar texts, chart axis labels, the mismatch explanation,
// window placement, the simulator's fault switches.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <qcustomplot.h>

#include "AppFixture.h"
#include "base/NumberFormat.h"
#include "ui/SimulatorPanel.h"
#include <QLabel>
#include <QCheckBox>
#include <QPushButton>
#include "sim/SimHidPort.h"
#include "ui/TLogForm.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"
#include "support/CaseNames.h"
#include "base/Controls.h"
#include "ui/TMainForm.h"

struct EntryCase {
    const char* name;
    const char* typed;
    double expected;
};

class NumberEntry : public ::testing::TestWithParam<EntryCase> {};

/* Types into a fresh spin edit (0 .. 100, one decimal, starting at 7) and ends the entry with Enter. */
TEST_P(NumberEntry, TypedTextBecomesTheValue)
{
    // The expected text comes from formatFixed with one decimal, so the shown text must be in the
    // same format as the value.
    installProgramNumberFormat(); // as at program start
    TFloatSpinEdit edit;
    edit.setDecimals(1);
    edit.setRange(0, 100);
    edit.setValue(7);
    // Without keyboard tracking, the value is taken only when the entry ends, here by Enter.
    edit.setKeyboardTracking(false);
    edit.show();
    auto* line = edit.findChild<QLineEdit*>();
    // Selects the shown 7, so the typed keys replace it instead of being added to it.
    line->selectAll();
    QTest::keyClicks(&edit, QString::fromUtf8(GetParam().typed));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit.value(), GetParam().expected);
    EXPECT_EQ(edit.text(), formatFixed(GetParam().expected, 1));
}

// Comma and point are both accepted as the decimal mark. Values out of range clamp to 0 or 100,
// and extra decimals round, so 12.46 becomes 12.5. A leading separator reads as 0.5, and letters
// are dropped, so "1x2" gives 12. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Typed, NumberEntry,
    ::testing::Values(EntryCase{"Comma", "12,5", 12.5}, EntryCase{"Point", "12.5", 12.5},
                      EntryCase{"Whole", "42", 42.0}, EntryCase{"AboveTheMaximumBecomesTheMaximum", "500", 100.0},
                      EntryCase{"FarAboveTheMaximum", "123456", 100.0}, EntryCase{"BelowTheMinimum", "-3", 0.0},
                      EntryCase{"MoreDecimalsAreRounded", "12.46", 12.5}, EntryCase{"LeadingSeparator", ",5", 0.5},
                      EntryCase{"LettersAreIgnored", "1x2", 12.0}, EntryCase{"TheMaximumItself", "100,0", 100.0}), [](const auto& i) { return std::string(i.param.name); });

struct TickCase {
    const char* name;
    double value, step, extent;
    const char* expected;
};

class ConductivityTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(ConductivityTicks, ShowTheNumberInTheProgramsFormatWithItsUnit)
{
    const auto& c = GetParam();
    EXPECT_EQ(formatConductivityTick(c.value, c.step, c.extent), QString::fromUtf8(c.expected));
}

// Values are in nS/cm. The extent chooses the unit: 8e7 with extent 1e8 shows 80 mS, 80000 with
// extent 1e5 shows 80 µS, and 500 with extent 900 stays 500 nS. The step chooses the decimals:
// 1500 with step 500 shows 1,5 µS, and step 250 gives 76,25 µS.
INSTANTIATE_TEST_SUITE_P(
    Axis, ConductivityTicks,
    ::testing::Values(TickCase{"MilliSiemens", 8e7, 2e7, 1e8, "80 mS"},
                      TickCase{"MicroSiemensWithGrouping", 8e7 / 1000 * 1000, 2e7, 9.99e5 * 1000, "80 mS"},
                      TickCase{"MicroSiemens", 80000, 20000, 1e5, "80 µS"},
                      TickCase{"ThousandsOfMicroSiemensAreGrouped", 8e5, 2e5, 9.9e5, "800 µS"},
                      TickCase{"HalfSteps", 1500, 500, 2500, "1,5 µS"},
                      TickCase{"QuarterSteps", 76250, 250, 79000, "76,25 µS"},
                      TickCase{"NanoSiemens", 500, 100, 900, "500 nS"},
                      TickCase{"Zero", 0, 2e7, 1e8, "0 mS"}), [](const auto& i) { return std::string(i.param.name); });

// The step chooses the decimals: step 0.2 gives one decimal, and step 2000 gives none, with '.'
// grouping thousands. A tiny negative value rounds to "0,0" with no minus sign.
TEST(Ticks, TemperatureAndCounts)
{
    installProgramNumberFormat();
    EXPECT_EQ(formatTick(25.2, 0.2, QStringLiteral("°C")), QString::fromUtf8("25,2 °C"));
    EXPECT_EQ(formatTick(12000, 2000, {}), "12.000");
    EXPECT_EQ(formatTick(-0.00001, 0.5, {}), "0,0");
}

TEST(StatusBar, PanelsGrowWithTheirTextAndTheLastOneStretches)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The label count check below expects this bar to own two label panels.
    auto* bar = new TStatusBar({50, 50});
    layout->addWidget(bar);
    window.resize(600, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->setPanelText(0, QStringLiteral("KRT Simulator (simulierter Transmitter)"));
    QTest::qWait(20);
    EXPECT_EQ(bar->shownText(0), QStringLiteral("KRT Simulator (simulierter Transmitter)"));
    auto panels = bar->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 2);
    // The first panel must be at least as wide as its whole text in its own font, so none of the
    // text is cut.
    EXPECT_GE(panels[0]->width(), panels[0]->fontMetrics().horizontalAdvance(bar->shownText(0)));
    // In a 600-pixel window, the last panel takes more than half the width.
    EXPECT_GT(panels[1]->width(), 300) << "the last panel takes the remaining width";
}

TEST(StatusBar, ALongFileNameIsShortenedInTheMiddleWithTheWholeNameAsTooltip)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new TStatusBar({50, 50});
    // Panel 1 shortens its text in the middle when it does not fit. panelText keeps the full name,
    // and shownText returns what is displayed.
    bar->setPanelElided(1);
    layout->addWidget(bar);
    window.resize(300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString name = QStringLiteral("/home/techniker/Anlagen/Kläranlage Nord/Becken 3/Leitfähigkeit/lf-sonde-3.zav");
    bar->setPanelText(1, name);
    QTest::qWait(20);
    const QString shown = bar->shownText(1);
    EXPECT_EQ(bar->panelText(1), name);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("sonde-3.zav"))) << shown.toStdString();
    // U+2026 is the horizontal ellipsis that marks where the name was cut.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    auto panels = bar->findChildren<QLabel*>();
    EXPECT_EQ(panels[1]->toolTip(), name);
    // Widening to 1400 must bring back the whole name, so shortening is worked out again on
    // resize.
    window.resize(1400, 100);
    QTest::qWait(50);
    EXPECT_EQ(bar->shownText(1), name) << "with room enough the whole name shows";
}

struct FaultCase {
    const char* name;
    const char* text;
    bool ok;
    bool silent, badFrame, badConfig, error, bang;
    int other, shortRead;
    bool unplugged;
};

class FaultList : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultList, SwitchesWhatItNames)
{
    const auto& c = GetParam();
    sim::FaultSettings s;
    std::string error;
    // An unknown name or a bad number makes the parse fail with a message. Switches named validly
    // before the bad entry stay set, as "silent,loud" shows.
    EXPECT_EQ(sim::parseFaultList(c.text, s, &error), c.ok);
    EXPECT_EQ(error.empty(), c.ok) << error;
    EXPECT_EQ(s.faults.silent, c.silent);
    EXPECT_EQ(s.faults.badFrameCrc, c.badFrame);
    EXPECT_EQ(s.faults.badConfigCrc, c.badConfig);
    EXPECT_EQ(s.faults.errorReply, c.error);
    EXPECT_EQ(s.faults.bangReply, c.bang);
    EXPECT_EQ(s.faults.otherDeviceCode, c.other);
    EXPECT_EQ(s.shortRead, c.shortRead);
    EXPECT_EQ(s.unplugged, c.unplugged);
}

// Names are separated by commas, and spaces around them are ignored. other= and shortread= take
// numbers, and 64 is out of range for shortread. A bad number leaves every switch at its default.
INSTANTIATE_TEST_SUITE_P(
    Env, FaultList,
    ::testing::Values(FaultCase{"Empty", "", true, false, false, false, false, false, 0, 0, false},
                      FaultCase{"Silent", "silent", true, true, false, false, false, false, 0, 0, false},
                      FaultCase{"Several", " badframecrc, badconfigcrc ,error,bang", true, false, true, true, true, true, 0, 0, false},
                      FaultCase{"OtherAndShort", "other=9,shortread=10,unplugged", true, false, false, false, false, false, 9, 10, true},
                      FaultCase{"UnknownNameKeepsTheRest", "silent,loud", false, true, false, false, false, false, 0, 0, false},
                      FaultCase{"BadNumber", "other=x", false, false, false, false, false, false, 0, 0, false},
                      FaultCase{"ShortReadOutOfRange", "shortread=64", false, false, false, false, false, false, 0, 0, false}), [](const auto& i) { return std::string(i.param.name); });

class Usability : public AppFixture {};

TEST_F(Usability, AnotherDeviceIsExplainedBesideTheDisabledButtonsAndStartDoesNotMove)
{
    create();
    IntroForm->show();
    start(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    // The Start button's position before the mismatch panel appears, for the comparison below.
    const QPoint startAt = IntroForm->BitBtn1->mapTo(IntroForm, QPoint(0, 0));
    sim::SimTransmitter other(8);
    const std::uint8_t live[] = {'M'};
    // Builds a request for device code 8 with the single byte 'M' and hands it to the simulated
    // type-8 device directly. Its first reply is then fed into the program while type 1 is
    // selected.
    const auto replies = other.handleRequest(protocol::buildRequestFrame(8, live)->report);
    ASSERT_FALSE(replies.empty());
    deliver(replies.front());
    EXPECT_FALSE(MainForm->BtnLesen->isEnabled());
    EXPECT_TRUE(MainForm->LabelHardwareMismatch->isVisible());
    EXPECT_EQ(MainForm->LabelHardwareMismatch->text(),
              QString::fromUtf8("Angeschlossen ist ein „KRT-2x Analog“, gewählt ist „KRT-LED“: Lesen und Schreiben sind "
                                "gesperrt. Im Startfenster „HW übernehmen  Start“ wählen, um es zu konfigurieren."));
    EXPECT_TRUE(IntroForm->Panel1->isVisible());
    // Lets the layout settle after the panel appears, so the position check sees the final layout.
    QCoreApplication::processEvents();
    EXPECT_EQ(IntroForm->BitBtn1->mapTo(IntroForm, QPoint(0, 0)), startAt) << "the yellow panel moved the Start button";

    // Panel1Click takes over the connected type. A second reply from the same device then enables
    // reading and hides the explanation.
    IntroForm->Panel1Click();
    const auto again = other.handleRequest(protocol::buildRequestFrame(8, live)->report);
    deliver(again.front());
    EXPECT_TRUE(MainForm->BtnLesen->isEnabled());
    EXPECT_FALSE(MainForm->LabelHardwareMismatch->isVisible());
}

/* On a screen of 800 × 600 the window still fits, with a strip of chart; on a large screen the chart
   keeps 200 pixels of plot (tests/app/test_screens). */
TEST_F(Usability, TheConfigurationWindowFitsASmallScreenWithAChartStrip)
{
    create();
    start(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    QTest::qWait(50);
    QCustomPlot* plot = MainForm->ChartLF;
    plot->replot();
    // The plot area must keep at least 40 pixels of height, and the window's outer frame must fit
    // the screen's available height.
    EXPECT_GE(plot->axisRect()->height(), 40);
    EXPECT_LE(MainForm->frameGeometry().height(), MainForm->screen()->availableGeometry().height());
}

struct PlaceCase {
    const char* name;
    QRect anchor;
    QSize size;
    QPoint expected;
};

class LogPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LogPlacement, BesideTheStartWindowNotOnTopOfIt)
{
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(placeBeside(GetParam().anchor, GetParam().size, screen), GetParam().expected);
}

// Right side: the anchor ends at 100 + 849 = 949, and a 900-wide window fits up to 1849. Left
// side: an anchor ending at 1849 leaves no room on the right, so the window goes to 1000 − 900 =
// 100. Right edge: 1090 fits neither side of 500..1349, so it is set against the edge at 1920 −
// 1090 = 830. Vertical: y 900 plus height 700 passes 1080, so y becomes 380.
INSTANTIATE_TEST_SUITE_P(
    Screen, LogPlacement,
    ::testing::Values(PlaceCase{"RightWhenThereIsRoom", QRect(100, 200, 849, 450), QSize(900, 700), QPoint(949, 200)},
                      PlaceCase{"LeftWhenTheRightIsFull", QRect(1000, 100, 849, 450), QSize(900, 700), QPoint(100, 100)},
                      PlaceCase{"AtTheRightEdgeWhenNeitherFits", QRect(500, 100, 849, 450), QSize(1090, 773),
                                QPoint(830, 100)},
                      PlaceCase{"KeptOnTheScreenVertically", QRect(0, 900, 849, 450), QSize(900, 700), QPoint(849, 380)}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Usability, TheLogWindowIsPlacedOnceAndThenKeepsItsPlace)
{
    create();
    IntroForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IntroForm));
    IntroForm->Button1Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(LogForm));
    const QRect room = IntroForm->screen()->availableGeometry();
    // Moves the log window by hand to a point 7,9 inside the available area, then closes it and
    // opens it again.
    LogForm->move(room.topLeft() + QPoint(7, 9));
    const QPoint moved = LogForm->pos();
    LogForm->close();
    IntroForm->Button1Click();
    EXPECT_EQ(LogForm->pos(), moved) << "a window the user moved stays where the user put it";
}

TEST_F(Usability, TheSimulatorPanelSwitchesFaults)
{
    create();
    // Each switch on the panel acts on the simulated device at once, as the reads through
    // withDevice show.
    LogForm->addSimulatorPanel(simulator());
    ASSERT_NE(LogForm->SimPanel, nullptr);
    LogForm->SimPanel->CBSilent->setChecked(true);
    // findData looks up the list entry by its data, here device code 9.
    LogForm->SimPanel->CBOtherCode->setCurrentIndex(LogForm->SimPanel->CBOtherCode->findData(9));
    LogForm->SimPanel->CBOtherDevice->setChecked(true);
    sim::Faults seen;
    simulator().withDevice([&seen](sim::SimTransmitter& t) { seen = t.faults(); });
    EXPECT_TRUE(seen.silent);
    EXPECT_EQ(seen.otherDeviceCode, 9);
    LogForm->SimPanel->CBSilent->setChecked(false);
    simulator().withDevice([&seen](sim::SimTransmitter& t) { seen = t.faults(); });
    EXPECT_FALSE(seen.silent);
}

/* With several simulated units the switches show and change the unit in use only. */
TEST(SimulatorPanelUnits, TheSwitchesActOnTheUnitInUse)
{
    // Three units of types 1, 8 and 1. Unit 2's silent flag is set on the device before the panel
    // exists.
    sim::SimHidPort port(std::vector<std::uint8_t>{1, 8, 1});
    port.unit(2).withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    SimulatorPanel panel(port);
    EXPECT_FALSE(panel.CBSilent->isChecked()) << "unit 1 to begin with";
    // showUnit takes the unit's label text. A label with no matching unit leaves the panel on its
    // current unit.
    panel.showUnit(QStringLiteral("SIM 2"));
    EXPECT_EQ(panel.unitNumber(), 2u);
    EXPECT_TRUE(panel.CBSilent->isChecked()) << "the switches show unit 2's own faults";
    EXPECT_EQ(panel.LabelUnit->text(), QStringLiteral("SIM 2"));
    panel.CBBadFrameCrc->setChecked(true);
    // Both the switch and the plug button act on the shown unit only, as the checks on units 1 and
    // 3 confirm.
    panel.BtnPlug->click();
    const auto faultsOf = [&port](std::size_t n) {
        sim::Faults f;
        port.unit(n).withDevice([&f](sim::SimTransmitter& t) { f = t.faults(); });
        return f;
    };
    EXPECT_TRUE(faultsOf(2).badFrameCrc);
    EXPECT_TRUE(faultsOf(2).silent) << "loading the switches changed none";
    EXPECT_FALSE(faultsOf(1).badFrameCrc);
    EXPECT_FALSE(faultsOf(3).badFrameCrc);
    EXPECT_FALSE(port.unit(2).isPlugged());
    EXPECT_TRUE(port.unit(1).isPlugged());
    EXPECT_TRUE(port.unit(3).isPlugged());

    panel.showUnit(QStringLiteral("SIM 9"));
    EXPECT_EQ(panel.unitNumber(), 2u) << "no such unit: nothing changes";
    panel.showUnit(QStringLiteral("SIM 1"));
    EXPECT_FALSE(panel.CBSilent->isChecked());
    EXPECT_FALSE(panel.CBBadFrameCrc->isChecked());
    EXPECT_EQ(panel.BtnPlug->text(), panel.property("unplugText").toString()) << "unit 1 is still plugged in";
}

/* A number field tells its allowed range in the unit beside it, following the measuring range; a "von"
   above its "bis" tints both fields and changes nothing that is kept or sent. */
TEST_F(Usability, NumberFieldsTellTheirRangeAndAReversedPairIsTinted)
{
    create();
    start(1);
    // Each tooltip gives the allowed range in the program's number format with the field's unit:
    // µS for red-from, % for SE_TK_LIN.
    EXPECT_EQ(MainForm->FloatSpinEdit_r_min->toolTip(), QString::fromUtf8("0,0 … 100,0 µS"));
    EXPECT_EQ(MainForm->SE_TK_LIN->toolTip(), QString::fromUtf8("0,0 … 6,0 %"));
    MainForm->CB_Messbereich->setCurrentIndex(9); // "200µS"
    // The index is set directly, and ApplyMeasuringRange is then called so the limits and tooltips
    // follow the new range.
    MainForm->ApplyMeasuringRange();
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->toolTip(), QString::fromUtf8("0,0 … 200,0 µS"));

    const QColor plain = MainForm->FloatSpinEdit_gr_min->palette().color(QPalette::Base);
    // A tinted field has the base colour 255, 214, 214 in its palette.
    const auto tinted = [](QWidget* w) { return w->palette().color(QPalette::Base) == QColor(255, 214, 214); };
    MainForm->FloatSpinEdit_r_min->setValue(90);
    MainForm->FloatSpinEdit_r_max->setValue(30);
    EXPECT_TRUE(tinted(MainForm->FloatSpinEdit_r_min));
    EXPECT_TRUE(tinted(MainForm->FloatSpinEdit_r_max));
    EXPECT_FALSE(tinted(MainForm->FloatSpinEdit_gr_min)) << "the other pair stays plain";
    EXPECT_EQ(MainForm->FloatSpinEdit_r_min->value(), 90.0) << "nothing is swapped or clamped";
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 30.0);
    // Raising bis above von again clears the tint on both fields, and von returns to exactly the
    // plain colour.
    MainForm->FloatSpinEdit_r_max->setValue(95);
    EXPECT_FALSE(tinted(MainForm->FloatSpinEdit_r_min));
    EXPECT_EQ(MainForm->FloatSpinEdit_r_min->palette().color(QPalette::Base), plain);
}
