// The loop check against the simulated transmitter: the forcing requests in order and the hand-back
// last, whichever way the check ends; readings refused and judged; the record kept in the window and
// written beside the configuration history.
#include "AppFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include "link/DeviceSession.h"
#include "report/LoopCheckVariables.h"
#include "report/Variables.h"
#include "ui/ReportWindow.h"
#include "ui/HistoryStore.h"
#include "ui/LoopCheckWindow.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Hand-back frames for outputs 1 and 2. Their last byte, 0xFA, is 250, the level the simulator
// reports for both outputs once a whole check is over.
const Bytes kA1Back{0x54, 0x41, 0x01, 0xFA};
const Bytes kA2Back{0x54, 0x41, 0x02, 0xFA};
// A forcing frame for one analog output. The tests pair levels 40, 100 and 200 with the readings
// 4, 10 and 20 typed for them.
Bytes analog(std::uint8_t output, std::uint8_t level) { return {0x54, 0x41, output, level}; }

/* The test payloads ("T" requests) the program wrote, in order. */
std::vector<Bytes> sentTests()
{
    std::vector<Bytes> out;
    // takeRequests drains what it returns, so each call sees only the requests made since the
    // previous call. That is why later expectations list only the newest frames.
    for (const auto& f : testport::takeRequests())
        if (f.payload.span()[0] == 'T')
            out.emplace_back(f.payload.span().begin(), f.payload.span().end());
    return out;
}

// Fixture that puts the simulator on device code 8 with no output tests active, answers every
// question with yes by default, and roots the history in a temporary folder. It then connects and
// selects the two analog ranges.
class LoopCheck : public AppFixture {
protected:
    QTemporaryDir folder;
    // Collects every question as "caption: text", so tests can count the questions asked and read
    // their wording.
    QStringList questions;

    void SetUp() override
    {
        AppFixture::SetUp();
        simulator().withDevice([](sim::SimTransmitter& t) {
            t.setDeviceCode(8);
            // Clears the simulator's output test state, so no level forced by an earlier run is
            // still set.
            t.outputTests = {};
        });
        setQuestionSink([this](const QString& caption, const QString& text) {
            questions << caption + ": " + text;
            return true;
        });
        create();
        // Routes the history to a folder inside the temporary directory, so CSV records never land
        // outside the test.
        createdWindows().history->setRoot(folder.path() + QStringLiteral("/Verlauf"));
        ASSERT_TRUE(waitConnected());
        start(8);
        MainForm->CB_Analog1Out->setCurrentIndex(1); // 4..20 mA
        MainForm->CB_Analog2Out->setCurrentIndex(0); // 0..20 mA
        // Drains the writes from connecting and configuring, so the tests count only what the
        // check itself sends.
        testport::takeWrites();
    }

    void TearDown() override
    {
        // Clears the sink before the base teardown, because the sink's lambda captures this
        // fixture.
        setQuestionSink({});
        AppFixture::TearDown();
    }

    static LoopCheckWindow* window() { return MainForm->LoopCheck; }
    // Waits up to 3 s for the reading field to be enabled. A false result means the level was
    // never acknowledged.
    static bool reading() { return QTest::qWaitFor([] { return window()->EditReading->isEnabled(); }, 3000); }
    static bool idle()
    {
        // Idle means the progress window is closed and the session has no request in flight.
        return QTest::qWaitFor([] { return !KommunikationForm->isVisible() && !MainForm->Session->inFlight(); }, 3000);
    }
    static bool handedBack()
    {
        // Waits up to 5 s for the document to track no forced output and for the session to be
        // quiet. Only then have all hand-backs been answered.
        return QTest::qWaitFor([] { return !MainForm->document().forcedOutputs().any() && !MainForm->Session->inFlight(); }, 5000);
    }

