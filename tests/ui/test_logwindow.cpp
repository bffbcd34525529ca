// The log window's buttons.
#include "AppFixture.h"

#include "ui/TLogForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {
// Fixture that builds the application's windows right after the base fixture has set up. Each test
// therefore starts with LogForm, IntroForm and the other forms already created.
class LogWindow : public AppFixture {
protected:
    void SetUp() override
    {
        // The base setup has to run before create(), because the windows are built on top of what
        // it prepares.
        AppFixture::SetUp();
        create();
    }
};
} // namespace

// Checks the texts the window shows straight after it is created, before any button is pressed.
TEST_F(LogWindow, OpensWithTheDesignTextsOnTheCrcPage)
{
    EXPECT_EQ(LogForm->windowTitle(), "Log");
    EXPECT_EQ(LogForm->PageControl1->tabText(LogForm->PageControl1->currentIndex()), "CRC");
    EXPECT_EQ(LogForm->MemoCRC_Konfig_send->lines(), QStringList{"Memo1"});
    EXPECT_EQ(LogForm->LabelZKLive->text(), "ZK: ?");
    EXPECT_EQ(LogForm->LastRecv->text(), "LastRecv ");
}

TEST_F(LogWindow, ClearEmptiesEveryMemoButTheChecksumPage)
{
    LogForm->Memo_CRC_Debug->addLine("CRC: 1234");
    // Takes a snapshot after the line is added, so the comparison after Clear covers the added
    // line as well as whatever the memo held before.
    const QStringList debug = LogForm->Memo_CRC_Debug->lines();
    LogForm->Button1->click();
    // Every memo on this list must end up with no lines; Memo_CRC_Debug is left off the list on
    // purpose and is checked separately below.
    for (TMemo* m : {LogForm->MemoLog, LogForm->MemoSend, LogForm->MemoEmpf, LogForm->MemoCRC_Last,
                     LogForm->MemoCRC_Konfig_Empf, LogForm->MemoCRC_Konfig_send})
        EXPECT_EQ(m->lineCount(), 0);
    EXPECT_EQ(LogForm->Memo_CRC_Debug->lines(), debug);
}

TEST_F(LogWindow, StopAndStartSwitchThePolling)
{
    IntroForm->TimerAutoget->start();
    LogForm->Button3->click();
    EXPECT_FALSE(IntroForm->TimerAutoget->isActive());
    // Hiding and showing the log window again must not restart polling that Stop has halted.
    LogForm->hide();
    LogForm->show();
    EXPECT_FALSE(IntroForm->TimerAutoget->isActive());
    LogForm->Button4->click();
    EXPECT_TRUE(IntroForm->TimerAutoget->isActive());
}

TEST_F(LogWindow, CrcSelectsTheReportedTypeAndAsksForTheChecksums)
{
    ASSERT_TRUE(waitConnected());
    IntroForm->TimerAutoget->start();
    // Reported code 9 has to come out as the "TQ47 / TQRB58" entry and as SelectedDeviceCode 9.
    IntroForm->Session->setReportedCode(9);
    IntroForm->Panel1->show();
    LogForm->MemoLog->addLine("alt");
    // Drains the writes made so far, so the next takeWrites returns only what the CRC button sent.
    testport::takeWrites();

    LogForm->Button2->click();
    EXPECT_FALSE(IntroForm->TimerAutoget->isActive());
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentText(), "TQ47 / TQRB58");
    EXPECT_EQ(SelectedDeviceCode, 9);
    EXPECT_TRUE(IntroForm->Panel1->isHidden());
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    // mid(1) drops the buffer's first byte, so only the rest is compared with the frame for code 9
    // carrying 'C'.
    EXPECT_EQ(writes[0].buffer.mid(1), frameBytes(9, {'C'}));
    EXPECT_TRUE(KommunikationForm->isVisible());
    EXPECT_EQ(KommunikationForm->Label1->text(), "Frage CRC Summen ab");
    // The CRC request clears MemoLog first, so the line "alt" added earlier is gone.
    EXPECT_FALSE(LogForm->MemoLog->lines().contains("alt"));
}

TEST_F(LogWindow, CrcBeforeAnyReplyKeepsTheSelection)
{
    // The index is changed by hand and the change handler is called, with no device reply yet; the
    // CRC button must keep index 2, which maps to device code 3.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(2);
    IntroForm->CB_GereateauswahlChange();
    LogForm->Button2->click();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), 2);
    EXPECT_EQ(SelectedDeviceCode, 3);
}

TEST_F(LogWindow, UsbLogButtonsShowTheWindow)
{
    LogForm->hide();
    IntroForm->Button1->click();
    EXPECT_TRUE(LogForm->isVisible());
    LogForm->hide();
    MainForm->Button1->click();
    EXPECT_TRUE(LogForm->isVisible());
}

TEST_F(LogWindow, CrcAgainstTheSimulatedTransmitterListsTheSixChecksumsAndEndsTheWait)
{
    ASSERT_TRUE(waitConnected());
    LogForm->Button2->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000));
    const QStringList lines = LogForm->MemoLog->lines();
    // Each line must be a Flash or Konfig CRC with exactly four uppercase hex digits, and exactly
    // six such lines must appear.
    EXPECT_EQ(lines.filter(QRegularExpression("^(Flash|Konfig) CRC .*: [0-9A-F]{4}$")).size(), 6);
    EXPECT_FALSE(IntroForm->CBSendepause->isChecked());
}

/* Stop, Start and CRC ask the session: polling pauses and resumes, and the start window says while it
   is stopped. */
TEST_F(LogWindow, StopAndCrcPauseThePollingVisiblyAndStartResumesItAtOnce)
{
    ASSERT_TRUE(waitConnected());
    DeviceSession* session = IntroForm->Session;
    // With the timers under manual control, polls happen only when the test triggers them.
    session->driveTimersByHand();
    session->startPolling();
    EXPECT_FALSE(IntroForm->LabelLinkState->isVisibleTo(IntroForm));

    LogForm->Button3->click();
    EXPECT_FALSE(session->polling());
    EXPECT_TRUE(IntroForm->LabelLinkState->isVisibleTo(IntroForm));
    EXPECT_EQ(IntroForm->LabelLinkState->text(), "Abfrage angehalten");
    // Drains writes both before and after the manual timer tick, so the count checked after Start
    // holds only Start's own immediate poll.
    testport::takeWrites();
    IntroForm->TimerAutogetTimer();   // the session's own poll is held by the stopped timer only
    testport::takeWrites();

    LogForm->Button4->click();
    EXPECT_TRUE(session->polling());
    EXPECT_FALSE(IntroForm->LabelLinkState->isVisibleTo(IntroForm));
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1) << "Start polls at once";
    // The immediate poll is the frame for code 1 with 'M', again compared without the buffer's
    // first byte.
    EXPECT_EQ(writes[0].buffer.mid(1), frameBytes(1, {'M'}));

    LogForm->Button2->click();
    EXPECT_FALSE(session->polling());
    EXPECT_EQ(IntroForm->LabelLinkState->text(), "Abfrage angehalten");
    EXPECT_TRUE(IntroForm->LabelLinkState->isVisibleTo(IntroForm));
}
