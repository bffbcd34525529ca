// The configuration window's output tests: forcing the analog outputs and the relay, handing them
// back to the measured value, and keeping in view what this program has left forced.
#include <QCloseEvent>
#include <algorithm>
#include <vector>
#include <QHBoxLayout>
#include <QTimer>

#include "base/Messages.h"
#include "document/ConfigUndo.h"
#include "base/Dialogs.h"
#include "base/NumberFormat.h"
#include "link/DeviceSession.h"
#include "base/Texts.h"
#include "ui/LoopCheckWindow.h"
#include "ui/ProgramLog.h"
#include "ui/TMainForm.h"

using config::TestOutput;

QString testOutputName(TestOutput o)
{
    switch (o) {
    case TestOutput::Analog1: return ms(Ms::analog1);
    case TestOutput::Analog2: return ms(Ms::analog2);
    case TestOutput::Relay: return ms(Ms::relay);
    }
    return {};
}

namespace {

/* "Analogausgang 1: Test 20 mA", "Relais: Test 100 Hz". */
QString forcedText(TestOutput o, int setting)
{
    const QString value = o == TestOutput::Relay ? QString::number(setting) + QStringLiteral(" Hz")
                                                 : formatGeneral(setting / 10.0) + QStringLiteral(" mA");
    return testOutputName(o) + QStringLiteral(": Test ") + value;
}

QStringList forcedTexts(const config::ForcedOutputs& forced)
{
    QStringList lines;
    for (TestOutput o : forced.forced())
        lines << forcedText(o, *forced.setting(o));
    return lines;
}

/* SendFrame drops a request while no device is connected or while another request waits for its reply. */
bool requestGoesOut(const DeviceSession& session) { return session.isConnected() && !session.inFlight(); }

void highlight(QPushButton* button, bool forced)
{
    if (button->property("forced").toBool() == forced)
        return;
    button->setProperty("forced", forced);
    button->setStyleSheet(forced ? QStringLiteral("QPushButton { background-color: rgb(255, 165, 0); font-weight: bold; }")
                                 : QString());
}

QPushButton* testButton(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

/* The relay frequency: arrows and wheel stay within what can be sent, while typed numbers stay as typed
   (a box limited to 3 .. 254 would quietly drop a keystroke and turn "300" into "30"); whatever is
   typed is checked when sent. */
class FrequencySpinBox : public QSpinBox {
public:
    FrequencySpinBox() { setRange(-99999, 99999); }

protected:
    void stepBy(int steps) override
    {
        setValue(std::clamp(value() + steps, config::kRelayFrequencyMin, config::kRelayFrequencyMax));
        selectAll();
    }

    StepEnabled stepEnabled() const override
    {
        StepEnabled e = StepNone;
        if (value() < config::kRelayFrequencyMax)
            e |= StepUpEnabled;
        if (value() > config::kRelayFrequencyMin)
            e |= StepDownEnabled;
        return e;
    }
};

void logLine(ProgramLog* log, const QString& line)
{
    if (log)
        log->line(LogChannel::Traffic, line);
}
} // namespace

/// Hands every forced output back to the measured value. The device session sends the requests one
/// after another, each once the previous one was acknowledged; this only says which outputs to hand back
/// and follows the session's signals. A request that ends without its acknowledgement (the progress
/// window closed, a failure given up on) gives up; what is still forced stays shown. After a failure or
/// time-out, "erneut senden" can still bring the acknowledgement, and the hand-back then goes on.
class OutputRelease : public QObject {
public:
    explicit OutputRelease(TMainForm* window) : QObject(window), m_window(window)
    {
        DeviceSession* session = m_window->Session;
        connect(session, &DeviceSession::sequenceStep, this, [this](int index) {
            if (m_sequenceRunning && index >= 0 && static_cast<std::size_t>(index) < m_outputs.size())
                m_awaiting = m_outputs[static_cast<std::size_t>(index)];
        });
        connect(session, &DeviceSession::sequenceFinished, this, [this] {
            if (!m_sequenceRunning)
                return;
            m_sequenceRunning = false;
            /* Go on from the event loop: whatever is still forced is handed back, or the hand-back ends. */
            QTimer::singleShot(0, this, [this] { next(); });
        });
        connect(session, &DeviceSession::sequenceStopped, this, [this](int, const RequestFailure& failure) {
            if (!m_sequenceRunning)
                return;
            m_sequenceRunning = false;
            if (failure.kind == RequestFailure::Kind::NotSent) {
                /* The line was taken or the device went away before the request went out. */
                m_awaiting.reset();
                QTimer::singleShot(0, this, [this] { next(); });
            }
            /* Failed or timed out: the request stays open in the progress window until it is resent and
               acknowledged, or given up. */
        });
        connect(session, &DeviceSession::inFlightChanged, this, [this](bool waiting) {
            if (waiting || !m_running)
                return;
            requestEnded();
        });
    }

