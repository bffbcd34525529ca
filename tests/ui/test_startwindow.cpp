// The start window against the simulated transmitter: creation, settings, sending, link state.
#include "support/CaseNames.h"
#include "AppFixture.h"

#include <qcustomplot.h>

#include "ui/TLogForm.h"
#include "ui/TMainForm.h"

namespace {
// Drives the start window against the simulated transmitter. It checks what the window stores in
// and reads from the settings, how the device list maps to device codes, how frames are built,
// logged and written, how the link state is shown, and how the live chart grows, scrolls and thins
// its data. settingsFile and storeSettings use the same organisation and application names the
// window uses, so a test can look for the settings file or seed values before create().
// StartWindowSilence drives polling by hand with a clock owned by the test, so a device's silence
// is measured in whole seconds without waiting.
QString settingsFile() { return QSettings(settings::kOrganisation, settings::kApplication).fileName(); }

// Seeds the language and the last device index that create() reads when it builds the start
// window.
void storeSettings(int lang, int last)
{
    QSettings s(settings::kOrganisation, settings::kApplication);
    s.setValue(settings::kLang, lang);
    s.setValue(settings::kLast, last);
}

using StartWindow = AppFixture;
} // namespace

TEST_F(StartWindow, FirstStartSelectsFirstTypeAndCreatesNoSettingsBeforeClosing)
{
    // On a first start nothing is stored: index 0 is selected, with device code 1 and language 0,
    // and no settings file exists yet.
    create();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), 0);
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentText(), "KRT-LED");
    EXPECT_EQ(SelectedDeviceCode, 1);
    EXPECT_EQ(IntroForm->Lang, 0);
    EXPECT_FALSE(QFile::exists(settingsFile()));

    IntroForm->CB_Gereateauswahl->setCurrentIndex(6);
    // Closing writes the settings, storing the chosen index 6 as last and the language unchanged.
    IntroForm->close();
    ASSERT_TRUE(QFile::exists(settingsFile()));
    const auto stored = settings::read();
    EXPECT_EQ(stored.last, 6);
    EXPECT_EQ(stored.lang, 0);
}

// A stored last index, with the combo-box index and device code expected after create().
struct StoredLastCase {
    int last;
    int expectedIndex;
    int expectedCode;
};

class StoredLast : public StartWindow, public ::testing::WithParamInterface<StoredLastCase> {};

TEST_P(StoredLast, SelectsTheStoredDeviceType)
{
    storeSettings(0, GetParam().last);
    create();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), GetParam().expectedIndex);
    EXPECT_EQ(SelectedDeviceCode, GetParam().expectedCode);
}

// Index 7 lies beyond the seven entries and -1 means none; both leave no selection (-1) and device
// code 1, while a valid index selects its entry, e.g. 6 gives code 10.
INSTANTIATE_TEST_SUITE_P(Values, StoredLast,
                         ::testing::Values(StoredLastCase{6, 6, 10}, StoredLastCase{2, 2, 3},
                                           StoredLastCase{7, -1, 1}, StoredLastCase{-1, -1, 1}),
                         [](const auto& p) { return p.param.last < 0 ? std::string("None") : "Index" + std::to_string(p.param.last); });

TEST_F(StartWindow, UnreadableStoredValuesKeepTheDefaults)
{
    {
        // The inner scope destroys this QSettings before create(), so the value is written out
        // before the start window reads it.
        QSettings s(settings::kOrganisation, settings::kApplication);
        s.setValue(settings::kLast, "viele");
    }
    // A text where a number is expected is not used, so the first entry stays selected.
    create();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), 0);
}

TEST_F(StartWindow, CaptionAndVersionLabelCarryTheFileVersion)
{
    create();
    EXPECT_EQ(IntroForm->windowTitle(), QStringLiteral("Konfigurationssoftware KRT-TQ47  v.") + KONFIG_TEST_VERSION);
    EXPECT_EQ(IntroForm->VersionLabel->text(), QStringLiteral("Version: ") + KONFIG_TEST_VERSION);
}

