// Output tests and calibration against the simulated transmitter: the requests every control sends,
// the frequency limits, the fine-tuning windows, and what the program does about outputs it left forced.
#include "support/CaseNames.h"
#include "AppFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "link/DeviceSession.h"
#include "ui/TLogForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

/// A request frame the program wrote: device code, payload and the payload length its header gives.
struct Sent {
    int code;
    Bytes payload;
};

// Collects the requests the test port has recorded, copying each payload out of its frame. The
// tests call testport::takeWrites before the action they check, so that only that action's
// requests are seen.
std::vector<Sent> sentRequests()
{
    std::vector<Sent> out;
    for (const auto& f : testport::takeRequests())
        out.push_back({f.deviceCode, Bytes(f.payload.span().begin(), f.payload.span().end())});
    return out;
}

// Only the payloads, in the order they were written.
std::vector<Bytes> sentPayloads()
{
    std::vector<Bytes> out;
    for (const auto& s : sentRequests())
        out.push_back(s.payload);
    return out;
}

// Copies the simulator's output state inside withDevice, so the test reads a snapshot of it.
sim::OutputTests simOutputs()
{
    sim::OutputTests o;
    simulator().withDevice([&o](sim::SimTransmitter& t) { o = t.outputTests; });
    return o;
}

class OutputTests : public AppFixture {
protected:
    // Each question the program asks, recorded in order as caption, colon and text.
    QStringList questions;
    // The answer the question sink returns; it stays true unless a test sets it to false before
    // the question comes.
    bool answer = true;

    void SetUp() override
    {
        AppFixture::SetUp();
        // Clears the forced outputs and both calibration values in the simulator, so leftovers
        // from one test do not show in the next.
        simulator().withDevice([](sim::SimTransmitter& t) {
            t.outputTests = {};
            t.cellConstantCorrection = 0;
            t.cableCompensation = 0;
        });
        // Installed before create, so every question the window asks goes to this list and never
        // to a real box.
        setQuestionSink([this](const QString& caption, const QString& text) {
            questions << caption + ": " + text;
            return answer;
        });
        create();
        // Every test here starts with a connected session; without one, no request could be
        // acknowledged.
        ASSERT_TRUE(waitConnected());
    }

    void TearDown() override
    {
        // Removes the sink, whose lambda captures this, before the fixture goes away.
        setQuestionSink({});
        AppFixture::TearDown();
    }

    // The progress window is shown while a request waits and hidden once the request is done or
    // given up.
    static bool waitIdle() { return QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000); }

    /* A test button pressed and its acknowledgement received. */
    static void press(QPushButton* button)
    {
        button->click();
        // A failed wait ends only press, not the calling test; the button's name in the message
        // tells which press failed.
        ASSERT_TRUE(waitIdle()) << button->objectName().toStdString();
    }

    // Empty while the status label is hidden, so stale text in a hidden label reads as no forced
    // output.
    static QString status() { return MainForm->LabelTestzustand->isVisibleTo(MainForm) ? MainForm->LabelTestzustand->text() : QString(); }
};

struct RequestCase {
    const char* name;
    int code;                             // device type whose sheet holds the control
    std::function<QPushButton*()> button; // the control
    std::function<void()> prepare;        // values in the window before pressing
    // The exact payload bytes expected, compared as a whole.
    Bytes payload;
    // The text the progress window shows while the request waits.
    const char* progress;
};

class Requests : public OutputTests, public ::testing::WithParamInterface<RequestCase> {};

const char* const kTest = "Schreibe Testparameter";

// For the analog buttons the third byte is the output, 1 or 2, and the fourth is the level: 0x00,
// 0x28 (40), 0x64 (100) and 0xC8 (200) for 0, 4, 10 and 20 mA, and 0xFA (250) for Messwert.
// Calibration writes carry tenths as a signed little-endian pair: -1.5 is -15, that is 0xFFF1,
// sent as F1 FF; 20.0 is 200, C8 00; 100.0 is 1000, E8 03.
std::vector<RequestCase> requestCases()
{
    const auto none = [] {};
    // zk and tkomp return the prepare step that puts a value into the fine-tuning field before its
    // write button is pressed.
    const auto zk = [](double v) { return [v] { AbgleichZKForm->FSE_ZK->setValue(v); }; };
    const auto tkomp = [](double v) { return [v] { AbgleichTempForm->FSE_TKOMP->setValue(v); }; };
    // BtnSetFrq100 has no prepare step and relies on the frequency field starting at 100, which
    // FrequencyOutside3To254IsRefusedNamingTheField checks. 3 and 254 are the two limits the field
    // accepts, and BtnMesswert2 sends 0xFF.
    return {
        {"Btn0mA", 8, [] { return MainForm->Btn0mA; }, none, {0x54, 0x41, 0x01, 0x00}, kTest},
        {"Btn4mA", 8, [] { return MainForm->Btn4mA; }, none, {0x54, 0x41, 0x01, 0x28}, kTest},
        {"Btn10mA", 8, [] { return MainForm->Btn10mA; }, none, {0x54, 0x41, 0x01, 0x64}, kTest},
        {"Btn20mA", 8, [] { return MainForm->Btn20mA; }, none, {0x54, 0x41, 0x01, 0xC8}, kTest},
        {"BtnMesswert", 8, [] { return MainForm->BtnMesswert; }, none, {0x54, 0x41, 0x01, 0xFA}, kTest},
        {"Btn0mA2", 9, [] { return MainForm->Btn0mA2; }, none, {0x54, 0x41, 0x02, 0x00}, kTest},
        {"Btn4mA2", 9, [] { return MainForm->Btn4mA2; }, none, {0x54, 0x41, 0x02, 0x28}, kTest},
        {"Btn10mA2", 9, [] { return MainForm->Btn10mA2; }, none, {0x54, 0x41, 0x02, 0x64}, kTest},
        {"Btn20mA2", 9, [] { return MainForm->Btn20mA2; }, none, {0x54, 0x41, 0x02, 0xC8}, kTest},
        {"BtnMesswert4", 9, [] { return MainForm->BtnMesswert4; }, none, {0x54, 0x41, 0x02, 0xFA}, kTest},
        {"BtnSetFrq100", 1, [] { return MainForm->BtnSetFrq; }, none, {0x54, 0x4F, 0x01, 0x64}, kTest},
        {"BtnSetFrq3", 1, [] { return MainForm->BtnSetFrq; }, [] { MainForm->SpinEditFreq->setValue(3); },
         {0x54, 0x4F, 0x01, 0x03}, kTest},
        {"BtnSetFrq254", 1, [] { return MainForm->BtnSetFrq; }, [] { MainForm->SpinEditFreq->setValue(254); },
         {0x54, 0x4F, 0x01, 0xFE}, kTest},
        {"BtnMesswert2", 11, [] { return MainForm->BtnMesswert2; }, none, {0x54, 0x4F, 0x01, 0xFF}, kTest},
        {"ZkLesen", 1, [] { return AbgleichZKForm->Panel5; }, none, {0x54, 0x7A}, "Lese Abgleichdaten"},
        {"ZkSchreibenMinus1_5", 1, [] { return AbgleichZKForm->Panel4; }, zk(-1.5), {0x54, 0x5A, 0xF1, 0xFF},
         "Schreibe Abgleichdaten"},
        {"ZkSchreiben20", 7, [] { return AbgleichZKForm->Panel4; }, zk(20.0), {0x54, 0x5A, 0xC8, 0x00},
         "Schreibe Abgleichdaten"},
        {"ZkSchreibenMinus20", 3, [] { return AbgleichZKForm->Panel4; }, zk(-20.0), {0x54, 0x5A, 0x38, 0xFF},
         "Schreibe Abgleichdaten"},
        {"TempLesen", 9, [] { return AbgleichTempForm->Panel5; }, none, {0x54, 0x67}, "Lese Abgleichdaten"},
        {"TempSchreibenMinus0_1", 9, [] { return AbgleichTempForm->Panel2; }, tkomp(-0.1), {0x54, 0x4B, 0xFF, 0xFF},
         "Schreibe Abgleichdaten"},
        {"TempSchreiben100", 10, [] { return AbgleichTempForm->Panel2; }, tkomp(100.0), {0x54, 0x4B, 0xE8, 0x03},
         "Schreibe Abgleichdaten"},
    };
}

} // namespace