    bool running() const { return m_running; }

    /// done runs (from the event loop) once nothing is forced any more.
    void start(std::function<void()> done)
    {
        if (m_running)
            return;
        m_running = true;
        m_done = std::move(done);
        next();
    }

    void stop()
    {
        const bool mine = m_sequenceRunning;
        m_running = false;
        m_sequenceRunning = false;
        m_outputs.clear();
        m_awaiting.reset();
        m_waitingForIdle = false;
        m_done = {};
        if (mine)
            m_window->Session->cancelSequence();
    }

    void acknowledged(const config::OutputEffect& effect)
    {
        if (!m_running || !m_awaiting || !effect.handsBack || effect.output != *m_awaiting)
            return;
        m_awaiting.reset();
        /* Within the sequence the session sends the next request itself; after a resend the rest follows. */
        if (!m_sequenceRunning)
            QTimer::singleShot(0, this, [this] { next(); });
    }

private:
    /// The request under way ended (answered, or given up by whoever watched it).
    void requestEnded()
    {
        if (m_awaiting) {
            logLine(m_window->Log, QStringLiteral("Ausgangstest: Rückgabe an den Messwert abgebrochen, noch im Test: ")
                    + forcedTexts(m_window->document().forcedOutputs()).join(QStringLiteral("; ")));
            stop();
        } else if (m_waitingForIdle) {
            m_waitingForIdle = false;
            QTimer::singleShot(0, this, [this] { next(); });
        }
    }

    void next()
    {
        if (!m_running || m_sequenceRunning)
            return;
        const auto forced = m_window->document().forcedOutputs().forced();
        if (forced.empty() || !m_window->Session->isConnected()) {
            /* Without a device nothing can be handed back, and its outputs can no longer be known. */
            auto done = std::move(m_done);
            stop();
            m_window->ForgetForcedOutputs();
            if (done)
                QTimer::singleShot(0, m_window, std::move(done));
            return;
        }
        if (m_window->Session->inFlight()) {
            /* Another request waits for its reply; go on once it has ended. */
            if (m_window->RequestShown && m_window->RequestShown()) {
                m_waitingForIdle = true;
            } else {
                logLine(m_window->Log, QStringLiteral("Ausgangstest: Senden ist angehalten, die Ausgänge bleiben im Test."));
                stop();
            }
            return;
        }
        std::vector<protocol::ParsedRequest> requests;
        for (TestOutput o : forced) {
            /* Every hand-back payload is one of the request table's. */
            const auto parsed = protocol::parseRequestPayload(config::measuredValueRequest(o).span());
            if (const auto* r = std::get_if<protocol::ParsedRequest>(&parsed))
                requests.push_back(*r);
        }
        m_outputs = forced;
        m_sequenceRunning = true;
        m_window->Session->runSequence(std::move(requests));
    }

