// The progress window's states, driven tick by tick.
#include "support/CaseNames.h"
#include "AppFixture.h"

#include <QProgressBar>

#include "ui/TKommunikationForm.h"

namespace {
// Tests the progress window by calling its timer handler directly. StartCommunication sets the
// label, starts Timer1 at 100 ms, disables Resend, hides the Log memo and pauses sending through
// the start window's CBSendepause box. Each tick moves the bar up by one to its maximum of 30, and
// the next tick times out: it stops the timer, shows the timeout text and enables Resend.
// FailCommunication lists its texts and stops the bar. Every way of closing the window unpauses
// sending and disables Resend again. SetUp stops the timer once it is started, so the tests alone
// decide how many ticks happen.
class Progress : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        create();
        form = KommunikationForm;
        form->show();
        form->StartCommunication("Lese Konfiguration");
        // Without this stop, real timer ticks would mix with the ticks called by hand and the
        // counts would no longer be exact.
        form->Timer1->stop(); // the test drives the ticks
    }

    void ticks(int n)
    {
        // Calls the handler directly, n times, whether or not the timer is running.
        for (int i = 0; i < n; ++i)
            form->Timer1Timer();
    }

    TKommunikationForm* form = nullptr;
};
} // namespace

TEST_F(Progress, StartWaitsWithSendingPaused)
{
    // A second start restarts the timer that SetUp stopped and puts back the initial state.
    form->StartCommunication("Schreibe Konfiguration");
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 100);
    EXPECT_EQ(form->Label1->text(), "Schreibe Konfiguration");
    EXPECT_TRUE(IntroForm->CBSendepause->isChecked());
    EXPECT_FALSE(form->ResendButton->isEnabled());
    EXPECT_FALSE(form->Log->isVisibleTo(form));
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(Progress, BarFillsInThirtyTicksAndTheThirtyFirstTimesOut)
{
    // Thirty ticks only fill the bar; the text and Resend stay as they were at the start.
    ticks(30);
    EXPECT_EQ(form->ProgressBar1->value(), 30);
    EXPECT_EQ(form->Label1->text(), "Lese Konfiguration");
    EXPECT_FALSE(form->ResendButton->isEnabled());

    // The timer is restarted so the check that the timeout stops it proves something.
    form->Timer1->start();
    ticks(1);
    EXPECT_EQ(form->Label1->text(), "Die Zeit ist abgelaufen. Verbindungsproblem.");
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(form->ResendButton->isEnabled());
    EXPECT_TRUE(IntroForm->CBSendepause->isChecked());
}

TEST_F(Progress, TimesOutByItsOwnTimer)
{
    form->StartCommunication("Lese Konfiguration");
    // Driven by the real timer: 31 ticks at 100 ms take about 3.1 s, well inside the 10 s wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ResendButton->isEnabled(); }, 10000));
    EXPECT_EQ(form->ProgressBar1->value(), 30);
    EXPECT_EQ(form->Label1->text(), "Die Zeit ist abgelaufen. Verbindungsproblem.");
}

TEST_F(Progress, FailureShowsEachTextOnALineAndStopsTheBar)
{
    // The timer is restarted so the check that the failure stops it proves something.
    form->Timer1->start();
    ticks(7);
    form->FailCommunication("erste");
    // An empty text adds no line, so only "erste" and "zweite" are listed.
    form->FailCommunication("");
    form->FailCommunication("zweite");
    EXPECT_EQ(form->Log->lines(), QStringList({"erste", "zweite"}));
    EXPECT_TRUE(form->Log->isVisibleTo(form));
    EXPECT_FALSE(form->Timer1->isActive());
    // The bar stays at 7, where the failure stopped it.
    EXPECT_EQ(form->ProgressBar1->value(), 7);
    EXPECT_TRUE(form->ResendButton->isEnabled());
    EXPECT_TRUE(IntroForm->CBSendepause->isChecked());
}

TEST_F(Progress, ASecondOperationRestartsTheCounterAndItsRequestIsDropped)
{
    ASSERT_TRUE(waitConnected());
    ticks(12);
    // Drops the earlier writes, so only writes from the next two calls are counted.
    testport::takeWrites();
    IntroForm->SendFrame(protocol::RequestKind::ReadConfiguration);
    form->StartCommunication("Lese Abgleichdaten");
    // While the operation runs, sending is paused and the request is not written. The second start
    // sets TickCount and the bar back to 0.
    EXPECT_TRUE(testport::takeWrites().isEmpty());
    EXPECT_EQ(form->TickCount, 0);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_EQ(form->Label1->text(), "Lese Abgleichdaten");
}

TEST_F(Progress, ResendWritesTheLastFrameEachTimeAndChangesNothingElse)
{
    ASSERT_TRUE(waitConnected());
    // Closing first unpauses sending, so the following SendFrame is written and becomes the frame
    // Resend repeats.
    form->Button1Click();
    IntroForm->SendFrame(protocol::RequestKind::ReadConfiguration);
    form->show();
    form->StartCommunication("Lese Konfiguration");
    // Thirty-one ticks time out, which enables Resend.
    ticks(31);
    testport::takeWrites();
    form->ResendButton->click();
    form->ResendButton->click();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 2);
    // The first byte of each write is left out, and the rest must equal the frame for code 1 with
    // payload 'R'. Each click writes it again.
    EXPECT_EQ(writes[1].buffer.mid(1), frameBytes(1, {'R'}));
    EXPECT_TRUE(form->ResendButton->isEnabled());
    EXPECT_EQ(form->Label1->text(), "Die Zeit ist abgelaufen. Verbindungsproblem.");
}

struct CloseCase {
    const char* name;
    void (*close)(TKommunikationForm*);
};

// The Progress fixture combined with a parameter, so every way of closing starts from the same
// timed-out window.
class Closing : public Progress, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, UnpausesSendingAndDisablesResend)
{
    // Timing out first enables Resend, so its disabling by the close can be seen.
    ticks(31);
    ASSERT_TRUE(form->ResendButton->isEnabled());
    GetParam().close(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(IntroForm->CBSendepause->isChecked());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(form->ResendButton->isEnabled());
}

// The three ways to close: FinishCommunication, a click on Button1, and close() as the window
// frame would do it.
INSTANTIATE_TEST_SUITE_P(Ways, Closing,
                         ::testing::Values(CloseCase{"Finish", [](TKommunikationForm* f) { f->FinishCommunication(); }},
                                           CloseCase{"Schliessen", [](TKommunikationForm* f) { f->Button1->click(); }},
                                           CloseCase{"Frame", [](TKommunikationForm* f) { f->close(); }}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Progress, StaysAboveTheOtherWindows)
{
    // The window stays on top, and the bar's maximum of 30 matches the ticks the timeout counts.
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->windowTitle(), "Kommunikation");
    EXPECT_EQ(form->ProgressBar1->maximum(), 30);
}