    /* "Schleifenprüfung…" on the first analog sheet, then "Start". */
    static void open()
    {
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog1);
        MainForm->BtnSchleifenpruefung->click();
        ASSERT_TRUE(window()->isVisible());
        window()->BtnStart->click();
    }

    /* A reading typed into the field and accepted with Enter, once the level was acknowledged. */
    static void type(const QString& text)
    {
        // The typed text is streamed into the failure message, so a timeout shows which reading
        // was waiting.
        ASSERT_TRUE(reading()) << text.toStdString();
        window()->EditReading->setText(text);
        QTest::keyClick(window()->EditReading, Qt::Key_Return);
    }

    /* A whole check of analog output 1 alone: its three levels, each reading within tolerance. */
    static void checkOutput1Whole()
    {
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog1);
        MainForm->BtnSchleifenpruefung->click();
        // With output 2 unchecked, the check covers only output 1's three levels plus its
        // hand-back.
        window()->CheckAnalog2->setChecked(false);
        window()->BtnStart->click();
        for (const char* r : {"4", "10", "20"})
            type(QString::fromLatin1(r));
    }

    QStringList csvFiles() const
    {
        // Looks in the device-8 subfolder named by historyFolderName and lists only plain *.csv
        // files.
        return QDir(folder.path() + QStringLiteral("/Verlauf/") + QString::fromStdString(std::string(
                        config::historyFolderName(*config::deviceByCode(8)))))
            .entryList({QStringLiteral("*.csv")}, QDir::Files);
    }
};

TEST_F(LoopCheck, ButtonsFollowTheOutputsOfTheDeviceType)
{
    EXPECT_TRUE(MainForm->BtnSchleifenpruefung->isVisibleTo(MainForm->TabSheetAnalog1));
    EXPECT_TRUE(MainForm->BtnSchleifenpruefung2->isVisibleTo(MainForm->TabSheetAnalog2));
    EXPECT_EQ(MainForm->BtnSchleifenpruefung->text(), QString::fromUtf8("Schleifenprüfung…"));
    MainForm->BtnSchleifenpruefung->click();
    EXPECT_TRUE(window()->CheckAnalog1->isVisibleTo(window()));
    EXPECT_TRUE(window()->CheckAnalog2->isVisibleTo(window()));
    // The relay box is expected exactly when the relay sheet is visible and function index 1 is
    // chosen.
    EXPECT_EQ(window()->CheckRelay->isVisibleTo(window()),
              MainForm->sheetVisible(MainForm->TabSheetRelais1) && MainForm->CB_relais_funktion->currentIndex() == 1);
    EXPECT_TRUE(sentTests().empty()) << "nothing is forced before Start";
}