TEST_F(StartWindow, DeviceListChangeMapsIndexToCode)
{
    create();
    // The device code for each of the seven combo-box indexes, in list order.
    const int codes[] = {1, 8, 3, 7, 11, 9, 10};
    for (int i = 0; i < 7; ++i) {
        IntroForm->CB_Gereateauswahl->setCurrentIndex(i);
        IntroForm->CB_GereateauswahlChange();
        EXPECT_EQ(SelectedDeviceCode, codes[i]) << i;
    }
    // With no entry selected, the handler keeps the code of the last selection, 10 from index 6.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(-1);
    IntroForm->CB_GereateauswahlChange();
    EXPECT_EQ(SelectedDeviceCode, 10) << "no selection leaves the code unchanged";
}

TEST_F(StartWindow, ConnectsShowingTheProductAndLosesItOnUnplug)
{
    create();
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(IntroForm->StatusBar1->panelText(0), "USB Verbunden");
    EXPECT_TRUE(IntroForm->StatusBar1->panelText(1).contains("Simulator"));
    // Panel 2 is set by hand so the unplug below can be shown to leave it alone.
    IntroForm->StatusBar1->setPanelText(2, "KRT-LED ");

    simulator().setPlugged(false);
    // The unplug reaches the window asynchronously, so the test waits up to three seconds for the
    // link to drop before checking the panels.
    ASSERT_TRUE(QTest::qWaitFor([] { return !IntroForm->EasyHID1->IsConnected(); }, 3000));
    EXPECT_EQ(IntroForm->StatusBar1->panelText(0), "USB Getrennt");
    EXPECT_EQ(IntroForm->StatusBar1->panelText(1), "");
    EXPECT_EQ(IntroForm->StatusBar1->panelText(2), "KRT-LED ") << "panel 2 keeps its text";

    simulator().setPlugged(true);
    EXPECT_TRUE(waitConnected());
}

TEST_F(StartWindow, SendFrameBuildsLogsKeepsAndWritesTheFrame)
{
    create();
    ASSERT_TRUE(waitConnected());
    // Index 5 selects device code 9, which the expected frame carries.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(5);
    IntroForm->CB_GereateauswahlChange();
    // Writes made while connecting are discarded, so only the frame sent below is counted.
    testport::takeWrites();

    // One timer tick sends one request for live values.
    IntroForm->TimerAutogetTimer();

    const QByteArray expected = frameBytes(9, {'M'});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(IntroForm->Session->lastFrame().data()), 64), expected);
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].length, 64U);
    // The port receives a zero byte ahead of the 64 frame bytes, 65 bytes in all, while the
    // recorded length stays 64.
    EXPECT_EQ(writes[0].buffer, QByteArray(1, '\0') + expected);
    EXPECT_EQ(LogForm->MemoCRC_Last->lines().last(), "CRC Send: A563");
    // The debug memo lists the bytes the checksum covers and then the checksum, which matches the
    // last-CRC memo.
    EXPECT_EQ(LogForm->Memo_CRC_Debug->lines(), QStringList({" 03 02 07 4D             : ...M    ", "CRC: A563"}));
    const QStringList sent = LogForm->MemoSend->lines();
    ASSERT_EQ(sent.size(), 1 + 8); // design text, then the dump
    EXPECT_EQ(sent[1], " 42 08 09 03 02 07 4D 63 : B.....Mc");
}

