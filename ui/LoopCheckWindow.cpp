// The loop check window: plan, forcing through the configuration window's test requests, readings,
// and the end of the check, whichever way it comes.
#include "ui/LoopCheckWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/NumberFormat.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "link/DeviceSession.h"
#include "document/ConfigDocument.h"

using config::LoopStepResult;
using config::TestOutput;

namespace {

// Relay steps carry frequencies in Hz, analog steps currents in mA; the unit, the decimals and the
// deviation text all branch on this.
bool isRelay(const config::LoopPlanStep& s) { return s.output == TestOutput::Relay; }
QString unitOf(const config::LoopPlanStep& s) { return isRelay(s) ? QStringLiteral("Hz") : QStringLiteral("mA"); }
QString valueText(const config::LoopPlanStep& s, double v)
{
    // Relay values get one decimal, currents three, so an analog step's 12 reads as "12.000 mA".
    return formatFixed(v, isRelay(s) ? 1 : 3) + QLatin1Char(' ') + unitOf(s);
}
QString deviationText(const config::LoopPlanStep& s, double v)
{
    // The deviation's unit differs from the value's for currents: a current step's deviation is
    // shown in percent, a relay step's stays in Hz.
    return isRelay(s) ? formatFixed(v, 1) + QStringLiteral(" Hz") : formatFixed(v, 3) + QStringLiteral(" %");
}

QString resultText(const config::LoopStep& s)
{
    // A step not checked shows its reason in parentheses when one was recorded; the empty text
    // after the switch covers a value outside the four cases.
    switch (s.result) {
    case LoopStepResult::Pass: return ms(Ms::looppass);
    case LoopStepResult::Fail: return ms(Ms::loopfail);
    case LoopStepResult::Skipped: return ms(Ms::loopskipped);
    case LoopStepResult::NotChecked:
        return s.reason.empty() ? ms(Ms::loopnotchecked)
                                : ms(Ms::loopnotchecked) + QStringLiteral(" (") + QString::fromStdString(s.reason) + QLatin1Char(')');
    }
    return {};
}

/* A hand-back's row: handed back, or why not. */
QString handBackText(const config::LoopStep& s)
{
    // A hand-back has only two outcomes here: Pass means handed back, every other result means it
    // was not.
    if (s.result == LoopStepResult::Pass)
        return ms(Ms::loophandedback);
    return s.reason.empty() ? ms(Ms::loopnothandedback)
                            : ms(Ms::loopnothandedback) + QStringLiteral(" (") + QString::fromStdString(s.reason) + QLatin1Char(')');
}

/* Local time with its offset from UTC: "2026-12-16T02:00:01+01:00". */
std::string now()
{
    // Re-expressing the local time with its current offset makes the ISO text carry that offset
    // instead of a bare local time.
    const QDateTime t = QDateTime::currentDateTime();
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

// The object name lets the window find the field by name; 120 pixels fits a single number.
QLineEdit* shortEdit(const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(120);
    return e;
}

QPushButton* button(const char* name)
{
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a focused button does not take Enter away from BtnAccept, the only
    // default button.
    b->setAutoDefault(false);
    return b;
}
} // namespace

LoopCheckWindow::LoopCheckWindow(ConfigDocument& document, DeviceSession& session, LoopCheckActions actions, QWidget* parent)
    : QDialog(parent, Qt::Window), m_document(document), m_session(session), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("LoopCheckWindow"));
    CheckAnalog1 = new QCheckBox;
    CheckAnalog1->setObjectName(QStringLiteral("CheckAnalog1"));
    CheckAnalog2 = new QCheckBox;
    CheckAnalog2->setObjectName(QStringLiteral("CheckAnalog2"));
    CheckRelay = new QCheckBox;
    CheckRelay->setObjectName(QStringLiteral("CheckRelay"));
    EditToleranceCurrent = shortEdit("EditToleranceCurrent");
    EditToleranceFrequency = shortEdit("EditToleranceFrequency");
    EditFrequencies = shortEdit("EditFrequencies");
    // The frequency list holds several values, so it may grow to twice the width of the other
    // fields.
    EditFrequencies->setMaximumWidth(240);
    BtnStart = button("BtnStart");

    LabelStep = new QLabel;
    LabelStep->setObjectName(QStringLiteral("LabelStep"));
    QFont bold = LabelStep->font();
    bold.setBold(true);
    LabelStep->setFont(bold);
    LabelState = new QLabel;
    LabelState->setObjectName(QStringLiteral("LabelState"));
    LabelState->setWordWrap(true);
    LabelMeasured = new QLabel;
    EditReading = shortEdit("EditReading");
    LabelUnit = new QLabel;
    BtnAccept = button("BtnAccept");
    BtnAccept->setDefault(true);
    LabelError = new QLabel;
    LabelError->setObjectName(QStringLiteral("LabelError"));
    LabelError->setWordWrap(true);
    LabelError->setStyleSheet(QStringLiteral("QLabel { color: rgb(192, 0, 0); }"));
    BtnBack = button("BtnBack");
    BtnRepeat = button("BtnRepeat");
    BtnSkip = button("BtnSkip");
    BtnCancel = button("BtnCancel");
    // Six columns, in the order showRow fills them: output, step, expected, measured, deviation,
    // result.
    TableSteps = new QTableWidget(0, 6);
    TableSteps->setObjectName(QStringLiteral("TableSteps"));
    TableSteps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableSteps->setSelectionMode(QAbstractItemView::NoSelection);
    TableSteps->setFocusPolicy(Qt::NoFocus);
    TableSteps->verticalHeader()->hide();
    TableSteps->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TableSteps->horizontalHeader()->setStretchLastSection(true);
    LabelResult = new QLabel;
    LabelResult->setObjectName(QStringLiteral("LabelResult"));
    LabelResult->setFont(bold);

    // retranslate and showState find this group by its object name to set its title and enable it.
    auto* setup = new QGroupBox;
    setup->setObjectName(QStringLiteral("GroupSetup"));
    auto* form = new QFormLayout;
    auto* outputs = new QHBoxLayout;
    outputs->addWidget(CheckAnalog1);
    outputs->addWidget(CheckAnalog2);
    outputs->addWidget(CheckRelay);
    outputs->addStretch(1);
    auto* setupLayout = new QVBoxLayout(setup);
    setupLayout->addLayout(outputs);
    // The form's labels start empty; retranslate sets them by row 0 to 2, so this order must match
    // its label list.
    form->addRow(new QLabel, EditToleranceCurrent);
    form->addRow(new QLabel, EditToleranceFrequency);
    form->addRow(new QLabel, EditFrequencies);
    setupLayout->addLayout(form);
    auto* startRow = new QHBoxLayout;
    startRow->addStretch(1);
    startRow->addWidget(BtnStart);
    setupLayout->addLayout(startRow);

    auto* reading = new QHBoxLayout;
    reading->addWidget(LabelMeasured);
    reading->addWidget(EditReading);
    reading->addWidget(LabelUnit);
    reading->addWidget(BtnAccept);
    reading->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnBack);
    buttons->addWidget(BtnRepeat);
    buttons->addWidget(BtnSkip);
    buttons->addStretch(1);
    buttons->addWidget(BtnCancel);

    auto* root = new QVBoxLayout(this);
    root->addWidget(setup);
    root->addWidget(LabelStep);
    root->addWidget(LabelState);
    root->addLayout(reading);
    root->addWidget(LabelError);
    // Stretch factor 1 gives the table all spare height.
    root->addWidget(TableSteps, 1);
    root->addWidget(LabelResult);
    root->addLayout(buttons);

    connect(BtnStart, &QPushButton::clicked, this, &LoopCheckWindow::start);
    connect(BtnAccept, &QPushButton::clicked, this, &LoopCheckWindow::acceptReading);
    connect(EditReading, &QLineEdit::returnPressed, this, &LoopCheckWindow::acceptReading);
    connect(BtnSkip, &QPushButton::clicked, this, &LoopCheckWindow::skip);
    connect(BtnBack, &QPushButton::clicked, this, &LoopCheckWindow::back);
    // Repeat forces the current step again, which also clears whatever was recorded for it.
    connect(BtnRepeat, &QPushButton::clicked, this, [this] {
        if (running())
            forceCurrent();
    });
    // Cancel hands the outputs back and hides without asking; only Esc and the close button go
    // through askToCancel.
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        cancelCheck();
        hide();
    });

    connect(&m_document, &ConfigDocument::outputAcknowledged, this, &LoopCheckWindow::acknowledged);
    // Failures count only while this window's force is outstanding; a device error is reported as
    // such and any other kind as a timeout.
    connect(&session, &DeviceSession::requestFailed, this, [this](const RequestFailure& f) {
        if (m_state == State::Forcing)
            requestEnded(f.kind == RequestFailure::Kind::DeviceError ? ms(Ms::looperror) : ms(Ms::looptimeout));
    });
    connect(&session, &DeviceSession::requestTimedOut, this, [this] {
        if (m_state == State::Forcing)
            requestEnded(ms(Ms::looptimeout));
    });
    // Only the end of a request matters; its start is ignored.
    connect(&session, &DeviceSession::inFlightChanged, this, [this](bool waiting) {
        if (waiting)
            return;
        /* The acknowledgement reaches this window after the request's end: look again from the event loop. */
        QTimer::singleShot(0, this, [this] {
            // Waiting means a foreign request held the line, so force now; Forcing with nothing in
            // flight means the request ended without an acknowledgement moving the check on.
            if (m_state == State::Waiting)
                forceCurrent();
            else if (m_state == State::Forcing && !m_session.inFlight())
                requestEnded(ms(Ms::loopnoack));
        });
    });
    connect(&session, &DeviceSession::connectionChanged, this, [this](bool connected) {
        if (connected || !running())
            return;
        /* Nothing more can be forced; the configuration window forgets what it had forced. */
        notChecked(ms(Ms::loopgone));
        // Not complete, and no hand-back is asked for, since no request can reach the device.
        finish(false, false);
    });

    // Each field falls back to its default when nothing was saved for it.
    const settings::LoopCheckSettings saved = settings::loopCheck();
    EditToleranceCurrent->setText(saved.currentTolerance.isEmpty() ? formatGeneral(config::kDefaultCurrentTolerance)
                                                                   : saved.currentTolerance);
    EditToleranceFrequency->setText(saved.frequencyTolerance.isEmpty()
                                        ? formatGeneral(config::kDefaultFrequencyTolerance)
                                        : saved.frequencyTolerance);
    EditFrequencies->setText(saved.frequencies.isEmpty()
                                 ? QString::fromStdString(config::frequencyListText(config::kDefaultRelayFrequencies))
                                 : saved.frequencies);
    // retranslate ends in showState, so the buttons start out enabled for the Setup state.
    retranslate();
    resize(640, 520);
}