TEST_P(Requests, SendTheirPayloadUnderTheProgressWindow)
{
    const auto& c = GetParam();
    // start builds the window for the control's type, and the simulator is set to the same code,
    // since an acknowledgement from another type is refused.
    start(c.code);
    simulator().withDevice([&c](sim::SimTransmitter& t) { t.setDeviceCode(static_cast<std::uint8_t>(c.code)); });
    c.prepare();
    // Discards what start wrote, so the single request counted below is the button's own.
    testport::takeWrites();
    c.button()->click();
    // Checked right after the click, before any answer arrives.
    EXPECT_TRUE(KommunikationForm->isVisible());
    EXPECT_EQ(KommunikationForm->Label1->text(), QString::fromUtf8(c.progress));
    ASSERT_TRUE(waitIdle()) << "the simulated transmitter answers";
    const auto sent = sentRequests();
    // Exactly one request per press, with no retry and no extra read.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, c.payload);
    EXPECT_EQ(sent[0].code, c.code);
    // No message at all may appear for a valid request.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Controls, Requests, ::testing::ValuesIn(requestCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OutputTests, FrequencyOutside3To254IsRefusedNamingTheField)
{
    // Type 1 has the relay frequency test, and its field starts at 100.
    start(1);
    QSpinBox* f = MainForm->SpinEditFreq;
    EXPECT_EQ(f->value(), 100);

    /* Typed text stays as typed and is refused when it is no whole number from 3 to 254: 300 no longer
       goes out as 44, nor 255 as "Messwert". */
    for (const char* typed : {"300", "255", "256", "2", "0", "-5", "1000", ""}) {
        testport::takeWrites();
        messages.clear();
        // Selecting all and deleting clears the field, so the typed text stands alone.
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, typed);
        // Asserts that the spin box did not correct the text, so the click below acts on exactly
        // what was typed.
        ASSERT_EQ(f->text(), QString::fromLatin1(typed));
        MainForm->BtnSetFrq->click();
        // Each refused text sends nothing, raises exactly one message, shows no progress window
        // and leaves the relay unmarked.
        EXPECT_TRUE(sentRequests().empty()) << typed;
        ASSERT_EQ(messages.size(), 1) << typed;
        EXPECT_EQ(messages[0], QStringLiteral("Frequenz Test: „%1“ ist keine ganze Zahl von 3 bis 254 Hz. "
                                              "Es wurde nichts gesendet.").arg(typed));
        EXPECT_FALSE(KommunikationForm->isVisible()) << typed;
        EXPECT_EQ(MainForm->document().forcedOutputs().setting(config::TestOutput::Relay), std::nullopt);
    }

    /* The arrows stop at the limits. */
    f->setValue(253);
    // Stepping clamps: 253 + 5 stops at 254, and 4 - 5 stops at 3.
    f->stepBy(5);
    EXPECT_EQ(f->value(), 254);
    f->setValue(4);
    f->stepBy(-5);
    EXPECT_EQ(f->value(), 3);

    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, "254");
    testport::takeWrites();
    messages.clear();
    MainForm->BtnSetFrq->click();
    ASSERT_TRUE(waitIdle());
    // 254 is accepted and goes out as 0xFE.
    EXPECT_EQ(sentPayloads(), std::vector<Bytes>{(Bytes{0x54, 0x4F, 0x01, 0xFE})});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OutputTests, OptoFrequencyTestIsShownDisabledWithItsReason)
{
    // Type 3 shows the opto frequency controls, all disabled and carrying the same tooltip.
    start(3);
    for (QWidget* w : {static_cast<QWidget*>(MainForm->BtnSetFreQ2), static_cast<QWidget*>(MainForm->SpinEditFreq2),
                       static_cast<QWidget*>(MainForm->BtnMesswert3)}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(w->toolTip(), QString::fromUtf8("Das Gerät bietet keinen Frequenztest für die Optokoppler."));
    }
    EXPECT_EQ(MainForm->GroupBoxFrequenz2->title(), "Frequenz Test");
    // This field's maximum is 1000, unlike the relay field, which stops at 254.
    EXPECT_EQ(MainForm->SpinEditFreq2->maximum(), 1000);
}