TEST_F(StartWindow, SendFrameDropsWhilePausedOrDisconnected)
{
    create();
    ASSERT_TRUE(waitConnected());
    // A first frame is sent so that lastFrame holds something the paused and disconnected cases
    // must leave unchanged.
    IntroForm->SendFrame(protocol::RequestKind::ReadConfiguration);
    const auto before = IntroForm->Session->lastFrame();
    const int sentLines = LogForm->MemoSend->lineCount();
    testport::takeWrites();

    // With the pause checked, a timer tick builds, logs and writes nothing.
    IntroForm->CBSendepause->setChecked(true);
    IntroForm->TimerAutogetTimer();
    EXPECT_EQ(IntroForm->Session->lastFrame(), before);
    EXPECT_EQ(LogForm->MemoSend->lineCount(), sentLines);
    EXPECT_TRUE(testport::takeWrites().isEmpty());

    // "erneut senden" ignores the pause and repeats the previous frame.
    IntroForm->ResendLastFrame();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    // The repeat is the read-configuration frame for device code 1 sent above, not a live-value
    // request.
    EXPECT_EQ(writes[0].buffer.mid(1), frameBytes(1, {'R'}));

    IntroForm->CBSendepause->setChecked(false);
    simulator().setPlugged(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !IntroForm->EasyHID1->IsConnected(); }, 3000));
    // Disconnected, neither the timer nor a resend writes, and lastFrame still holds the frame
    // from before the pause.
    IntroForm->TimerAutogetTimer();
    IntroForm->ResendLastFrame();
    EXPECT_EQ(IntroForm->Session->lastFrame(), before);
    EXPECT_TRUE(testport::takeWrites().isEmpty());
}

TEST_F(StartWindow, ResendBeforeAnyFrameWritesSixtyFourZeros)
{
    create();
    ASSERT_TRUE(waitConnected());
    testport::takeWrites();
    IntroForm->ResendLastFrame();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    // With no frame sent yet, the stored frame is all zeros, so the write is the leading zero byte
    // plus 64 zero bytes.
    EXPECT_EQ(writes[0].buffer, QByteArray(65, '\0'));
}

TEST_F(StartWindow, OverlongPayloadIsRefusedWithAMessageAndNothingWritten)
{
    create();
    ASSERT_TRUE(waitConnected());
    testport::takeWrites();
    // A 55-byte configuration is refused: nothing is written, lastFrame stays all zeros, and the
    // send log's last line is expected to contain 56.
    const std::vector<std::uint8_t> configuration(55, 'W');
    IntroForm->SendFrame(protocol::RequestKind::WriteConfiguration, protocol::argumentBytes(configuration));
    EXPECT_TRUE(testport::takeWrites().isEmpty());
    EXPECT_EQ(IntroForm->Session->lastFrame(), (std::array<std::uint8_t, 64>{}));
    EXPECT_TRUE(LogForm->MemoSend->lines().last().contains("56"));
}

TEST_F(StartWindow, AdoptingTheReportedHardwareSelectsItAndOpensTheConfiguration)
{
    create();
    // Code 9 is set as if the device had reported it; Panel1 is shown so the click can be seen to
    // hide it.
    IntroForm->Session->setReportedCode(9);
    IntroForm->Panel1->show();
    IntroForm->Panel1Click();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentText(), "TQ47 / TQRB58");
    EXPECT_EQ(SelectedDeviceCode, 9);
    EXPECT_TRUE(IntroForm->Panel1->isHidden());
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(MainForm->windowTitle(), "Konfiguration - TQ47 / TQRB58[*]");
}

TEST_F(StartWindow, AdoptingAnUnknownCodeKeepsTheSelection)
{
    create();
    IntroForm->CB_Gereateauswahl->setCurrentIndex(3);
    IntroForm->Session->setReportedCode(5);
    // Code 5 matches no entry of the list, so the selection at index 3, with its code 7, remains.
    IntroForm->Panel1Click();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), 3);
    EXPECT_EQ(SelectedDeviceCode, 7);
}