void LoopCheckWindow::retranslate()
{
    // Also called after every state change that must refresh labels, since it ends with showState.
    setWindowTitle(ms(Ms::loopcheck));
    CheckAnalog1->setText(ms(Ms::analog1));
    CheckAnalog2->setText(ms(Ms::analog2));
    CheckRelay->setText(ms(Ms::relay));
    CheckRelay->setToolTip(ms(Ms::looprelayonly));
    if (auto* setup = findChild<QGroupBox*>(QStringLiteral("GroupSetup")))
        setup->setTitle(ms(Ms::loopoutputs));
    // The window has a single form layout, so the first one found is the setup form.
    if (auto* form = findChild<QFormLayout*>()) {
        const Ms labels[] = {Ms::looptolcurrent, Ms::looptolfrequency, Ms::loopfrequencies};
        for (int row = 0; row < 3; ++row)
            if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
                label->setText(ms(labels[row]));
    }
    BtnStart->setText(ms(Ms::loopstart));
    LabelMeasured->setText(ms(Ms::loopmeasured));
    BtnAccept->setText(ms(Ms::loopaccept));
    BtnBack->setText(ms(Ms::loopback));
    BtnRepeat->setText(ms(Ms::looprepeat));
    BtnSkip->setText(ms(Ms::loopskip));
    TableSteps->setHorizontalHeaderLabels({ms(Ms::loopcoloutput), ms(Ms::loopcolstep), ms(Ms::loopcolexpected),
                                           ms(Ms::loopcolmeasured), ms(Ms::loopcoldeviation), ms(Ms::loopcolresult)});
    showState();
}