    TMainForm* m_window;
    bool m_running = false;
    bool m_sequenceRunning = false;         ///< the session runs this hand-back's sequence
    std::vector<TestOutput> m_outputs;      ///< the outputs of the sequence, in its order
    std::optional<TestOutput> m_awaiting;   ///< handed back, not acknowledged yet
    bool m_waitingForIdle = false;
    std::function<void()> m_done;
};

QGroupBox* TMainForm::buildOutputTestGroup(int n)
{
    const bool first = n == 1;
    auto* box = new QGroupBox(QStringLiteral("Ausgangstest"));
    box->setObjectName(first ? QStringLiteral("GroupBoxAusgangstest") : QStringLiteral("GroupBoxAusgangstest2"));
    QPushButton* const buttons[] = {
        testButton(first ? "Btn0mA" : "Btn0mA2", QStringLiteral("0mA")),
        testButton(first ? "Btn4mA" : "Btn4mA2", QStringLiteral("4mA")),
        testButton(first ? "Btn10mA" : "Btn10mA2", QStringLiteral("10mA")),
        testButton(first ? "Btn20mA" : "Btn20mA2", QStringLiteral("20mA")),
        testButton(first ? "BtnMesswert" : "BtnMesswert4", QStringLiteral("Messwert")),
    };
    auto* row = new QHBoxLayout(box);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    QPushButton* loop = testButton(first ? "BtnSchleifenpruefung" : "BtnSchleifenpruefung2", ms(Ms::loopcheckbutton));
    row->addWidget(loop);
    (first ? BtnSchleifenpruefung : BtnSchleifenpruefung2) = loop;
    if (first) {
        GroupBoxAusgangstest = box, Btn0mA = buttons[0], Btn4mA = buttons[1], Btn10mA = buttons[2];
        Btn20mA = buttons[3], BtnMesswert = buttons[4];
    } else {
        GroupBoxAusgangstest2 = box, Btn0mA2 = buttons[0], Btn4mA2 = buttons[1], Btn10mA2 = buttons[2];
        Btn20mA2 = buttons[3], BtnMesswert4 = buttons[4];
    }
    return box;
}

void TMainForm::buildFrequencyTest()
{
    GroupBoxFrequenz->setObjectName(QStringLiteral("GroupBoxFrequenz"));
    BtnSetFrq = testButton("BtnSetFrq", QStringLiteral("Set Freq."));
    /* One byte on the wire, 255 meaning "measured value": only 3 .. 254 Hz can be sent. */
    SpinEditFreq = new FrequencySpinBox;
    SpinEditFreq->setObjectName(QStringLiteral("SpinEditFreq"));
    SpinEditFreq->setValue(100);
    BtnMesswert2 = testButton("BtnMesswert2", QStringLiteral("Messwert"));
    auto* row = new QHBoxLayout(GroupBoxFrequenz);
    row->addWidget(BtnSetFrq);
    row->addWidget(SpinEditFreq);
    row->addWidget(new QLabel(QStringLiteral("Hz")));
    row->addWidget(BtnMesswert2);
    row->addStretch(1);
    BtnSchleifenpruefungRelais = testButton("BtnSchleifenpruefungRelais", ms(Ms::loopcheckbutton));
    row->addWidget(BtnSchleifenpruefungRelais);
}

void TMainForm::connectOutputTests()
{
    const std::pair<QPushButton*, void (TMainForm::*)()> handlers[] = {
        {Btn0mA, &TMainForm::Btn0mAClick},         {Btn4mA, &TMainForm::Btn4mAClick},
        {Btn10mA, &TMainForm::Btn10mAClick},       {Btn20mA, &TMainForm::Btn20mAClick},
        {BtnMesswert, &TMainForm::BtnMesswertClick}, {Btn0mA2, &TMainForm::Btn0mA2Click},
        {Btn4mA2, &TMainForm::Btn4mA2Click},       {Btn10mA2, &TMainForm::Btn10mA2Click},
        {Btn20mA2, &TMainForm::Btn20mA2Click},     {BtnMesswert4, &TMainForm::BtnMesswert4Click},
        {BtnSetFrq, &TMainForm::BtnSetFrqClick},   {BtnMesswert2, &TMainForm::BtnMesswert2Click}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
    for (QPushButton* b : {BtnSchleifenpruefung, BtnSchleifenpruefung2, BtnSchleifenpruefungRelais})
        connect(b, &QPushButton::clicked, this, &TMainForm::OpenLoopCheck);

    LabelTestzustand = StatusBar1->addNote(QStringLiteral("LabelTestzustand"), QStringLiteral("rgb(192, 0, 0)"));
    m_release = new OutputRelease(this);

    LoopCheckActions actions{[this](const config::TestPayload& payload) { SendTestRequest(payload); },
                             [this] { HandBackForcedOutputs(); }};
    LoopCheck = new LoopCheckWindow(*m_document, *Session, std::move(actions), this);
    connect(LoopCheck, &LoopCheckWindow::checkEnded, m_document,
            [document = m_document](const config::LoopCheck& check) { document->keepLoopCheck(check); });
    /* A check's phase is before or after a configuration was written to this device: another device
       starts the records afresh. */
    connect(Session, &DeviceSession::connectionChanged, m_document, [document = m_document](bool connected) {
        if (connected)
            document->deviceConnected();
    });
    connect(m_document, &ConfigDocument::forcedOutputsChanged, this, &TMainForm::showForcedOutputs);
}

void TMainForm::OpenLoopCheck() { LoopCheck->prepare(); }

void TMainForm::HandBackForcedOutputs()
{
    if (!m_release->running())
        m_release->start({});
}

bool TMainForm::confirmEndingLoopCheck(std::function<void()> resume)
{
    if (!LoopCheck || !LoopCheck->running())
        return true;
    if (m_release->running())
        return false;
    if (!AskYesNo(ms(Ms::loopcheck), ms(Ms::looprunning)))
        return false;
    LoopCheck->cancelCheck(false);
    LoopCheck->hide();
    m_release->start(std::move(resume));
    return false;
}

void TMainForm::SendTestRequest(const config::TestPayload& payload)
{
    /* A forcing request counts once it went out: the device may act on it even if its reply gets lost. */
    const bool goesOut = requestGoesOut(*Session);
    const auto parsed = protocol::parseRequestPayload(payload.span());
    const auto* request = std::get_if<protocol::ParsedRequest>(&parsed);
    if (!request) {
        /* Every test payload is one of the table's; anything else would be a fault of this program. */
        qWarning("A test payload of no known request kind; nothing sent.");
        Session->beginRequest(rs(Rs::schreibetestparam));
        return;
    }
    if (const auto effect = config::outputEffect(payload.span()); effect && goesOut) {
        m_document->outputSent(*effect);
    }
    Session->request(request->kind, request->arguments);
}

void TMainForm::sendOutputTest(const config::TestPayload& payload) { SendTestRequest(payload); }

void TMainForm::Btn0mAClick() { sendOutputTest(config::analogOutputTest(1, config::kAnalogLevels[0])); }
void TMainForm::Btn4mAClick() { sendOutputTest(config::analogOutputTest(1, config::kAnalogLevels[1])); }
void TMainForm::Btn10mAClick() { sendOutputTest(config::analogOutputTest(1, config::kAnalogLevels[2])); }
void TMainForm::Btn20mAClick() { sendOutputTest(config::analogOutputTest(1, config::kAnalogLevels[3])); }
void TMainForm::BtnMesswertClick() { sendOutputTest(config::analogOutputTest(1, config::kAnalogMeasuredValue)); }
void TMainForm::Btn0mA2Click() { sendOutputTest(config::analogOutputTest(2, config::kAnalogLevels[0])); }
void TMainForm::Btn4mA2Click() { sendOutputTest(config::analogOutputTest(2, config::kAnalogLevels[1])); }
void TMainForm::Btn10mA2Click() { sendOutputTest(config::analogOutputTest(2, config::kAnalogLevels[2])); }
void TMainForm::Btn20mA2Click() { sendOutputTest(config::analogOutputTest(2, config::kAnalogLevels[3])); }
void TMainForm::BtnMesswert4Click() { sendOutputTest(config::analogOutputTest(2, config::kAnalogMeasuredValue)); }
void TMainForm::BtnMesswert2Click() { sendOutputTest(config::relayMeasuredValue()); }

void TMainForm::BtnSetFrqClick()
{
    /* The text is what the user sees; a value the box has not taken yet must not go out in its place. */
    bool ok = false;
    const long long hertz = programLocale().toLongLong(SpinEditFreq->cleanText().trimmed(), &ok);
    const auto payload = ok ? config::relayFrequencyTest(hertz) : std::nullopt;
    if (!payload) {
        ShowMessage(ms(Ms::frequency)
                        .arg(SpinEditFreq->text())
                        .arg(config::kRelayFrequencyMin)
                        .arg(config::kRelayFrequencyMax));
        return;
    }
    sendOutputTest(*payload);
}

void TMainForm::Button5Click() { emit cellConstantWindowRequested(); }

void TMainForm::Button7Click() { emit cableCompensationWindowRequested(); }

void TMainForm::showForcedOutputs()
{
    const auto levelButtons = [this](TestOutput o, std::initializer_list<QPushButton*> buttons) {
        const auto setting = m_document->forcedOutputs().setting(o);
        std::size_t i = 0;
        for (QPushButton* b : buttons)
            highlight(b, setting == config::kAnalogLevels[i++]);
    };
    levelButtons(TestOutput::Analog1, {Btn0mA, Btn4mA, Btn10mA, Btn20mA});
    levelButtons(TestOutput::Analog2, {Btn0mA2, Btn4mA2, Btn10mA2, Btn20mA2});
    highlight(BtnSetFrq, m_document->forcedOutputs().setting(TestOutput::Relay).has_value());
    const QStringList lines = forcedTexts(m_document->forcedOutputs());
    LabelTestzustand->setText(lines.join(QStringLiteral("; ")));
    LabelTestzustand->setVisible(!lines.isEmpty());
}

void TMainForm::OutputTestAcknowledged()
{
    /* Only one request waits at a time, so an acknowledgement answers the frame sent last. */
    const auto effect = config::outputEffectOfFrame(Session->lastFrame());
    if (!effect)
        return;
    /* The hand-back learns of it before the loop check window does. */
    m_release->acknowledged(*effect);
    m_document->acknowledgeOutput(*effect);
}

void TMainForm::ForgetForcedOutputs()
{
    m_release->stop();
    const config::ForcedOutputs forgotten = m_document->forgetForcedOutputs();
    if (forgotten.any())
        logLine(Log, QStringLiteral("Warnung: Verbindung getrennt. Ob diese Ausgänge noch im Test stehen, ist nicht mehr bekannt: ")
                + forcedTexts(forgotten).join(QStringLiteral("; ")));
}

Answer TMainForm::askHandBack()
{
    const config::ForcedOutputs& forced = m_document->forcedOutputs();
    if (!forced.any())
        return Answer::No;
    const QString question = ms(Ms::stillforced) + QStringLiteral("\n\n") + forcedTexts(forced).join(QLatin1Char('\n'))
                             + QStringLiteral("\n\n") + ms(Ms::handback);
    return AskYesNoCancel(ms(Ms::outputtest), question);
}

bool TMainForm::confirmLeavingForcedOutputs(std::function<void()> resume)
{
    /* While a hand-back is under way, only its end resumes what was asked for first. */
    if (m_release->running())
        return false;
    switch (askHandBack()) {
    case Answer::No:
        return true;
    case Answer::Cancel:
        return false;
    case Answer::Yes:
        break;
    }
    m_release->start(std::move(resume));
    return false;
}

void TMainForm::leavingDone(bool left)
{
    /* A leaving that waits for outputs to be handed back comes again and must not ask twice. */
    if (left || !m_release->running())
        m_discardAccepted = false;
}

bool TMainForm::ConfirmProgramClose(std::function<void()> closeAgain)
{
    if (!ConfirmUnsavedChanges())
        return false;
    if (!confirmEndingLoopCheck(closeAgain)) {
        leavingDone(false);
        return false;
    }
    const bool close = confirmLeavingForcedOutputs(std::move(closeAgain));
    leavingDone(close);
    return close;
}

bool TMainForm::ConfirmDeviceTypeChange(int newCode, std::function<void()> apply)
{
    if (m_release->running())
        return false;
    if (!ConfirmUnsavedChanges())
        return false;
    if (!confirmEndingLoopCheck(apply)) {
        leavingDone(false);
        return false;
    }
    switch (askHandBack()) {
    case Answer::No:
        leavingDone(true);
        return true;
    case Answer::Cancel:
        leavingDone(false);
        return false;
    case Answer::Yes:
        break;
    }
    /* The requests carry the selected device code, and only replies of that code are accepted. When the
       attached device already answers with the new code ("HW übernehmen"), the outputs are handed back
       right after the change; otherwise before it. */
    if (Session->reportedCode() == newCode) {
        QTimer::singleShot(0, this, [this] { m_release->start({}); });
        leavingDone(true);
        return true;
    }
    m_release->start(std::move(apply));
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!ConfirmUnsavedChanges()) {
        event->ignore();
        return;
    }
    if (!confirmEndingLoopCheck([this] { close(); })) {
        leavingDone(false);
        event->ignore();
        return;
    }
    if (!confirmLeavingForcedOutputs([this] { close(); })) {
        leavingDone(false);
        event->ignore();
        return;
    }
    /* "Verwerfen": the window shows the saved configuration again (the undone steps can be redone). */
    if (m_discardAccepted)
        m_document->undo().revertToSaved();
    leavingDone(true);
    QMainWindow::closeEvent(event);
}