TEST_F(LoopCheck, AWholeCheckOfBothAnalogOutputsHandsEachBackBeforeTheNextIsForced)
{
    open();
    // The readings mix comma and dot decimals and include surrounding spaces, so " 10,05 " must be
    // parsed as 10.05.
    for (const char* r : {"4,01", "10.2", "20", "0", " 10,05 ", "19,8"})
        type(QString::fromLatin1(r));
    ASSERT_TRUE(handedBack());
    // Output 1 is handed back before output 2 gets its first level, and each output's hand-back
    // follows its last level.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 200), kA1Back, analog(2, 0),
                                               analog(2, 100), analog(2, 200), kA2Back}));
    /* The hand-backs are rows of the step list. */
    ASSERT_EQ(window()->TableSteps->rowCount(), 8);
    for (const int row : {3, 7}) {
        EXPECT_EQ(window()->TableSteps->item(row, 2)->text(), "Messwert") << row;
        EXPECT_EQ(window()->TableSteps->item(row, 5)->text(), QString::fromUtf8("zurückgegeben")) << row;
    }
    simulator().withDevice([](sim::SimTransmitter& t) {
        // The levels still set after both hand-backs show that the simulator received them.
        EXPECT_EQ(t.outputTests.analogLevel[0], 250);
        EXPECT_EQ(t.outputTests.analogLevel[1], 250);
    });
    EXPECT_FALSE(MainForm->LabelTestzustand->isVisibleTo(MainForm));

    const auto& records = MainForm->document().loopChecks();
    ASSERT_TRUE(records.asFound);
    EXPECT_FALSE(records.asLeft);
    const config::LoopCheck& c = *records.asFound;
    EXPECT_TRUE(c.complete);
    ASSERT_EQ(c.handBacks.size(), 2u);
    EXPECT_EQ(c.handBacks[0].output, config::TestOutput::Analog1);
    EXPECT_EQ(c.handBacks[1].output, config::TestOutput::Analog2);
    EXPECT_TRUE(c.handBacks[0].acknowledged && c.handBacks[1].acknowledged);
    EXPECT_FALSE(c.finished.empty());
    using R = config::LoopStepResult;
    // Deviation is measured against the span. Output 1 (4..20 mA): 4.01 gives 0.0625 and passes,
    // 10.2 gives 1.25 and fails. Output 2 (0..20 mA): 10.05 gives 0.25 and passes, 19.8 gives -1
    // and fails.
    const std::vector<R> results{R::Pass, R::Fail, R::Pass, R::Pass, R::Pass, R::Fail};
    ASSERT_EQ(c.steps.size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(c.steps[i].result, results[i]) << i;
    EXPECT_NEAR(c.steps[1].deviation, 1.25, 1e-9) << "0,2 mA of a 16 mA span";
    EXPECT_NEAR(c.steps[4].deviation, 0.25, 1e-9) << "0,05 mA of a 20 mA span";
    // A single failed step makes the whole check fail.
    EXPECT_EQ(config::overallResult(c), config::LoopOverall::Fail);
    EXPECT_TRUE(window()->LabelResult->text().contains("nicht bestanden"));
    EXPECT_EQ(window()->TableSteps->item(1, 5)->text(), "nicht bestanden");

    const QStringList files = csvFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QString::fromUtf8(" Schleifenprüfung.csv")));
    // The loop check CSV sits beside the history, but the history's entry list stays empty.
    EXPECT_TRUE(createdWindows().history->entries().empty()) << "the history lists configurations only";

    /* "Drucken" now prints the check as found, and nothing as left. */
    const report::ReportInputs in = ReportInputsOf(MainForm->document());
    EXPECT_EQ(report::variableValue("Schleife_vor_Ergebnis", in), "nicht bestanden");
    EXPECT_EQ(report::variableValue("Schleife_vor_Bewertung", in),
              "bestanden\r\nnicht bestanden\r\nbestanden\r\nbestanden\r\nbestanden\r\nnicht bestanden");
    // With no as-left record, the as-left result prints as a dash.
    EXPECT_EQ(report::variableValue("Schleife_nach_Ergebnis", in), "—");
}