void LoopCheckWindow::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed; all texts are reset then.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void LoopCheckWindow::prepare()
{
    // A running check is only brought to the front; nothing is reset.
    if (running()) {
        show();
        raise();
        activateWindow();
        return;
    }
    /* The outputs of the selected type's sheets; the relay only while it puts out pulses. */
    const config::ConfigModel& model = m_document.model();
    const bool analog1 = model.sheetVisible(config::sheet::kAnalog1);
    const bool analog2 = model.sheetVisible(config::sheet::kAnalog2);
    const bool relay = model.sheetVisible(config::sheet::kRelay) && model.value(config::ids::kRelayFunction) == 1;
    const std::pair<QCheckBox*, bool> boxes[] = {{CheckAnalog1, analog1}, {CheckAnalog2, analog2}, {CheckRelay, relay}};
    // Each box shows only for an output the device has and starts checked; start reads only
    // visible boxes, so a hidden box left checked from earlier is not used.
    for (const auto& [box, shown] : boxes) {
        box->setVisible(shown);
        box->setChecked(shown);
    }
    // Tolerance and frequency fields are enabled only for outputs that can be checked.
    EditToleranceCurrent->setEnabled(analog1 || analog2);
    EditToleranceFrequency->setEnabled(relay);
    EditFrequencies->setEnabled(relay);
    // The plan, results, index and table are cleared; the start time is replaced only by start.
    m_state = State::Setup;
    m_plan.clear();
    m_steps.clear();
    m_index = 0;
    TableSteps->setRowCount(0);
    LabelError->clear();
    LabelResult->clear();
    retranslate();
    show();
    raise();
    activateWindow();
    BtnStart->setFocus();
}