TEST_F(OutputTests, ControlsCarryTheirNames)
{
    // The object names that other tests and lookups by name rely on.
    const char* const names[] = {"Btn0mA",  "Btn4mA",  "Btn10mA",  "Btn20mA",  "BtnMesswert",  "Btn0mA2",
                                 "Btn4mA2", "Btn10mA2", "Btn20mA2", "BtnMesswert4", "BtnSetFrq", "SpinEditFreq",
                                 "BtnMesswert2", "GroupBoxFrequenz", "BtnSetFreQ2", "SpinEditFreq2", "BtnMesswert3"};
    for (const char* name : names)
        EXPECT_NE(MainForm->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(MainForm->Btn20mA->text(), "20mA");
    EXPECT_EQ(MainForm->BtnMesswert4->text(), "Messwert");
    EXPECT_EQ(MainForm->BtnSetFrq->text(), "Set Freq.");
    for (const char* name : {"FSE_ZK", "Panel5", "Panel4"})
        EXPECT_NE(AbgleichZKForm->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"Label41", "FSE_TKOMP", "Panel5", "Panel2"})
        EXPECT_NE(AbgleichTempForm->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

// ---------------------------------------------------------------------------------------------
// The fine-tuning windows.

TEST_F(OutputTests, FineTuningWindowsShowWithoutBlockingAndOnlyHideWhenClosed)
{
    // Type 9; the fine-tuning windows' titles and field limits, ±20 and ±100, are checked first.
    start(9);
    EXPECT_EQ(AbgleichZKForm->windowTitle(), "Abgleich ZK");
    EXPECT_EQ(AbgleichTempForm->windowTitle(), "Abgleich Temp");
    EXPECT_EQ(AbgleichTempForm->Label41->text(), "Neuer Komp. Wert:");
    EXPECT_EQ(AbgleichZKForm->FSE_ZK->minimum(), -20.0);
    EXPECT_EQ(AbgleichZKForm->FSE_ZK->maximum(), 20.0);
    EXPECT_EQ(AbgleichTempForm->FSE_TKOMP->minimum(), -100.0);
    EXPECT_EQ(AbgleichTempForm->FSE_TKOMP->maximum(), 100.0);

    // Button5 opens the ZK window without a modal loop, so the test goes on at once.
    MainForm->Button5->click();
    EXPECT_TRUE(AbgleichZKForm->isVisible());
    EXPECT_FALSE(AbgleichZKForm->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    AbgleichZKForm->FSE_ZK->setValue(-3.4);
    // Closing through the window handle only hides the window; Button8 shows the same window again
    // with the value entered before.
    AbgleichZKForm->windowHandle()->close();
    EXPECT_FALSE(AbgleichZKForm->isVisible());
    MainForm->Button8->click();
    EXPECT_TRUE(AbgleichZKForm->isVisible());
    EXPECT_EQ(AbgleichZKForm->FSE_ZK->value(), -3.4);

    MainForm->Button7->click();
    EXPECT_TRUE(AbgleichTempForm->isVisible());
    AbgleichTempForm->windowHandle()->close();
    EXPECT_FALSE(AbgleichTempForm->isVisible());
    // Closing the temperature window leaves the configuration window open and the form object in
    // place.
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_NE(AbgleichTempForm, nullptr);
}

TEST_F(OutputTests, CalibrationValuesReadWriteReadThroughTheTransmitter)
{
    // The simulator is set to type 9 before start, so its acknowledgements match.
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(9); });
    start(9);
    struct Step {
        QDoubleSpinBox* field;
        QPushButton* read;
        QPushButton* write;
        double value;
    };
    // Two values per field, each written and then read back. The simulator keeps the last written
    // value of each in tenths, 20.0 and 55.5, which are checked below as 200 and 555.
    const Step steps[] = {
        {AbgleichZKForm->FSE_ZK, AbgleichZKForm->Panel5, AbgleichZKForm->Panel4, -1.5},
        {AbgleichZKForm->FSE_ZK, AbgleichZKForm->Panel5, AbgleichZKForm->Panel4, 20.0},
        {AbgleichTempForm->FSE_TKOMP, AbgleichTempForm->Panel5, AbgleichTempForm->Panel2, -0.1},
        {AbgleichTempForm->FSE_TKOMP, AbgleichTempForm->Panel5, AbgleichTempForm->Panel2, 55.5},
    };
    for (const auto& s : steps) {
        press(s.read);
        s.field->setValue(s.value);
        press(s.write);
        s.field->setValue(0.0); // something else until read back
        press(s.read);
        // Only the read after the write can have restored the value, since the field held 0 in
        // between.
        EXPECT_DOUBLE_EQ(s.field->value(), s.value) << s.field->objectName().toStdString();
    }
    simulator().withDevice([](sim::SimTransmitter& t) {
        EXPECT_EQ(t.cellConstantCorrection, 200);
        EXPECT_EQ(t.cableCompensation, 555);
    });
    EXPECT_TRUE(messages.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Forced outputs.

TEST_F(OutputTests, ForcedLevelIsHighlightedAndShownUntilMesswert)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    EXPECT_EQ(status(), "");
    // After the acknowledgement, the pressed button carries the forced property, the status names
    // the output and its level, and the simulator holds level 200.
    press(MainForm->Btn20mA);
    EXPECT_TRUE(MainForm->Btn20mA->property("forced").toBool());
    EXPECT_FALSE(MainForm->Btn4mA->property("forced").toBool());
    EXPECT_EQ(status(), "Analogausgang 1: Test 20 mA");
    EXPECT_EQ(simOutputs().analogLevel[0], 200);

    // Forcing output 2 and then 10 mA on output 1 moves output 1's mark from 20 mA to 10 mA, and
    // the status lists both outputs.
    press(MainForm->Btn4mA2);
    press(MainForm->Btn10mA);
    EXPECT_TRUE(MainForm->Btn10mA->property("forced").toBool());
    EXPECT_FALSE(MainForm->Btn20mA->property("forced").toBool());
    EXPECT_TRUE(MainForm->Btn4mA2->property("forced").toBool());
    EXPECT_EQ(status(), "Analogausgang 1: Test 10 mA; Analogausgang 2: Test 4 mA");

    // Messwert on each output removes that output from the status; after both, nothing is forced
    // and the simulator shows 250 on both.
    press(MainForm->BtnMesswert);
    EXPECT_EQ(status(), "Analogausgang 2: Test 4 mA");
    EXPECT_FALSE(MainForm->Btn10mA->property("forced").toBool());
    press(MainForm->BtnMesswert4);
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(MainForm->document().forcedOutputs().any());
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, 250}));
}