TEST_F(LoopCheck, TheRelayInImpulsePropMesswertStepsThroughTheChosenFrequencies)
{
    // Switches this test to device code 1 in both the program and the simulator.
    start(1);
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(1); });
    MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetRelais1);
    MainForm->CB_relais_funktion->setCurrentIndex(0);
    MainForm->ApplyRangeAndDraw();
    MainForm->OpenLoopCheck();
    // Relay function index 0 offers no frequency step.
    EXPECT_FALSE(window()->CheckRelay->isVisibleTo(window())) << "a switching relay has no frequency to check";
    window()->hide();
    MainForm->CB_relais_funktion->setCurrentIndex(1); // "Impulse prop Messwert"
    MainForm->ApplyRangeAndDraw();
    ASSERT_FALSE(MainForm->GroupBoxFrequenz->isHidden()) << "the button comes with the frequency test";
    MainForm->BtnSchleifenpruefungRelais->click();
    ASSERT_TRUE(window()->CheckRelay->isVisibleTo(window()));
    window()->CheckAnalog1->setChecked(false);
    window()->CheckAnalog2->setChecked(false);
    window()->EditFrequencies->setText(QStringLiteral("300"));
    window()->BtnStart->click();
    // 300 is refused before anything is forced. The error names the value and the check does not
    // start.
    EXPECT_TRUE(window()->LabelError->text().contains("300")) << "outside the frequency test's limits";
    EXPECT_FALSE(window()->running());
    // Frequencies are separated by semicolons and the tolerance uses a comma decimal; both texts
    // are stored as typed.
    window()->EditFrequencies->setText(QStringLiteral("10; 50"));
    window()->EditToleranceFrequency->setText(QStringLiteral("1,5"));
    window()->BtnStart->click();
    // 11.5 against 10 is off by exactly the 1.5 tolerance and still passes, so the limit counts as
    // within tolerance.
    type(QStringLiteral("11,5")); // 1,5 Hz off: the edge
    type(QStringLiteral("0"));    // a dead loop is recorded, as failed
    ASSERT_TRUE(handedBack());
    // Both frequencies are forced in order, 0x0A being 10 and 0x32 being 50, followed by the
    // relay's hand-back frame.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{{0x54, 0x4F, 0x01, 0x0A}, {0x54, 0x4F, 0x01, 0x32}, {0x54, 0x4F, 0x01, 0xFF}}));
    const auto& steps = MainForm->document().loopChecks().asFound->steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].result, config::LoopStepResult::Pass);
    EXPECT_EQ(steps[0].tolerance, 1.5);
    EXPECT_EQ(steps[1].result, config::LoopStepResult::Fail);
    // Frequency deviation is absolute in Hz: 0 against 50 gives -50.
    EXPECT_EQ(steps[1].deviation, -50.0);
    const settings::LoopCheckSettings kept = settings::loopCheck();
    EXPECT_EQ(kept.frequencies, "10; 50") << "remembered for the next check";
    EXPECT_EQ(kept.frequencyTolerance, "1,5");
}

TEST_F(LoopCheck, AReadingThatIsNoNumberOrOutOfRangeIsRefusedAndNothingIsRecorded)
{
    open();
    struct Case {
        const char* text;
        const char* message;
    };
    // Readings must be numbers from 0 to 25 mA. 25,5 and -1 are refused with the range message,
    // abc with the not-a-number message.
    const Case cases[] = {{"abc", "ist keine Zahl"}, {"25,5", "nicht zwischen 0 und 25 mA"}, {"-1", "nicht zwischen"}};
    for (const Case& c : cases) {
        type(QString::fromLatin1(c.text));
        EXPECT_TRUE(window()->LabelError->text().contains(QString::fromUtf8(c.message)))
            << window()->LabelError->text().toStdString();
        // A refused reading leaves the field enabled and the measured-value cell (column 3) empty,
        // so the step stays open.
        EXPECT_TRUE(window()->EditReading->isEnabled()) << "the step waits for a valid reading";
        EXPECT_TRUE(window()->TableSteps->item(0, 3)->text().isEmpty());
    }
    type(QStringLiteral("4"));
    EXPECT_TRUE(window()->LabelError->text().isEmpty());
    EXPECT_EQ(window()->TableSteps->item(0, 5)->text(), "bestanden");
}

TEST_F(LoopCheck, AbbrechenInTheMiddleHandsBackAndKeepsWhatEnded)
{
    open();
    type(QStringLiteral("4"));
    type(QStringLiteral("10"));
    ASSERT_TRUE(reading());
    // Cancel comes after two readings, while the 20 mA level is waiting for its reading.
    window()->BtnCancel->click();
    EXPECT_FALSE(window()->isVisible());
    ASSERT_TRUE(handedBack());
    // Output 1 was already forced to 200 when Cancel was pressed, so its hand-back follows and
    // output 2 is never forced.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 200), kA1Back}));
    ASSERT_TRUE(MainForm->document().loopChecks().asFound);
    // Only the two readings entered are kept. The record is marked incomplete and its overall
    // result is Incomplete.
    EXPECT_EQ(MainForm->document().loopChecks().asFound->steps.size(), 2u);
    EXPECT_FALSE(MainForm->document().loopChecks().asFound->complete);
    EXPECT_EQ(config::overallResult(*MainForm->document().loopChecks().asFound), config::LoopOverall::Incomplete);
}