bool LoopCheckWindow::readTolerances(double& current, double& frequency)
{
    // Both tolerances are parsed even if one output is absent, so a bad text in a disabled field
    // still blocks the check.
    const auto cur = config::parseTolerance(EditToleranceCurrent->text().toStdString());
    const auto freq = config::parseTolerance(EditToleranceFrequency->text().toStdString());
    if (!cur || !freq) {
        // The message names the current tolerance when both are bad; the outputs are left
        // unchanged on failure.
        LabelError->setText(ms(Ms::loopbadtolerance).arg(!cur ? EditToleranceCurrent->text() : EditToleranceFrequency->text()));
        return false;
    }
    current = *cur;
    frequency = *freq;
    return true;
}

void LoopCheckWindow::rememberSettings()
{
    // The trimmed texts are stored, not the parsed numbers, so the fields come back as typed.
    settings::setLoopCheck({EditToleranceCurrent->text().trimmed(), EditToleranceFrequency->text().trimmed(),
                            EditFrequencies->text().trimmed()});
}

void LoopCheckWindow::start()
{
    // Start is ignored while a check runs, e.g. if the button is reached while the group is
    // disabled.
    if (running())
        return;
    LabelError->clear();
    double current = 0, frequency = 0;
    if (!readTolerances(current, frequency))
        return;
    std::vector<config::LoopOutput> outputs;
    // Reads the output's signal item as an index; an index with no known signal falls back to 4 to
    // 20 mA.
    const auto signal = [this](config::ItemId id) {
        const int index = static_cast<int>(m_document.model().value(id));
        return config::analogSignalOfIndex(index).value_or(config::AnalogSignal::From4To20);
    };
    // isVisibleTo asks whether the box is shown inside this window, which holds even while the
    // window itself is hidden.
    if (CheckAnalog1->isVisibleTo(this) && CheckAnalog1->isChecked())
        outputs.push_back({TestOutput::Analog1, signal(config::ids::kAnalog1Out), {}});
    if (CheckAnalog2->isVisibleTo(this) && CheckAnalog2->isChecked())
        outputs.push_back({TestOutput::Analog2, signal(config::ids::kAnalog2Out), {}});
    if (CheckRelay->isVisibleTo(this) && CheckRelay->isChecked()) {
        // The frequency list is parsed only when the relay is chosen; the message on failure gives
        // the allowed minimum and maximum.
        const auto list = config::parseFrequencyList(EditFrequencies->text().toStdString());
        if (!list) {
            LabelError->setText(ms(Ms::loopbadfrequencies)
                                    .arg(EditFrequencies->text())
                                    .arg(config::kRelayFrequencyMin)
                                    .arg(config::kRelayFrequencyMax));
            return;
        }
        // The relay's steps come from the frequency list; the signal given is only a filler.
        outputs.push_back({TestOutput::Relay, config::AnalogSignal::From4To20, *list});
    }
    // Checks run in this order, so a bad tolerance is reported before a bad frequency list, a
    // missing output and a missing device.
    if (outputs.empty()) {
        LabelError->setText(ms(Ms::loopnooutput));
        return;
    }
    if (!m_session.isConnected()) {
        LabelError->setText(ms(Ms::loopnodevice));
        return;
    }
    // Settings are saved only once every check passed.
    rememberSettings();
    m_plan = config::loopCheckPlan(outputs);
    // One slot per plan step; an empty slot means the step has not ended, which record() counts.
    m_steps.assign(m_plan.size(), std::nullopt);
    m_index = 0;
    m_started = QString::fromStdString(now());
    TableSteps->setRowCount(static_cast<int>(m_plan.size()));
    // Every row is shown up front with its expected value and no result.
    for (std::size_t i = 0; i < m_plan.size(); ++i)
        showRow(i);
    LabelResult->clear();
    forceCurrent();
}