TEST_F(OutputTests, RelayFrequencyIsShownUntilMesswert)
{
    start(1);
    // 12 Hz is forced on the relay; Messwert2 hands it back, after which the simulator shows 255.
    MainForm->SpinEditFreq->setValue(12);
    press(MainForm->BtnSetFrq);
    EXPECT_TRUE(MainForm->BtnSetFrq->property("forced").toBool());
    EXPECT_EQ(status(), "Relais: Test 12 Hz");
    press(MainForm->BtnMesswert2);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(simOutputs().relayFrequency, 255);
}

TEST_F(OutputTests, AHandBackWithoutAcknowledgementKeepsTheOutputShown)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    press(MainForm->Btn0mA);
    // The simulator stops answering, so the hand-back is sent but never acknowledged.
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    MainForm->BtnMesswert->click();
    // The progress window stays open for the whole half second.
    EXPECT_FALSE(QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 500));
    // Giving up leaves output 1 shown as forced, because its hand-back was never acknowledged.
    KommunikationForm->Button1Click();
    EXPECT_EQ(status(), "Analogausgang 1: Test 0 mA");
}

TEST_F(OutputTests, AForcingRequestThatGoesOutCountsBeforeItsAcknowledgement)
{
    // Silent from the start, so the forcing request never gets its acknowledgement.
    simulator().withDevice([](sim::SimTransmitter& t) {
        t.setDeviceCode(8);
        t.faults().silent = true;
    });
    start(8);
    MainForm->Btn20mA->click();
    // The status changes as soon as the request goes out, without waiting for an acknowledgement.
    EXPECT_EQ(status(), "Analogausgang 1: Test 20 mA");

    /* While that request waits, a second one is dropped by the send lock and changes nothing. */
    testport::takeWrites();
    MainForm->Btn4mA2->click();
    EXPECT_TRUE(sentRequests().empty());
    EXPECT_EQ(status(), "Analogausgang 1: Test 20 mA");
    // Gives up the waiting request, so the progress window is not left open.
    KommunikationForm->Button1Click();
}

TEST_F(OutputTests, ClosingTheWindowAsksAndHandsBackEveryOutputInTurn)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    press(MainForm->Btn20mA);
    press(MainForm->Btn4mA2);
    testport::takeWrites();

    // Closing the window asks one question that lists both forced outputs.
    MainForm->windowHandle()->close();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QString::fromUtf8("Ausgangstest: Diese Ausgänge stehen noch im Test:\n\n"
                                              "Analogausgang 1: Test 20 mA\nAnalogausgang 2: Test 4 mA\n\n"
                                              "Sollen sie wieder dem Messwert folgen?"));
    // The window is still visible right after the answer and hides only once both hand-backs are
    // done.
    EXPECT_TRUE(MainForm->isVisible()) << "the window waits for the hand-back";
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000));
    // Output 1 goes back before output 2, with one request each, and no second question is asked.
    EXPECT_EQ(sentPayloads(), (std::vector<Bytes>{{0x54, 0x41, 0x01, 0xFA}, {0x54, 0x41, 0x02, 0xFA}}));
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, 250}));
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(KommunikationForm->isVisible());
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(OutputTests, AnsweringNoLeavesTheOutputsForcedAndAsksAgainLater)
{
    start(1);
    press(MainForm->BtnSetFrq);
    testport::takeWrites();
    answer = false;
    // With the answer no, the window closes, nothing is sent, and the relay is still recorded at
    // 100.
    MainForm->Beenden1->trigger();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(sentRequests().empty());
    EXPECT_EQ(MainForm->document().forcedOutputs().setting(config::TestOutput::Relay), 100);

    bool closed = false;
    QObject::connect(IntroForm, &TIntroForm::closed, [&closed] { closed = true; });
    // Closing the start window asks again about the same output and then closes the program; the
    // device stays at 100 Hz.
    IntroForm->show();
    IntroForm->windowHandle()->close();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(closed);
    EXPECT_EQ(simOutputs().relayFrequency, 100);
}

TEST_F(OutputTests, ClosingTheProgramHandsBackFirstWhenAskedTo)
{
    start(1);
    // Two outputs are forced on type 1: an analog level and the relay frequency.
    press(MainForm->Btn10mA);
    press(MainForm->BtnSetFrq);
    testport::takeWrites();
    bool closed = false;
    QObject::connect(IntroForm, &TIntroForm::closed, [&closed] { closed = true; });
    IntroForm->show();
    // The start window closes only after one question and the hand-back, analog first and relay
    // second.
    IntroForm->windowHandle()->close();
    EXPECT_FALSE(closed) << "the start window waits for the hand-back";
    ASSERT_TRUE(QTest::qWaitFor([&closed] { return closed; }, 5000));
    EXPECT_EQ(sentPayloads(), (std::vector<Bytes>{{0x54, 0x41, 0x01, 0xFA}, {0x54, 0x4F, 0x01, 0xFF}}));
    EXPECT_EQ(simOutputs().analogLevel[0], 250);
    EXPECT_EQ(simOutputs().relayFrequency, 255);
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(OutputTests, ClosingTheProgressWindowGivesUpAndKeepsTheWindowOpen)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    // Both analog outputs are forced; then the simulator falls silent, so the hand-back waits.
    press(MainForm->Btn20mA);
    press(MainForm->Btn20mA2);
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    // Closing the window starts the hand-back under the progress window.
    MainForm->close();
    EXPECT_TRUE(KommunikationForm->isVisible());
    // Closing the progress window gives up: the configuration window stays open, both outputs
    // remain shown, and a log line names them.
    KommunikationForm->windowHandle()->close();
    QTest::qWait(50);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(status(), "Analogausgang 1: Test 20 mA; Analogausgang 2: Test 20 mA");
    EXPECT_TRUE(LogForm->MemoLog->lines().contains(
        QString::fromUtf8("Ausgangstest: Rückgabe an den Messwert abgebrochen, noch im Test: "
                          "Analogausgang 1: Test 20 mA; Analogausgang 2: Test 20 mA")));

    /* Asked again, the hand-back can be completed. */
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = false; });
    // With the simulator answering again, a second close asks a second question and completes the
    // hand-back.
    MainForm->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, 250}));
}