TEST_F(StartWindow, LegendPanelsTakeTheConfirmedColourOnly)
{
    create();
    // The colour dialog is replaced by a function returning the chosen colour, or an empty
    // optional for a cancel.
    IntroForm->ColorDialog1 = [](const QColor&) { return std::optional<QColor>(Qt::darkGreen); };
    IntroForm->Panel2Click();
    EXPECT_EQ(IntroForm->Panel2->Color(), QColor(Qt::darkGreen));
    EXPECT_EQ(IntroForm->Chart1LineMesswert->pen().color(), QColor(Qt::red)) << "the series keep their colours";
    IntroForm->ColorDialog1 = [](const QColor&) { return std::optional<QColor>(); };
    // A cancelled dialog leaves Panel3 at its blue.
    IntroForm->Panel3Click();
    EXPECT_EQ(IntroForm->Panel3->Color(), QColor(Qt::blue));
}

TEST_F(StartWindow, LiveChartCountsRepliesPerSeries)
{
    create();
    for (int i = 0; i < 3; ++i)
        IntroForm->AddLivePoints(20.0 + i, 1000.0 * i);
    for (QCPGraph* g : {IntroForm->Chart1LineTemperatur, IntroForm->Chart1LineMesswert}) {
        ASSERT_EQ(g->dataCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->data()->at(i)->key, i + 1.0);
    }
    // The third call gave temperature 20 + 2 = 22; temperature is drawn against the right-hand
    // axis labelled Temperatur.
    EXPECT_EQ(IntroForm->Chart1LineTemperatur->data()->at(2)->value, 22.0);
    EXPECT_EQ(IntroForm->Chart1->yAxis->label(), "Messwert");
    EXPECT_EQ(IntroForm->Chart1->yAxis2->label(), "Temperatur");
    EXPECT_EQ(IntroForm->Chart1LineTemperatur->valueAxis(), IntroForm->Chart1->yAxis2);
}

TEST(LiveChartRange, GrowsToFiveMinutesThenScrolls)
{
    struct Case {
        double newest, window, lower, upper;
    };
    // Until the newest key fills the window, the range starts at 0 and ends one past the newest
    // key, but at least at 10: newest 1 or 9 gives 0..10, 120 gives 0..121. After that it scrolls:
    // newest 1000 in a 300 window gives 1000 + 1 - 300 = 701 up to 1001, and in a 50 window
    // 951..1001.
    for (const Case c : {Case{1, 300, 0, 10}, Case{9, 300, 0, 10}, Case{120, 300, 0, 121}, Case{299, 300, 0, 300},
                         Case{1000, 300, 701, 1001}, Case{1000, 50, 951, 1001}}) {
        const auto [lower, upper] = liveChartRange(c.newest, c.window);
        EXPECT_EQ(lower, c.lower) << c.newest;
        EXPECT_EQ(upper, c.upper) << c.newest;
    }
}

/* The live chart shows the newest five minutes, its value axes fitted to what is shown; scrolled back by
   the user it stays where the user put it until a double click brings it back to the newest value. */
TEST_F(StartWindow, LiveChartFollowsTheNewestFiveMinutesAndKeepsTheWholeHistory)
{
    create();
    // The first 500 replies carry a value of 1e6 and temperature 90, the later ones values from
    // 1501 to 2000 and temperatures from 20 to 24, so the value axes show whether they fit only
    // the points in view.
    for (int i = 1; i <= 1000; ++i)
        IntroForm->AddLivePoints(i <= 500 ? 90.0 : 20.0 + i % 5, i <= 500 ? 1e6 : 1000.0 + i);
    QCustomPlot* chart = IntroForm->Chart1;
    EXPECT_EQ(IntroForm->Chart1LineMesswert->dataCount(), 1000) << "nothing is dropped";
    EXPECT_EQ(chart->xAxis->range(), QCPRange(701, 1001));
    EXPECT_EQ(chart->xAxis->label(), QString::fromUtf8("Zeit [s]"));
    EXPECT_LT(chart->yAxis->range().upper, 3000) << "fitted to the shown values, not the old 1e6";
    EXPECT_LT(chart->yAxis2->range().upper, 30);

    // This range ends before the newest key 1001, so the next point does not move it.
    chart->xAxis->setRange(100, 400); // the user drags back in time
    IntroForm->AddLivePoints(21, 2001);
    EXPECT_EQ(chart->xAxis->range(), QCPRange(100, 400)) << "the user's view stays";
    EXPECT_GT(chart->yAxis->range().upper, 1e5) << "and shows its own values";

    // The range's end 1001.5 reaches past the newest key, so the next point moves it: the end
    // becomes 1002 + 1 = 1003, and the width 1001.5 is kept.
    chart->xAxis->setRange(0, 1001.5); // zoomed out over the whole history, reaching the newest value
    IntroForm->AddLivePoints(22, 2002);
    EXPECT_EQ(chart->xAxis->range().upper, 1003);
    EXPECT_NEAR(chart->xAxis->range().size(), 1001.5, 1e-9) << "keeps following at the user's width";
}