void LoopCheckWindow::forceCurrent()
{
    // Past the last step the check is complete and the outputs are handed back.
    if (m_index >= m_plan.size()) {
        finish(true, true);
        return;
    }
    // Clearing the slot makes a repeated or revisited step count as not ended until it ends again.
    m_steps[m_index].reset();
    showRow(m_index);
    EditReading->clear();
    // When another request is in flight the step waits; the inFlightChanged handler calls
    // forceCurrent again once that request ends.
    if (m_session.inFlight()) {
        /* Another request (or a failed one still shown) holds the line; force once it has ended. */
        m_state = State::Waiting;
        showState();
        return;
    }
    m_state = State::Forcing;
    showState();
    // The outcome arrives by acknowledged, requestFailed, requestTimedOut, or inFlightChanged with
    // no acknowledgement.
    m_actions.sendTest(m_plan[m_index].payload);
}

void LoopCheckWindow::acknowledged(const config::OutputEffect& effect)
{
    /* A hand-back left unconfirmed may still be confirmed by "erneut senden" in the progress window. */
    if ((m_state != State::Forcing && m_state != State::HandBackStuck) || m_index >= m_plan.size())
        return;
    // Only an acknowledgement whose effect equals the current payload's effect moves the check on;
    // a payload without an effect is never matched.
    const auto wanted = config::outputEffect(m_plan[m_index].payload.span());
    if (!wanted || effect != *wanted)
        return;
    // A confirmed hand-back, including one that was stuck, is recorded and the check moves on.
    if (atHandBack()) {
        handedBack();
        return;
    }
    // The level is forced; the technician now types what the meter shows.
    m_state = State::Reading;
    LabelError->clear();
    showState();
    /* The progress window closes after the acknowledgement: take the keyboard back once it is gone. */
    QTimer::singleShot(0, this, [this] {
        if (m_state != State::Reading || !isVisible())
            return;
        activateWindow();
        EditReading->setFocus();
    });
}