TEST_F(OutputTests, AHandBackWaitsForTheRequestStillInFlight)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    press(MainForm->Btn10mA2);
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    // A read whose reply never comes holds the session.
    MainForm->BtnLesen->click(); // its reply never comes
    testport::takeWrites();
    MainForm->close();
    // While the read is in flight, the close sends nothing and the window stays open.
    EXPECT_TRUE(sentRequests().empty()) << "nothing can go out while the read waits";
    EXPECT_TRUE(MainForm->isVisible());

    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = false; });
    // Once the user gives up the read, the waiting hand-back goes out and the window closes.
    KommunikationForm->Button1Click(); // the user gives up on the read
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000));
    EXPECT_EQ(sentPayloads(), std::vector<Bytes>{(Bytes{0x54, 0x41, 0x02, 0xFA})});
    EXPECT_EQ(simOutputs().analogLevel[1], 250);
}

TEST_F(OutputTests, AnotherDeviceTypeWaitsForTheHandBackUnderTheOldCode)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    press(MainForm->Btn4mA);
    testport::takeWrites();
    // Choosing type 9 while output 1 is forced on type 8 asks first. The type and the list stay at
    // 8 until the hand-back is acknowledged, and only then switch to 9.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(9));
    IntroForm->CB_GereateauswahlChange();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(SelectedDeviceCode, 8) << "the hand-back goes first";
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), *indexOfDeviceCode(8));
    ASSERT_TRUE(QTest::qWaitFor([] { return SelectedDeviceCode == 9; }, 5000));
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), *indexOfDeviceCode(9));
    const auto sent = sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The hand-back went out under the old code 8.
    EXPECT_EQ(sent[0].payload, (Bytes{0x54, 0x41, 0x01, 0xFA}));
    EXPECT_EQ(sent[0].code, 8);
    EXPECT_EQ(simOutputs().analogLevel[0], 250);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OutputTests, AdoptingTheAttachedTypeHandsBackUnderItsCode)
{
    // The simulator reports type 9 while the window starts as type 8.
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(9); });
    start(8);
    /* The attached device is a TQ47; its acknowledgement is refused as another type's, the output counts. */
    MainForm->Btn20mA->click();
    // Waits until the session reports the attached type as 9.
    ASSERT_TRUE(QTest::qWaitFor([] { return IntroForm->Session->reportedCode() == 9; }, 3000));
    // Gives up the wait; the output still counts as forced, because its request went out.
    KommunikationForm->Button1Click();
    EXPECT_EQ(status(), "Analogausgang 1: Test 20 mA");
    testport::takeWrites();
    messages.clear();

    // Adopting the attached type switches to code 9 at once, asks one question and hands back
    // under code 9.
    IntroForm->Panel1Click(); // "HW übernehmen  Start"
    EXPECT_EQ(SelectedDeviceCode, 9);
    EXPECT_EQ(questions.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->document().forcedOutputs().any(); }, 5000));
    const auto sent = sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 9);
    EXPECT_EQ(sent[0].payload, (Bytes{0x54, 0x41, 0x01, 0xFA}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OutputTests, DisconnectForgetsTheForcedStateWithAWarning)
{
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    start(8);
    press(MainForm->Btn20mA);
    // Unplugging forgets the forced state: the status and the forced mark are cleared, and a
    // warning names the output.
    simulator().setPlugged(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !IntroForm->EasyHID1->IsConnected(); }, 3000));
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(MainForm->Btn20mA->property("forced").toBool());
    EXPECT_TRUE(LogForm->MemoLog->lines().contains(QString::fromUtf8(
        "Warnung: Verbindung getrennt. Ob diese Ausgänge noch im Test stehen, ist nicht mehr bekannt: "
        "Analogausgang 1: Test 20 mA")));
    // With nothing left forced, closing asks no question and the window hides at once.
    MainForm->close();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(MainForm->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Handing back through the device session's queue: analog 1, analog 2 and the relay forced.

namespace {
// The status texts during the hand-back: first with all three outputs forced, then after output 1
// is acknowledged.
const char* const kAllThree = "Analogausgang 1: Test 20 mA; Analogausgang 2: Test 4 mA; Relais: Test 12 Hz";
const char* const kLastTwo = "Analogausgang 2: Test 4 mA; Relais: Test 12 Hz";
// The hand-back payloads: level 0xFA (250) for each analog output and 0xFF (255) for the relay.
const Bytes kHandBack1{0x54, 0x41, 0x01, 0xFA};
const Bytes kHandBack2{0x54, 0x41, 0x02, 0xFA};
const Bytes kHandBackRelay{0x54, 0x4F, 0x01, 0xFF};
// The start of the log line written when a hand-back is given up; the forced outputs follow it.
const QString kGivenUp = QString::fromUtf8("Ausgangstest: Rückgabe an den Messwert abgebrochen, noch im Test: ");
} // namespace

// Forces analog 1 to 20 mA, analog 2 to 4 mA and the relay to 12 Hz on type 1, then records every
// frame sent, every reply and every queue step for the tests to compare.
class HandBack : public OutputTests {
protected:
    void SetUp() override
    {
        OutputTests::SetUp();
        simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(1); });
        start(1);
        press(MainForm->Btn20mA);
        press(MainForm->Btn4mA2);
        MainForm->SpinEditFreq->setValue(12);
        press(MainForm->BtnSetFrq);
        ASSERT_EQ(status(), kAllThree);
        testport::takeWrites();
        /* What goes out, with what is still shown as forced at that moment, and what comes back. */
        QObject::connect(MainForm->Session, &DeviceSession::frameSent, MainForm,
                         [this](const protocol::HidReport& f, std::uint16_t) {
                             // f[8] and f[9] hold the third and fourth payload bytes, as the
                             // expected "sent 1 250" for kHandBack1 shows. The status at that
                             // moment shows which outputs still count as forced.
                             trace << QStringLiteral("sent %1 %2 while %3").arg(f[8]).arg(f[9]).arg(status());
                         });
        QObject::connect(MainForm->Session, &DeviceSession::replyReceived, MainForm,
                         [this](const config::ReplyClass& r, const protocol::HidReport&) {
                             trace << (r.kind == config::ReplyKind::Acknowledgement ? QStringLiteral("acknowledged")
                                                                                   : QStringLiteral("other reply"));
                         });
        // The index of each request the session's queue starts, counting from 0.
        QObject::connect(MainForm->Session, &DeviceSession::sequenceStep, MainForm, [this](int i) { steps << i; });
    }

    void TearDown() override
    {
        // Drops every Session connection to MainForm, so the lambdas holding this do not outlive
        // the fixture.
        QObject::disconnect(MainForm->Session, nullptr, MainForm, nullptr);
        OutputTests::TearDown();
    }

    // True if any log line starts with kGivenUp, whatever outputs follow it.
    bool loggedGivingUp() const
    {
        for (const QString& line : LogForm->MemoLog->lines())
            if (line.startsWith(kGivenUp))
                return true;
        return false;
    }

    QStringList trace;
    QList<int> steps;
};