/* However long the history, the chart draws a copy no larger than its width allows: zoomed out over
   100,000 replies it draws a few points per pixel column, while the series keeps every point. */
TEST_F(StartWindow, LiveChartDrawsAThinnedCopyOfTheWholeSeries)
{
    create();
    IntroForm->show();
    // Every thousandth reply is a spike of 9e5, so the thinned copy can be checked for keeping the
    // extremes.
    for (int i = 1; i <= 100000; ++i)
        IntroForm->AddLivePoints(20.0 + i % 7, i % 1000 == 0 ? 9e5 : 1000.0 + i % 13);
    QCustomPlot* chart = IntroForm->Chart1;
    chart->xAxis->setRange(0, 100001.5); // the wheel widens the view to the whole history
    chart->replot();
    // The drawn copy is found as the visible graph on the left value axis, since the full series
    // is hidden.
    QCPGraph* drawn = nullptr;
    for (int g = 0; g < chart->graphCount(); ++g)
        if (chart->graph(g)->visible() && chart->graph(g)->valueAxis() == chart->yAxis)
            drawn = chart->graph(g);
    ASSERT_NE(drawn, nullptr);
    EXPECT_FALSE(IntroForm->Chart1LineMesswert->visible()) << "the whole series is kept, not drawn";
    EXPECT_EQ(IntroForm->Chart1LineMesswert->dataCount(), 100000);
    // The copy holds at most eight points per pixel column plus eight, e.g. no more than 4808 for
    // an axis rect 600 pixels wide.
    EXPECT_LE(drawn->dataCount(), 8 * chart->axisRect()->width() + 8);
    EXPECT_EQ(drawn->pen().color(), QColor(Qt::red));
    EXPECT_GT(chart->yAxis->range().upper, 9e5) << "the spikes every 1000 replies stay in the copy";

    // The view reached past the last key, so after the new point the copy ends at key 100001.
    IntroForm->AddLivePoints(21, 1001); // the view reaches the newest value and keeps following
    chart->replot();
    EXPECT_EQ((drawn->data()->constEnd() - 1)->key, 100001.0);
}

TEST_F(StartWindow, PollingSendsLiveValueRequestsAndChartsTheReplies)
{
    create();
    ASSERT_TRUE(waitConnected());
    testport::takeWrites();
    // The real poll timer runs for 2.3 s and is expected to send at least two live-value requests
    // for device code 1.
    IntroForm->TimerAutoget->start();
    QTest::qWait(2300);
    const auto writes = testport::takeWrites();
    ASSERT_GE(writes.size(), 2);
    for (const auto& w : writes)
        EXPECT_EQ(w.buffer.mid(1), frameBytes(1, {'M'}));
    // Replies arrive after the requests, so the chart is waited for separately; both series gain
    // one point per reply.
    ASSERT_TRUE(QTest::qWaitFor([] { return IntroForm->Chart1LineMesswert->dataCount() >= 2; }, 2000));
    EXPECT_EQ(IntroForm->Chart1LineTemperatur->dataCount(), IntroForm->Chart1LineMesswert->dataCount());
    EXPECT_GT(LiveConductivity, 0.0);
    EXPECT_TRUE(MainForm->TempLabel->text().endsWith(" °C"));
    EXPECT_EQ(IntroForm->StatusBar1->panelText(2), "KRT-LED ");
}