// The step is recorded as not checked with the reason before deciding where to go.
void LoopCheckWindow::requestEnded(const QString& reason)
{
    notChecked(reason);
    if (atHandBack()) {
        /* The output may still be forced: the next one is not forced until this one is back. */
        m_state = State::HandBackStuck;
        showState();
        return;
    }
    // A failed measuring step is left behind and the next one forced.
    advance();
}

void LoopCheckWindow::handedBack()
{
    const config::LoopPlanStep& p = m_plan[m_index];
    // A hand-back has no measured value; Pass is what handBackText shows as handed back.
    m_steps[m_index] = config::LoopStep{p.output, p.step, p.expected, {}, 0, LoopStepResult::Pass, 0, now(), {}};
    showRow(m_index);
    LabelError->clear();
    /* The acknowledgement arrives while its request ends: force the next level from the event loop. */
    ++m_index;
    // The last hand-back ends the check as complete; finish still sends the hand-back action.
    if (m_index >= m_plan.size()) {
        finish(true, true);
        return;
    }
    m_state = State::Waiting;
    showState();
    // If the inFlightChanged handler forces first, the state is Forcing by now and this does
    // nothing, so the level is forced only once.
    QTimer::singleShot(0, this, [this] {
        if (m_state == State::Waiting)
            forceCurrent();
    });
}

void LoopCheckWindow::notChecked(const QString& reason)
{
    // Overwrites the current step's slot, so a step repeated after a failure keeps only its newest
    // outcome.
    const config::LoopPlanStep& p = m_plan[m_index];
    m_steps[m_index] = config::LoopStep{p.output, p.step, p.expected, {}, 0, LoopStepResult::NotChecked, 0, now(),
                                        reason.toStdString()};
    showRow(m_index);
}

void LoopCheckWindow::acceptReading()
{
    // Both Enter and the button land here; outside Reading they do nothing.
    if (m_state != State::Reading)
        return;
    const config::LoopPlanStep& p = m_plan[m_index];
    const QString text = EditReading->text();
    // The relay flag chooses Hz or mA rules for the parse and its upper limit.
    const config::ReadingResult r = config::parseReading(text.toStdString(), isRelay(p));
    if (!r.value) {
        // A text that is not a number and one out of range get different messages; the latter
        // names the maximum with its unit.
        LabelError->setText(r.error == config::ReadingError::NotANumber
                                ? ms(Ms::loopnotanumber).arg(text.trimmed())
                                : ms(Ms::loopoutofrange)
                                      .arg(text.trimmed(), isRelay(p) ? QString::number(config::kRelayFrequencyMax) + QStringLiteral(" Hz")
                                                                      : formatGeneral(config::kMaxCurrentReading) + QStringLiteral(" mA")));
        // The refused text is selected so the next typing replaces it.
        EditReading->selectAll();
        EditReading->setFocus();
        return;
    }
    double current = 0, frequency = 0;
    if (!readTolerances(current, frequency))
        return;
    rememberSettings();
    LabelError->clear();
    // The tolerance matching the step is used: frequency for relay steps, current for analog ones.
    m_steps[m_index] = config::judgedStep(p, *r.value, isRelay(p) ? frequency : current, now());
    showRow(m_index);
    advance();
}