TEST_F(HandBack, ThreeOutputsGoBackInOrderEachOnlyAfterThePreviousAcknowledgement)
{
    MainForm->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000));
    // Each hand-back goes out only after the previous one was acknowledged, and an output leaves
    // the status only with its own acknowledgement. For example, the second request goes out while
    // output 2 and the relay are still shown.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("sent 1 250 while ") + kAllThree, "acknowledged",
                                  QStringLiteral("sent 2 250 while ") + kLastTwo, "acknowledged",
                                  "sent 1 255 while Relais: Test 12 Hz", "acknowledged"}));
    EXPECT_EQ(steps, (QList<int>{0, 1, 2})) << "the session's queue sends them";
    EXPECT_EQ(sentPayloads(), (std::vector<Bytes>{kHandBack1, kHandBack2, kHandBackRelay}));
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(MainForm->document().forcedOutputs().any());
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, 250}));
    EXPECT_EQ(simOutputs().relayFrequency, 255);
    EXPECT_FALSE(loggedGivingUp());
    EXPECT_EQ(questions.size(), 1);
}

struct MiddleFault {
    const char* name;
    std::function<void(sim::Faults&)> fault;   ///< set as the second request goes out
    bool failureShown;                         ///< the progress window offers "erneut senden" at once
    std::uint8_t deviceLevel2;                 ///< analog 2 in the device afterwards
};

class HandBackFault : public HandBack, public ::testing::WithParamInterface<MiddleFault> {};

/* A second request that fails (or gets no answer) stops the rest: the relay request never goes out, and
   the two outputs not acknowledged stay marked. Closing the progress window gives up, and only then says
   so in the log; the configuration window stays open. */
TEST_P(HandBackFault, StopsTheRestAndLeavesThemMarkedUntilTheProgressWindowCloses)
{
    const MiddleFault& c = GetParam();
    // The fault is switched on when the queue starts step 1, the second hand-back, so the first
    // one still succeeds.
    QObject::connect(MainForm->Session, &DeviceSession::sequenceStep, MainForm, [&c](int i) {
        if (i == 1)
            simulator().withDevice([&c](sim::SimTransmitter& t) { c.fault(t.faults()); });
    });
    MainForm->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return steps.size() == 2; }, 3000));
    // An error reply or a bad checksum shows the failure at once and enables resend; with no
    // answer the test just waits 300 ms.
    if (c.failureShown)
        ASSERT_TRUE(QTest::qWaitFor([] { return KommunikationForm->ResendButton->isEnabled(); }, 3000));
    else
        QTest::qWait(300);
    QTest::qWait(100);
    // Only two steps ran: the relay hand-back never started.
    EXPECT_EQ(steps, (QList<int>{0, 1}));
    EXPECT_EQ(trace.filter("sent").size(), 2) << trace.join(" | ").toStdString();
    EXPECT_TRUE(KommunikationForm->isVisible());
    EXPECT_EQ(status(), kLastTwo);
    EXPECT_FALSE(loggedGivingUp()) << "not before the progress window closes";

    KommunikationForm->windowHandle()->close();
    QTest::qWait(100);
    // Giving up logs the two outputs that are still forced.
    EXPECT_TRUE(LogForm->MemoLog->lines().contains(kGivenUp + kLastTwo));
    EXPECT_EQ(trace.filter("sent").size(), 2) << "nothing more goes out";
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(status(), kLastTwo);
    EXPECT_FALSE(MainForm->Session->sequenceRunning());
    EXPECT_FALSE(MainForm->Session->inFlight());
    // Output 1 is back at 250, output 2 depends on the fault, and the relay stays at 12 Hz.
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, c.deviceLevel2}));
    EXPECT_EQ(simOutputs().relayFrequency, 12);
}