TEST_F(LoopCheck, EscAndTheWindowManagerEndTheCheckAsAbbrechen)
{
    // Runs the same check twice. sentTests drains between runs, so each pass expects only its own
    // frames.
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "window manager");
        open();
        type(QStringLiteral("4"));
        ASSERT_TRUE(reading());
        if (esc)
            QTest::keyClick(window()->EditReading, Qt::Key_Escape);
        else
            window()->windowHandle()->close();
        EXPECT_FALSE(window()->isVisible());
        EXPECT_FALSE(window()->running());
        ASSERT_TRUE(handedBack());
        // Ending during the 10 mA step sends the hand-back at once; 200 is never forced.
        EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), kA1Back}));
    }
}

TEST_F(LoopCheck, EscOrClosingTheWindowAsksAndNoGoesOnWithTheCheck)
{
    open();
    type(QStringLiteral("4"));
    ASSERT_TRUE(reading());
    // From here on, each question is answered with no.
    setQuestionSink([this](const QString& caption, const QString& text) {
        questions << caption + ": " + text;
        return false;
    });
    QTest::keyClick(window()->EditReading, Qt::Key_Escape);
    window()->windowHandle()->close();
    // Esc and the window close both ask the same question once, giving two entries.
    EXPECT_EQ(questions, (QStringList(2, QString::fromUtf8("Schleifenprüfung: Schleifenprüfung abbrechen?"))));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->running());
    EXPECT_TRUE(window()->EditReading->isEnabled());
    type(QStringLiteral("10"));
    ASSERT_TRUE(reading()) << "the check goes on to 20 mA";
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 200)}));

    setQuestionSink([this](const QString& caption, const QString& text) {
        questions << caption + ": " + text;
        return true;
    });
    QTest::keyClick(window()->EditReading, Qt::Key_Escape);
    EXPECT_EQ(questions.size(), 3);
    EXPECT_FALSE(window()->isVisible());
    ASSERT_TRUE(handedBack());
    // Only the hand-back is new since the previous sentTests call.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{kA1Back}));
    // The step waiting at 20 mA adds no record, so two steps remain.
    EXPECT_EQ(MainForm->document().loopChecks().asFound->steps.size(), 2u);
}

TEST_F(LoopCheck, AfterAFinishedCheckStartIsOpenAndTheFieldEmpty)
{
    checkOutput1Whole();
    ASSERT_TRUE(handedBack());
    EXPECT_FALSE(window()->running());
    EXPECT_TRUE(window()->BtnStart->isEnabled());
    // Once a check has ended, the field is cleared and disabled until Start is pressed again.
    EXPECT_TRUE(window()->EditReading->text().isEmpty());
    EXPECT_FALSE(window()->EditReading->isEnabled());
    EXPECT_TRUE(window()->isVisible()) << "the result stays in view";
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 200), kA1Back}));

    window()->BtnStart->click();
    ASSERT_TRUE(reading()) << "a second check starts";
    // Only the new check's first level appears, because the earlier frames were drained above.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40)}));
    EXPECT_EQ(window()->BtnCancel->text(), "&Abbrechen");
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
}