void LoopCheckWindow::skip()
{
    // A hand-back cannot be skipped: the output must go back to its measured value first.
    if (!running() || atHandBack())
        return;
    const config::LoopPlanStep& p = m_plan[m_index];
    m_steps[m_index] = config::LoopStep{p.output, p.step, p.expected, {}, 0, LoopStepResult::Skipped, 0, now(), {}};
    showRow(m_index);
    advance();
}

void LoopCheckWindow::back()
{
    /* An output handed back is done: going back stays within the output under check. */
    if (!running() || m_index == 0 || atHandBack() || m_plan[m_index - 1].handBack)
        return;
    // The previous step is forced again; forceCurrent clears its earlier result.
    --m_index;
    LabelError->clear();
    forceCurrent();
}

void LoopCheckWindow::advance()
{
    // The next step is forced, or the check ends if this was the last.
    ++m_index;
    forceCurrent();
}

void LoopCheckWindow::cancelCheck(bool handBack)
{
    // Cancelling a check that is not running does nothing, so it may be called freely.
    if (!running())
        return;
    finish(false, handBack);
}

config::LoopCheck LoopCheckWindow::record(bool complete) const
{
    config::LoopCheck check;
    check.started = m_started.toStdString();
    std::size_t ended = 0;
    // Hand-back steps go to the hand-back list and all others to the steps, in plan order.
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const auto& s = m_steps[i];
        if (!s)
            continue;
        ++ended;
        if (m_plan[i].handBack)
            check.handBacks.push_back({s->output, s->result == LoopStepResult::Pass, s->time, s->reason});
        else
            check.steps.push_back(*s);
    }
    // Complete only if asked and every slot ended: a plan of 8 with 7 ended gives false even when
    // finish passes true.
    check.complete = complete && ended == m_plan.size();
    return check;
}

void LoopCheckWindow::finish(bool complete, bool handBack)
{
    // Set first, so running() is false and the session handlers ignore what follows.
    m_state = State::Ended;
    config::LoopCheck check = record(complete);
    // The finish time is set only when a measuring or skipped step ended.
    if (!check.steps.empty())
        check.finished = now();
    // Keeps the index no greater than the plan's size for showState's comparisons.
    m_index = std::min(m_index, m_plan.size());
    if (handBack)
        m_actions.handBack();
    /* Ready for the next check: the settings open, nothing left in the field. */
    EditReading->clear();
    // retranslate runs showState, which reopens the setup, sets the Close text and shows the
    // overall result.
    retranslate();
    if (isVisible())
        BtnStart->setFocus();
    // A check whose only ended steps were hand-backs is not reported.
    if (!check.steps.empty())
        emit checkEnded(check);
}

void LoopCheckWindow::showRow(std::size_t index)
{
    const config::LoopPlanStep& p = m_plan[index];
    const auto& s = m_steps[index];
    // A step that has not ended shows no result; hand-backs and measuring steps use different
    // texts.
    const QString result = !s ? QString() : p.handBack ? handBackText(*s) : resultText(*s);
    const QString cells[] = {testOutputName(p.output),
                             p.handBack ? QString() : QString::number(p.step),
                             p.handBack ? ms(Ms::loopmeasuredvalue) : valueText(p, p.expected),
                             s && s->measured ? valueText(p, *s->measured) : QString(),
                             s && s->measured ? deviationText(p, s->deviation) : QString(),
                             result};
    const int row = static_cast<int>(index);
    for (int c = 0; c < 6; ++c) {
        // Each cell gets a new item, which the table takes over in place of the old one.
        auto* item = new QTableWidgetItem(cells[c]);
        // Only Pass and Fail are colored, green and red; other results keep the default color.
        if (c == 5 && s && (s->result == LoopStepResult::Pass || s->result == LoopStepResult::Fail))
            item->setForeground(s->result == LoopStepResult::Pass ? QColor(0, 128, 0) : QColor(192, 0, 0));
        TableSteps->setItem(row, c, item);
    }
}

