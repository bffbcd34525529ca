// Journeys with several units attached at once: the start window lists them, the user chooses one by
// keyboard, the program reads that one, and after an unplug it waits for it and never opens another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ProgramJourney.h"
#include "sim/SimHidPort.h"
#include "sim/SimTransmitter.h"
#include "support/ProgramWindows.h"
#include "ui/SimulatorPanel.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "ui/TMainForm.h"

namespace {
// Adds nothing to ProgramJourney and only gives these journeys their own suite name.
class UnitJourneys : public ProgramJourney {};
void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Asks the simulated unit with the given number how many frames its transmitter has received; n
// starts at 0, so the result is 0 whenever the callback does not run.
std::uint32_t framesOf(std::size_t unit)
{
    std::uint32_t n = 0;
    simulator().unit(unit).withDevice([&n](sim::SimTransmitter& t) { n = t.framesReceived(); });
    return n;
}
// Panel 3 of the start window's status bar names the unit in use, and after an unplug it names the
// unit the program waits for.
QString unitShown() { return IntroForm->StatusBar1->panelText(3); }
// A hidden notice never counts, so stale text left in the label cannot satisfy a step.
bool noticeSays(const QString& part)
{
    return IntroForm->LabelUnitNotice->isVisible() && IntroForm->LabelUnitNotice->text().contains(part);
}
// An empty string for a row that does not exist, so checks on a short list fail instead of
// dereferencing a null item.
QString rowText(int row) { return IntroForm->ListUnits->item(row) ? IntroForm->ListUnits->item(row)->text() : QString(); }
} // namespace

/* Unit 1 is of another type than the chosen KRT-LED, unit 2 is a KRT-LED: only a read from unit 2 can
   succeed, and unit 1 must not see a single frame. */
TEST_F(UnitJourneys, TheSecondOfTwoUnitsIsChosenReadAndWaitedForAfterAnUnplug)
{
    // Two comma-separated values give two simulated units, listed as SIM 1 and SIM 2; the second
    // value names the type of the chosen KRT-LED.
    qputenv("KONFIG_SIMULATOR", "8,1");
    // Counts configurationRead signals; the lambdas capture it by reference, and it lives until
    // run(j) returns at the end of this test.
    int reads = 0;
    // Started only once the start window shows the unplug notice, so the later wait is measured
    // from the moment the program noticed.
    QElapsedTimer sinceUnplug;
    Journey j;
    // Each step gives a description, a condition lambda and an action lambda; the first one waits
    // for both units to be listed.
    j.then("both units are listed and neither is opened",
           [] { return shown(IntroForm) && IntroForm->GroupUnits->isVisible() && IntroForm->ListUnits->count() == 2; },
           [] {
               EXPECT_TRUE(rowText(0).startsWith(QStringLiteral("SIM 1"))) << rowText(0).toStdString();
               EXPECT_TRUE(rowText(1).startsWith(QStringLiteral("SIM 2"))) << rowText(1).toStdString();
               EXPECT_TRUE(noticeSays(QStringLiteral("Mehrere Einheiten")));
               EXPECT_FALSE(connected());
               /* By keyboard: the second row, then Enter. */
               IntroForm->ListUnits->setFocus();
               // Fixes the starting row so that a single Down arrow lands on row 1, whatever was
               // current before.
               IntroForm->ListUnits->setCurrentRow(0);
               press(IntroForm, Qt::Key_Down);
               press(IntroForm, Qt::Key_Return);
           })
        .then("SIM 2 is in use: Start", [] { return connected() && unitShown() == QStringLiteral("SIM 2"); },
              [] {
                  // Once a unit is chosen, the notice about several units is hidden.
                  EXPECT_FALSE(IntroForm->LabelUnitNotice->isVisible());
                  click(IntroForm->BitBtn1);
              })
        .then("its first reply unlocks Lesen; the list knows its device code",
              [] { return shown(MainForm) && MainForm->BtnLesen->isEnabled()
                         && rowText(1).contains(QStringLiteral("Gerätecode")); },
              [&reads] {
                  // The device code appears in the row only after the unit's first reply; the
                  // condition waits for the word, and this checks the number.
                  EXPECT_TRUE(rowText(1).contains(QStringLiteral("Gerätecode 1"))) << rowText(1).toStdString();
                  EXPECT_EQ(MainForm->LabelEinheit->text(), QStringLiteral("SIM 2"));
                  EXPECT_EQ(LogForm->SimPanel->unitNumber(), 2u) << "the simulator panel acts on the unit in use";
                  // MainForm is the context object, so the connection ends when MainForm is
                  // destroyed.
                  QObject::connect(MainForm, &TMainForm::configurationRead, MainForm, [&reads] { ++reads; });
                  click(MainForm->BtnLesen);
              })
        .then("read from SIM 2; unplug it", [&reads] { return idle() && reads == 1; },
              [] {
                  // The central check: SIM 2 got the read frames, and SIM 1 got none, not even a
                  // probe.
                  EXPECT_GT(framesOf(2), 0u);
                  EXPECT_EQ(framesOf(1), 0u) << "the unit not chosen got a frame";
                  EXPECT_TRUE(MainForm->BtnSchreiben->isEnabled());
                  simulator().unit(2).setPlugged(false);
              })
        .then("the start window says SIM 2 is gone and waits",
              [] { return !connected() && noticeSays(QStringLiteral("SIM 2")); },
              [&sinceUnplug] { sinceUnplug.start(); })
        .then("a while later SIM 1 is still not opened; a unit of another type goes into SIM 2's port",
              [&sinceUnplug] { return sinceUnplug.elapsed() > 2500; },
              [] {
                  // More than 2500 ms after the notice, the program still has no connection, so it
                  // did not fall back to SIM 1.
                  EXPECT_FALSE(connected());
                  EXPECT_EQ(framesOf(1), 0u) << "the other unit was opened";
                  EXPECT_EQ(unitShown(), QStringLiteral("SIM 2")) << "the status bar names the unit waited for";
                  // Puts a unit with the same type value SIM 1 was started with into port 2, which
                  // is not the type this program expects.
                  simulator().unit(2).reset(8);
              })
        .then("that unit gets the mismatch notice, and nothing was written to it",
              [] { return connected() && MainForm->LabelHardwareMismatch->isVisible()
                          && MainForm->LabelHardwareMismatch->text().contains(QStringLiteral("KRT-2x Analog")); },
              [] {
                  // With the mismatch notice shown, both Lesen and Schreiben stay disabled, so
                  // nothing can be written to the wrong unit.
                  EXPECT_FALSE(MainForm->BtnSchreiben->isEnabled());
                  EXPECT_FALSE(MainForm->BtnLesen->isEnabled());
                  EXPECT_EQ(framesOf(1), 0u);
                  // The configuration window is closed first; the next step closes the start
                  // window only once this one is hidden.
                  closeLikeWindowManager(MainForm);
              })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    // j and every local its lambdas capture by reference stay alive for the whole of run(j).
    EXPECT_EQ(run(j), 0);
}