TEST_F(LoopCheck, AHandBackTheDeviceDoesNotConfirmHoldsTheCheckUntilItIsRepeated)
{
    open();
    type(QStringLiteral("4"));
    type(QStringLiteral("10"));
    ASSERT_TRUE(reading());
    // Errors are switched on only after the 200 forcing was acknowledged, so the first request
    // that gets an error reply is the hand-back.
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = true; }); // for the hand-back to come
    type(QStringLiteral("20"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !window()->TableSteps->item(3, 5)->text().isEmpty(); }, 3000));
    EXPECT_EQ(window()->TableSteps->item(3, 5)->text(), QString::fromUtf8("nicht zurückgegeben (das Gerät meldete einen Fehler)"));
    EXPECT_TRUE(window()->LabelState->text().contains(QString::fromUtf8("Wiederholen")));
    // While a hand-back is unconfirmed, only Repeat is offered; Skip and Back would move away from
    // an output that may still be forced.
    EXPECT_FALSE(window()->BtnSkip->isEnabled());
    EXPECT_FALSE(window()->BtnBack->isEnabled());
    EXPECT_TRUE(window()->BtnRepeat->isEnabled());
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = false; });
    KommunikationForm->close();
    ASSERT_TRUE(idle());
    // Nothing beyond the failed hand-back has been sent, not even output 2's first level.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 200), kA1Back}))
        << "output 2 is not forced while output 1 may still be";
    EXPECT_TRUE(window()->running());

    window()->BtnRepeat->click();
    type(QStringLiteral("0"));
    ASSERT_TRUE(reading());
    // Repeat sends output 1's hand-back again. On success the check moves to output 2 at 0, and
    // the reading 0 leads on to 100.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{kA1Back, analog(2, 0), analog(2, 100)}));
    window()->BtnBack->click();
    ASSERT_TRUE(reading());
    // After Back, the check sits at output 2's first level, and Back is disabled because output 1
    // has already been handed back.
    EXPECT_FALSE(window()->BtnBack->isEnabled()) << "output 1 is done once it is back";
    window()->BtnBack->click();
    // The second Back sends nothing; only the first Back's re-forcing of level 0 is listed.
    EXPECT_TRUE(sentTests() == (std::vector<Bytes>{analog(2, 0)})) << "back to output 2's first level, no further";
    // The repeated hand-back's success replaces the earlier error text in row 3.
    EXPECT_EQ(window()->TableSteps->item(3, 5)->text(), QString::fromUtf8("zurückgegeben"));
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
    const auto& handBacks = MainForm->document().loopChecks().asFound->handBacks;
    ASSERT_EQ(handBacks.size(), 1u);
    EXPECT_TRUE(handBacks[0].acknowledged);
}

TEST_F(LoopCheck, ACancelledCheckAfterACompleteOneIsRecordedAndOnlyNotedInTheReport)
{
    // A complete check is recorded first, then a second one is started and cancelled after a
    // single reading.
    checkOutput1Whole();
    ASSERT_TRUE(handedBack());
    window()->BtnStart->click();
    type(QStringLiteral("5"));
    ASSERT_TRUE(reading());
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());

    const auto& records = MainForm->document().loopChecks();
    ASSERT_TRUE(records.asFound);
    // The cancelled check does not replace the complete as-found record; it is kept in
    // asFoundNotPrinted.
    EXPECT_TRUE(records.asFound->complete);
    ASSERT_EQ(records.asFoundNotPrinted.size(), 1u);
    EXPECT_EQ(records.asFoundNotPrinted[0].steps.size(), 1u);
    EXPECT_EQ(csvFiles().size(), 2) << "both checks have their record";

    const report::ReportInputs in = ReportInputsOf(MainForm->document());
    EXPECT_EQ(report::variableValue("Schleife_vor_Ergebnis", in), "bestanden");
    EXPECT_EQ(report::variableValue("Schleife_vor_Bewertung", in), "bestanden\r\nbestanden\r\nbestanden");
    const std::string notes = report::variableValue("Schleife_vor_Hinweise", in);
    EXPECT_TRUE(notes.starts_with("Abgebrochene Prüfung ")) << notes;
    EXPECT_TRUE(notes.ends_with(" nicht gedruckt (Aufzeichnung im Verlauf)")) << notes;
    // Compares only the first 19 characters of the formatted start time, so the note must contain
    // at least that part.
    EXPECT_NE(notes.find(report::loopCheckTime(records.asFoundNotPrinted[0].started).substr(0, 19)), std::string::npos) << notes;
}