// With an error reply or no answer, the device keeps the forced level 40. With a wrong reply
// checksum, the device applied the hand-back and shows 250, though the program still treats the
// request as failed.
INSTANTIATE_TEST_SUITE_P(
    SecondRequest, HandBackFault,
    ::testing::Values(MiddleFault{"DeviceError", [](sim::Faults& f) { f.errorReply = true; }, true, 40},
                      MiddleFault{"WrongChecksum", [](sim::Faults& f) { f.badFrameCrc = true; }, true, 250},
                      MiddleFault{"NoAnswer", [](sim::Faults& f) { f.silent = true; }, false, 40}),
    [](const auto& p) { return std::string(p.param.name); });

/* After a failure, "erneut senden" can still bring the acknowledgement; the rest then follows and the
   configuration window closes as asked. */
TEST_F(HandBack, AResendAfterAFailureGoesOnWithTheRest)
{
    // The second request fails with an error reply; the fault is cleared before the resend.
    QObject::connect(MainForm->Session, &DeviceSession::sequenceStep, MainForm, [](int i) {
        if (i == 1)
            simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = true; });
    });
    MainForm->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return KommunikationForm->ResendButton->isEnabled(); }, 3000));
    EXPECT_EQ(status(), kLastTwo);
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = false; });
    KommunikationForm->ResendButton->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000));
    // kHandBack2 appears twice: once for the failed request and once for the resend.
    EXPECT_EQ(sentPayloads(), (std::vector<Bytes>{kHandBack1, kHandBack2, kHandBack2, kHandBackRelay}));
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(loggedGivingUp());
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, 250}));
    EXPECT_EQ(simOutputs().relayFrequency, 255);
}

/* Unplugged while the second request waits: the outputs can no longer be known, nothing more goes out,
   and the configuration window stays open until closed again (without a question). */
TEST_F(HandBack, UnpluggingInTheMiddleForgetsTheRestWithAWarning)
{
    QObject::connect(MainForm->Session, &DeviceSession::sequenceStep, MainForm, [](int i) {
        if (i == 1)
            simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    });
    MainForm->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return steps.size() == 2; }, 3000));
    // Unplugged while the second request waits.
    simulator().setPlugged(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->Session->isConnected(); }, 3000));
    EXPECT_TRUE(LogForm->MemoLog->lines().contains(QString::fromUtf8(
        "Warnung: Verbindung getrennt. Ob diese Ausgänge noch im Test stehen, ist nicht mehr bekannt: ")
        + kLastTwo));
    // Both remaining outputs are forgotten, so the status is empty and the queue no longer runs.
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(MainForm->Session->sequenceRunning());
    KommunikationForm->windowHandle()->close();
    QTest::qWait(100);
    EXPECT_FALSE(loggedGivingUp()) << "nothing is left forced that could be named";
    EXPECT_EQ(trace.filter("sent").size(), 2);
    EXPECT_TRUE(MainForm->isVisible());
    // The second close asks nothing, because nothing is forced any more.
    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_EQ(questions.size(), 1);
}

// ---------------------------------------------------------------------------------------------
// A person forcing 20 mA and closing the configuration window, through the real main loop.

TEST_F(OutputTests, JourneyForce20mAThenCloseAndAnswerYes)
{
    // Restores the real question box, which a timer below answers.
    setQuestionSink({}); // the real question box
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    // Hiding windows must not end the event loop; only the start window's closed signal quits it,
    // queued so that the close finishes first.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(IntroForm, &TIntroForm::closed, qApp, &QApplication::quit, Qt::QueuedConnection);
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(8));
    IntroForm->CB_GereateauswahlChange();
    IntroForm->show();

    QString asked;
    std::vector<Bytes> afterClose;
    bool hiddenAfterYes = false;
    // The script runs inside the event loop started below, so modal boxes and timers behave as
    // they do for a person.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog1);
        QTest::mouseClick(MainForm->Btn20mA, Qt::LeftButton);
        // Without an acknowledgement, the script closes the start window to end the loop, and the
        // checks below then fail.
        if (!QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000)) {
            IntroForm->close();
            return;
        }
        testport::takeWrites();

        /* The question box is modal: answer it from the event loop, as a person clicks "Yes". */
        QTimer answerer;
        // The modal box blocks the script inside close, so this timer polls every 20 ms, finds the
        // box and clicks Yes.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }
        });
        answerer.start(20);
        MainForm->windowHandle()->close();
        hiddenAfterYes = QTest::qWaitFor([] { return !MainForm->isVisible(); }, 5000);
        answerer.stop();
        afterClose = sentPayloads();
        IntroForm->windowHandle()->close();
    });
    QTimer guard; // a journey that hangs must not hang the test run
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); }); // quit() can be refused
    guard.start(20000);
    QApplication::exec();

    EXPECT_TRUE(hiddenAfterYes);
    EXPECT_TRUE(asked.contains("Analogausgang 1: Test 20 mA")) << asked.toStdString();
    EXPECT_EQ(afterClose, std::vector<Bytes>{(Bytes{0x54, 0x41, 0x01, 0xFA})});
    EXPECT_EQ(simOutputs().analogLevel[0], 250);
    EXPECT_FALSE(IntroForm->isVisible());
}

namespace {
/* Answers every question box the program shows with the given button, counting them. */
class Answerer {
public:
    // Polls every 20 ms for an active modal message box, records its text and clicks the given
    // button. It keeps doing so from construction until the object is destroyed.
    explicit Answerer(QMessageBox::StandardButton button)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                QTest::mouseClick(box->button(button), Qt::LeftButton);
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

/* Runs the program's main loop until the start window's close ends it (or a guard time passes). */
bool runMainLoop(const std::function<void()>& script)
{
    // ended is true only when the start window's closed signal ended the loop, and false when the
    // guard did.
    QApplication::setQuitOnLastWindowClosed(false);
    bool ended = false;
    QObject::connect(IntroForm, &TIntroForm::closed, qApp, [&ended] {
        ended = true;
        QApplication::quit();
    }, Qt::QueuedConnection);
    QTimer::singleShot(0, script);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); }); // quit() can be refused
    guard.start(20000);
    QApplication::exec();
    return ended;
}
} // namespace