/* One unit at start: nothing to choose. A second one plugged in later changes nothing for the one in use,
   and when that one goes, the program waits for it instead of taking the other. */
TEST_F(UnitJourneys, AUnitPluggedInLaterIsListedButNeverTakenOver)
{
    // A single value, so the program starts with one unit and shows no list.
    qputenv("KONFIG_SIMULATOR", "1,1");
    // Sets a fault for unit 2 so that it begins unplugged; the first step plugs it in while SIM 1
    // is in use.
    qputenv("KONFIG_SIM_FAULTS", "2:unplugged");
    QElapsedTimer sinceUnplug;
    Journey j;
    j.then("one unit: no list, it is used as ever", [] { return shown(IntroForm) && connected(); },
           [] {
               // With only one unit, the unit list group stays hidden.
               EXPECT_FALSE(IntroForm->GroupUnits->isVisible());
               EXPECT_EQ(unitShown(), QStringLiteral("SIM 1"));
               simulator().unit(2).setPlugged(true);
           })
        .then("the second unit is listed; SIM 1 stays in use",
              [] { return IntroForm->GroupUnits->isVisible() && IntroForm->ListUnits->count() == 2; },
              [] {
                  EXPECT_TRUE(connected());
                  EXPECT_EQ(unitShown(), QStringLiteral("SIM 1"));
                  // Row 0 is SIM 1, and a bold font marks it as the unit in use.
                  EXPECT_TRUE(IntroForm->ListUnits->item(0)->font().bold()) << "the unit in use stands out";
                  simulator().unit(1).setPlugged(false);
              })
        .then("SIM 1 unplugged: the program says so", [] { return !connected() && noticeSays(QStringLiteral("SIM 1")); },
              [&sinceUnplug] { sinceUnplug.start(); })
        .then("a while later SIM 2 has not been opened", [&sinceUnplug] { return sinceUnplug.elapsed() > 2500; },
              [] {
                  // After the same 2500 ms wait, nothing is connected and SIM 2 has received no
                  // frame.
                  EXPECT_FALSE(connected());
                  EXPECT_EQ(framesOf(2), 0u);
                  simulator().unit(1).setPlugged(true);
              })
        .then("SIM 1 back: used again, the notice goes",
              [] { return connected() && !IntroForm->LabelUnitNotice->isVisible(); },
              [] {
                  // SIM 1 is taken again and SIM 2 still has no frame, so the program never opened
                  // it.
                  EXPECT_EQ(unitShown(), QStringLiteral("SIM 1"));
                  EXPECT_EQ(framesOf(2), 0u);
                  closeLikeWindowManager(IntroForm);
              });
    EXPECT_EQ(run(j), 0);
}