TEST_F(LoopCheck, ZurueckWiederholenUeberspringen)
{
    open();
    // 4.5 against 4 mA is 0.5 of a 16 mA span, 3.125, and is expected to fail.
    type(QStringLiteral("4,5"));                 // fails
    ASSERT_TRUE(reading());
    window()->BtnBack->click();                  // 4 mA again
    type(QStringLiteral("4"));                   // now passes
    ASSERT_TRUE(reading());
    window()->BtnRepeat->click();                // 10 mA forced once more
    ASSERT_TRUE(reading());
    window()->BtnSkip->click();
    ASSERT_TRUE(reading());
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 40), analog(1, 100),
                                               analog(1, 100), analog(1, 200), kA1Back}));
    const auto& steps = MainForm->document().loopChecks().asFound->steps;
    // Redoing a step replaces its result, so two records remain: step 0 passes after the retry and
    // step 1 is skipped.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].result, config::LoopStepResult::Pass);
    EXPECT_EQ(steps[1].result, config::LoopStepResult::Skipped);
}

TEST_F(LoopCheck, AnErrorReplyWhileForcingEndsTheStepNotCheckedAndTheCheckGoesOn)
{
    open();
    ASSERT_TRUE(reading());
    // The error is switched on after the 4 mA level was acknowledged, so the 10 mA forcing is the
    // one that fails.
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = true; }); // for the 10 mA to come
    type(QStringLiteral("4"));
    ASSERT_TRUE(QTest::qWaitFor([] { return window()->TableSteps->item(1, 5)->text().startsWith("nicht"); }, 3000));
    EXPECT_EQ(window()->TableSteps->item(1, 5)->text(), QString::fromUtf8("nicht geprüft (das Gerät meldete einen Fehler)"));
    // An error while forcing leaves the field disabled, so no reading can be typed for that step.
    EXPECT_FALSE(window()->EditReading->isEnabled());
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = false; });
    KommunikationForm->close(); // the person closes the progress window showing the error
    // After the progress window is closed, the check has moved on to 20 mA, which is what this
    // reading is for.
    type(QStringLiteral("20"));
    ASSERT_TRUE(reading());
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
    // Cancel during output 2's first level still hands output 2 back.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), analog(1, 200), kA1Back, analog(2, 0),
                                               kA2Back}));
    const auto& steps = MainForm->document().loopChecks().asFound->steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].result, config::LoopStepResult::NotChecked);
    EXPECT_EQ(steps[2].result, config::LoopStepResult::Pass);
}

TEST_F(LoopCheck, UnpluggedInTheMiddleTheStepIsNotCheckedAndTheTrackingCleared)
{
    open();
    type(QStringLiteral("4"));
    ASSERT_TRUE(reading());
    EXPECT_TRUE(MainForm->document().forcedOutputs().any());
    simulator().setPlugged(false);
    // Unplugging ends the check: running stops, tracking of forced outputs is cleared and the
    // test-state label is hidden.
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->Session->isConnected(); }, 3000));
    EXPECT_FALSE(window()->running());
    EXPECT_FALSE(MainForm->document().forcedOutputs().any());
    EXPECT_FALSE(MainForm->LabelTestzustand->isVisibleTo(MainForm));
    ASSERT_TRUE(MainForm->document().loopChecks().asFound);
    const auto& steps = MainForm->document().loopChecks().asFound->steps;
    ASSERT_EQ(steps.size(), 2u);
    // The step pending when the device went away is recorded as not checked, with the reason text.
    EXPECT_EQ(steps[1].result, config::LoopStepResult::NotChecked);
    EXPECT_EQ(steps[1].reason, "Gerät getrennt");
    // The record of the interrupted check is written once.
    EXPECT_EQ(csvFiles().size(), 1);
}