namespace {
class StartWindowSilence : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        create();
    }

    /* Polling driven by the test: the session's clock is `now`, and its timers tick only when called.
       The clock is a member, since the session reads it until TearDown has taken the windows down. */
    void pollByHand()
    {
        DeviceSession* session = IntroForm->Session;
        session->setClock([this] { return now; });
        session->driveTimersByHand();
        // The clock and the hand-driven timers are set before polling starts, so the session runs
        // on the test's time from its first request.
        session->startPolling();
    }

    // The session's time: tests add 1000 per simulated second, and four such steps read as 4 s.
    qint64 now = 0;
};
} // namespace

/* A device that stops answering is named beside the connection text and in the configuration window's
   live values; its next answer takes the words away. */
TEST_F(StartWindowSilence, ASilentDeviceIsNamedAndItsNextAnswerClearsIt)
{
    ASSERT_TRUE(waitConnected());
    // The configuration window is opened too, since its live-value labels must show the silence.
    start(1);
    pollByHand();
    // A first answer must arrive before silence is switched on, so the count starts from a live
    // link.
    ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->TempLabel->text().endsWith(" °C"); }, 3000));

    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    // Each step moves the clock one second, ticks the poll once and gives the event loop 20 ms to
    // deliver any reply; four silent steps give 4 s.
    for (int second = 1; second <= 4; ++second) {
        now += 1000;
        IntroForm->TimerAutogetTimer();
        QTest::qWait(20);
    }
    // Silence is not a disconnect: panel 0 still says connected, and the silence text appears in
    // its own label.
    EXPECT_EQ(IntroForm->StatusBar1->panelText(0), "USB Verbunden");
    EXPECT_TRUE(IntroForm->LabelLinkState->isVisibleTo(IntroForm));
    EXPECT_EQ(IntroForm->LabelLinkState->text(), "Keine Antwort seit 4 s");
    for (QLabel* l : {MainForm->TempLabel, MainForm->LFLabelKomp, MainForm->LFLabelUnKomp, MainForm->OhmLabel})
        EXPECT_EQ(l->text(), "Keine Antwort seit 4 s");

    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = false; });
    now += 1000;
    IntroForm->TimerAutogetTimer();
    // One answered poll hides the label and brings the units back into the configuration window's
    // labels.
    ASSERT_TRUE(QTest::qWaitFor([] { return !IntroForm->LabelLinkState->isVisibleTo(IntroForm); }, 3000));
    EXPECT_TRUE(MainForm->TempLabel->text().endsWith(" °C"));
    EXPECT_TRUE(MainForm->LFLabelKomp->text().endsWith(" µS"));
}

/* A frame checksum that never fits is no answer either. */
TEST_F(StartWindowSilence, RepliesWithAWrongChecksumCountAsSilence)
{
    ASSERT_TRUE(waitConnected());
    pollByHand();
    // The first good reply is waited for, so the silence is counted from it.
    ASSERT_TRUE(QTest::qWaitFor([] { return IntroForm->Chart1LineMesswert->dataCount() == 1; }, 3000));
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().badFrameCrc = true; });
    // Five polls whose replies fail the checksum are counted just like five unanswered seconds.
    for (int second = 1; second <= 5; ++second) {
        now += 1000;
        IntroForm->TimerAutogetTimer();
        QTest::qWait(20);
    }
    EXPECT_EQ(IntroForm->LabelLinkState->text(), "Keine Antwort seit 5 s");
}