void LoopCheckWindow::showState()
{
    /* After a check the settings and "Start" are open for the next one. */
    const bool setup = m_state == State::Setup || m_state == State::Ended;
    if (auto* group = findChild<QGroupBox*>(QStringLiteral("GroupSetup")))
        group->setEnabled(setup);
    const bool reading = m_state == State::Reading;
    const bool handBack = running() && atHandBack();
    EditReading->setEnabled(reading);
    BtnAccept->setEnabled(reading);
    // Mirrors the rules in back(), so the button is enabled exactly when back() would act.
    BtnBack->setEnabled(running() && m_index > 0 && m_index < m_plan.size() && !handBack && !m_plan[m_index - 1].handBack);
    BtnRepeat->setEnabled(running());
    BtnSkip->setEnabled(running() && !handBack);
    BtnCancel->setText(m_state == State::Ended ? ms(Ms::close) : ms(Ms::loopcancel));
    // With no current step the step texts are cleared; after the end the overall verdict is shown.
    if (!running() || m_index >= m_plan.size()) {
        LabelStep->clear();
        LabelState->clear();
        LabelUnit->clear();
        if (m_state == State::Ended) {
            // record(true) marks the check complete only when every step ended, so a check
            // cancelled after its last step still counts as complete here.
            const config::LoopOverall overall = config::overallResult(record(true));
            LabelResult->setText(ms(Ms::loopended).arg(overall == config::LoopOverall::Pass   ? ms(Ms::looppass)
                                                       : overall == config::LoopOverall::Fail ? ms(Ms::loopfail)
                                                                                              : ms(Ms::loopincomplete)));
        }
        return;
    }
    const config::LoopPlanStep& p = m_plan[m_index];
    // For a hand-back the state line reads waiting, handing back, or failed for HandBackStuck.
    if (p.handBack) {
        LabelStep->setText(ms(Ms::loophandback).arg(testOutputName(p.output)));
        LabelUnit->clear();
        LabelState->setText(m_state == State::Waiting   ? ms(Ms::loopwaiting)
                            : m_state == State::Forcing ? ms(Ms::loophandingback)
                                                        : ms(Ms::loophandbackfailed));
        return;
    }
    // The arguments are output, step number, the number of measuring steps for that output, and
    // the expected value, e.g. step 2 of 5 for an analog output with five levels.
    LabelStep->setText(ms(Ms::loopstep).arg(testOutputName(p.output)).arg(p.step)
                           .arg(std::count_if(m_plan.begin(), m_plan.end(),
                                              [&p](const auto& q) { return q.output == p.output && !q.handBack; }))
                           .arg(valueText(p, p.expected)));
    LabelUnit->setText(unitOf(p));
    // Any state besides waiting and forcing asks for the reading.
    LabelState->setText(m_state == State::Waiting   ? ms(Ms::loopwaiting)
                        : m_state == State::Forcing ? ms(Ms::loopforcing)
                                                    : ms(Ms::loopread));
}

bool LoopCheckWindow::askToCancel()
{
    /* Leaving by Esc or the window's close button ends a running check only when the technician says so. */
    if (!running())
        return true;
    // A No answer keeps the check running and returns focus to the reading field if it is enabled.
    if (!AskYesNo(ms(Ms::loopcheck), ms(Ms::loopcancelask))) {
        /* Back to where the check stands, the field ready for the reading. */
        activateWindow();
        if (EditReading->isEnabled())
            EditReading->setFocus();
        return false;
    }
    // A Yes cancels the check and hands the outputs back before the window may close.
    cancelCheck();
    return true;
}

void LoopCheckWindow::reject()
{
    // Esc arrives here; the dialog closes only if askToCancel agrees.
    if (askToCancel())
        QDialog::reject();
}

void LoopCheckWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while the check goes on.
    if (!askToCancel()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