TEST_F(LoopCheck, ACheckAfterAWrittenConfigurationIsAsLeftAndReplacesOnlyItsPhase)
{
    open();
    type(QStringLiteral("4"));
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
    // Writing the configuration makes the next check the as-left phase.
    MainForm->BtnSchreibenClick();
    ASSERT_TRUE(idle());
    open();
    window()->BtnSkip->click();
    ASSERT_TRUE(reading());
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
    const auto& r = MainForm->document().loopChecks();
    ASSERT_TRUE(r.asFound && r.asLeft);
    EXPECT_EQ(r.asFound->steps[0].result, config::LoopStepResult::Pass);
    // The as-left check fills its own record and leaves the as-found step result as it was.
    EXPECT_EQ(r.asLeft->steps[0].result, config::LoopStepResult::Skipped);
    EXPECT_EQ(r.asLeft->phase, config::LoopCheckPhase::AsLeft);
}

TEST_F(LoopCheck, ClosingTheProgramDuringACheckAsksThenHandsBack)
{
    open();
    type(QStringLiteral("4"));
    ASSERT_TRUE(reading());
    bool closedAgain = false;
    // The close is refused at first and one question is asked. The callback runs after the
    // hand-back.
    EXPECT_FALSE(MainForm->ConfirmProgramClose([&closedAgain] { closedAgain = true; }));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QString::fromUtf8("Eine Schleifenprüfung läuft"))) << questions[0].toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&closedAgain] { return closedAgain; }, 5000));
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), analog(1, 100), kA1Back}));
    EXPECT_FALSE(window()->running());
    ASSERT_TRUE(MainForm->document().loopChecks().asFound);
    // Once the check has ended and nothing is forced, closing goes ahead with no question.
    EXPECT_TRUE(MainForm->ConfirmProgramClose({})) << "nothing is left to ask about";
}

TEST_F(LoopCheck, ClosingTheConfigurationWindowDuringACheckAsksThenHandsBackAndCloses)
{
    open();
    ASSERT_TRUE(reading());
    MainForm->close();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QString::fromUtf8("Eine Schleifenprüfung läuft"))) << questions[0].toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000));
    EXPECT_FALSE(window()->isVisible());
    // Closing while waiting at 4 mA sends only output 1's hand-back before the window goes away.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40), kA1Back}));
    EXPECT_EQ(questions.size(), 1) << "nothing is left forced to ask about";
}

TEST_F(LoopCheck, AnsweringNoKeepsTheCheckAndTheWindow)
{
    open();
    ASSERT_TRUE(reading());
    setQuestionSink([this](const QString& caption, const QString& text) {
        questions << caption + ": " + text;
        return false;
    });
    MainForm->close();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(window()->running());
    EXPECT_TRUE(window()->EditReading->isEnabled());
    // Answering no sends nothing more after the first level.
    EXPECT_EQ(sentTests(), (std::vector<Bytes>{analog(1, 40)}));
}

TEST_F(LoopCheck, AnUnwritableHistoryFolderGivesOneLogLineAndKeepsTheRecord)
{
    QFile blocker(folder.path() + QStringLiteral("/Verlauf"));
    // A plain file at the history's path keeps the folder from being created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    QStringList failures;
    QObject::connect(createdWindows().history, &HistoryStore::failed, [&failures](const QString& l) { failures << l; });
    open();
    type(QStringLiteral("4"));
    window()->BtnCancel->click();
    ASSERT_TRUE(handedBack());
    // The write failure is reported exactly once through the failed signal, and the record stays
    // in the document.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QString::fromUtf8("Schleifenprüfung: der Bericht wurde nicht"))) << failures[0].toStdString();
    EXPECT_TRUE(MainForm->document().loopChecks().asFound);
}

} // namespace