TEST_F(OutputTests, JourneyCloseTheProgramAnswerNoAndItEndsAfterOneQuestion)
{
    setQuestionSink({});
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(8));
    IntroForm->CB_GereateauswahlChange();
    IntroForm->show();
    // Every question is answered No.
    Answerer no(QMessageBox::No);
    const bool ended = runMainLoop([] {
        QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog2);
        QTest::mouseClick(MainForm->Btn0mA2, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000))
            ADD_FAILURE() << "no acknowledgement";
        IntroForm->windowHandle()->close();
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(no.texts.size(), 1) << no.texts.join(" | ").toStdString();
    // Output 2 stays at the forced 0 mA level, and only one question was asked even though both
    // windows closed.
    EXPECT_EQ(simOutputs().analogLevel[1], 0) << "left forced, as answered";
}

TEST_F(OutputTests, JourneyCloseTheProgramAnswerYesHandsBackThenEnds)
{
    setQuestionSink({});
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(1); });
    IntroForm->show();
    Answerer yes(QMessageBox::Yes);
    const bool ended = runMainLoop([] {
        QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog1);
        QTest::mouseClick(MainForm->Btn4mA, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000))
            ADD_FAILURE() << "no acknowledgement";
        IntroForm->windowHandle()->close();
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(" | ").toStdString();
    // Yes hands output 1 back to 250 before the program ends.
    EXPECT_EQ(simOutputs().analogLevel[0], 250);
}

/* Two outputs forced; closing the configuration window hands them back, the device refuses the second
   with "E"; the person closes the progress window, the configuration window stays with analog 2 shown
   as forced, and closing the program asks once more and ends on "No". */
TEST_F(OutputTests, JourneyAFailedHandBackIsGivenUpAndTheProgramEndsOnNo)
{
    setQuestionSink({});
    simulator().withDevice([](sim::SimTransmitter& t) { t.setDeviceCode(8); });
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(8));
    IntroForm->CB_GereateauswahlChange();
    IntroForm->show();
    // The second hand-back fails with an error reply.
    QObject::connect(MainForm->Session, &DeviceSession::sequenceStep, MainForm, [](int i) {
        if (i == 1)
            simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = true; });
    });
    /* "Yes" to the first question (hand back), "No" to the second (leave them forced). */
    QStringList asked;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked << box->text();
            // Yes for the first question, No for every later one.
            QTest::mouseClick(box->button(asked.size() == 1 ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        }
    });
    answerer.start(20);
    QString shownAfterGivingUp;
    bool givenUpLogged = false;
    const bool ended = runMainLoop([&] {
        QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog1);
        QTest::mouseClick(MainForm->Btn20mA, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000))
            ADD_FAILURE() << "no acknowledgement";
        MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog2);
        QTest::mouseClick(MainForm->Btn4mA2, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000))
            ADD_FAILURE() << "no acknowledgement";
        MainForm->windowHandle()->close();
        if (!QTest::qWaitFor([] { return KommunikationForm->ResendButton->isEnabled(); }, 3000))
            ADD_FAILURE() << "the failure is not shown";
        // Closes the progress window, giving up the failed hand-back.
        QTest::mouseClick(KommunikationForm->Button1, Qt::LeftButton); // "Schließen"
        QTest::qWait(50);
        // Records the status right after giving up; only output 2 should remain, since output 1
        // was acknowledged.
        shownAfterGivingUp = MainForm->isVisible() ? status() : QStringLiteral("(closed)");
        givenUpLogged = LogForm->MemoLog->lines().contains(QString::fromUtf8(
            "Ausgangstest: Rückgabe an den Messwert abgebrochen, noch im Test: Analogausgang 2: Test 4 mA"));
        IntroForm->windowHandle()->close();
    });
    answerer.stop();
    EXPECT_TRUE(ended);
    EXPECT_EQ(shownAfterGivingUp, "Analogausgang 2: Test 4 mA");
    EXPECT_TRUE(givenUpLogged);
    ASSERT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
    EXPECT_TRUE(asked[1].contains("Analogausgang 2: Test 4 mA"));
    EXPECT_FALSE(asked[1].contains("Analogausgang 1"));
    // The device has analog 1 back at 250 and analog 2 still at the forced 40.
    EXPECT_EQ(simOutputs().analogLevel, (std::array<std::uint8_t, 2>{250, 40}));
    // Removes the sequenceStep connection, so the fault does not reach later tests.
    QObject::disconnect(MainForm->Session, nullptr, MainForm, nullptr);
}

/* "Abbrechen" to the question about forced outputs keeps everything as it was: the window, the program,
   the device type, and the outputs forced. */
TEST_F(OutputTests, CancellingTheQuestionKeepsWindowProgramAndTypeWithTheOutputsForced)
{
    QStringList asked;
    // Every choice is answered Cancel, and each caption is recorded.
    setChoiceSink([&asked](const QString& caption, const QString&) {
        asked << caption;
        return Answer::Cancel;
    });
    start(1);
    press(MainForm->BtnSetFrq);
    testport::takeWrites();

    // Cancel on the menu's close keeps the window open.
    MainForm->Beenden1->trigger();
    EXPECT_TRUE(MainForm->isVisible()) << "the configuration window stays open";

    bool closed = false;
    QObject::connect(IntroForm, &TIntroForm::closed, [&closed] { closed = true; });
    IntroForm->show();
    // Cancel on the start window's close keeps the program running.
    IntroForm->windowHandle()->close();
    QTest::qWait(50);
    EXPECT_FALSE(closed) << "the program keeps running";
    EXPECT_TRUE(IntroForm->isVisible());

    const int before = IntroForm->CB_Gereateauswahl->currentIndex();
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(8));
    // Cancel on a type change puts the list back to the previous entry.
    IntroForm->CB_GereateauswahlChange();
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), before) << "the device type stays";

    // Three questions, one per attempt, and nothing was sent.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(sentRequests().empty()) << "nothing handed back";
    EXPECT_EQ(MainForm->document().forcedOutputs().setting(config::TestOutput::Relay), 100);
    EXPECT_EQ(simOutputs().relayFrequency, 100);
    // Removes the choice sink, whose lambda holds a reference to asked.
    setChoiceSink({});
}
