/*
 * A window that follows one request as the device session reports it. requestStarted shows the
 * window and resets it, and requestTick moves the progress bar. requestTimedOut puts the time-out
 * text in Label1 and enables resending. requestFailed shows the failure text in the hidden memo,
 * and requestFinished stops the timer and closes the window. However the window closes, closeEvent
 * ends the request at the session.
 */
#include "ui/TKommunikationForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "base/Texts.h"
#include "link/DeviceSession.h"
#include "ui/FrameCrc.h"
#include "i18n/WindowTexts.h"
#include "base/Translation.h"

TKommunikationForm::TKommunikationForm(DeviceSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_session(&session)
{
    setWindowTitle(QStringLiteral("Kommunikation"));
    resize(423, 247);
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Log = new TMemo(QString(), this);
    Log->hide();
    Label2 = new QLabel(QStringLiteral("Fortschritt"), this);
    ProgressBar1 = new QProgressBar(this);
    // The bar runs from 0 to kTicks (30), so each tick the session reports is used as the bar's
    // value unchanged.
    ProgressBar1->setRange(0, kTicks);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Panel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    Button1 = new QPushButton(QStringLiteral("Schließen"), Panel1);
    ResendButton = new QPushButton(QStringLiteral("erneut senden"), Panel1);
    ResendButton->setEnabled(false);
    buttons->addWidget(ResendButton);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    root->addWidget(Label1);
    root->addWidget(Log, 1);
    root->addStretch(0);
    root->addWidget(Label2);
    root->addWidget(Panel1);
    root->addWidget(ProgressBar1);

    // Timer1 points at the session's reply timer, so stopping it in FinishCommunication or
    // FailCommunication stops the session's own timer.
    Timer1 = m_session->replyTimer();
    connect(m_session, &DeviceSession::requestStarted, this, &TKommunikationForm::requestStarted);
    connect(m_session, &DeviceSession::requestTick, this, &TKommunikationForm::showTick);
    connect(m_session, &DeviceSession::requestTimedOut, this, &TKommunikationForm::timedOut);
    connect(m_session, &DeviceSession::requestFinished, this, &TKommunikationForm::FinishCommunication);
    connect(m_session, &DeviceSession::requestFailed, this,
            [this](const RequestFailure& failure) { FailCommunication(FailureText(failure)); });
    connect(Button1, &QPushButton::clicked, this, &TKommunikationForm::Button1Click);
    connect(ResendButton, &QPushButton::clicked, this, &TKommunikationForm::ResendButtonClick);
    // The window is centred on its screen's available area, but only when a screen is known.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    i18n::nameObjects({KONFIG_NAMED(Label1), KONFIG_NAMED(Log), KONFIG_NAMED(Label2), KONFIG_NAMED(ProgressBar1),
                       KONFIG_NAMED(Panel1), KONFIG_NAMED(Button1), KONFIG_NAMED(ResendButton)});
    RegisterWindowTexts(this, {Label1});
}

void TKommunikationForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QWidget::changeEvent(event);
}

void TKommunikationForm::RetranslateTexts()
{
    i18n::retranslateWindow(this);
    /* The text of the request under way, or the time-out, in the new language. */
    Label1->setText(followLanguage(Label1->text()));
}

void TKommunikationForm::StartCommunication(const QString& text) { m_session->beginRequest(text); }

/* Whoever starts a request, the window shows it. */
void TKommunikationForm::requestStarted(const QString& text)
{
    // Every start clears what a previous request left: ticks, bar, failure memo and resend button.
    show();
    TickCount = 0;
    ProgressBar1->setValue(0);
    Label1->setText(text);
    Log->clear();
    Log->hide();
    ResendButton->setEnabled(false);
}

void TKommunikationForm::FinishCommunication()
{
    Timer1->stop();
    ResendButton->setEnabled(false);
    // close() goes through closeEvent, which also ends the request at the session.
    close();
}

void TKommunikationForm::FailCommunication(const QString& text)
{
    Timer1->stop();
    ResendButton->setEnabled(true);
    // An empty text, as FailureText gives for a time-out or an unsent frame, leaves the memo
    // hidden; only resending is enabled.
    if (!text.isEmpty()) {
        Log->show();
        Log->addLine(text);
    }
}

QString TKommunikationForm::FailureText(const RequestFailure& failure)
{
    // Both checksum kinds give one text built from the expected and received checksums, and a
    // device error gives the version-conflict text. TimedOut and NotSent fall through to an empty
    // string.
    switch (failure.kind) {
    case RequestFailure::Kind::FrameChecksum:
    case RequestFailure::Kind::ConfigChecksum: return ChecksumErrorText(failure.expected, failure.received);
    case RequestFailure::Kind::DeviceError: return rs(Rs::versionskonflikt);
    case RequestFailure::Kind::TimedOut:
    case RequestFailure::Kind::NotSent: break;
    }
    return {};
}

void TKommunikationForm::Timer1Timer() { m_session->tick(); }

void TKommunikationForm::showTick(int tick)
{
    // With the range 0 to 30, tick 15 fills half the bar.
    TickCount = tick;
    ProgressBar1->setValue(tick);
}

void TKommunikationForm::timedOut()
{
    // RetranslateTexts later passes this text through followLanguage, so the time-out stays
    // readable after a language change.
    Label1->setText(rs(Rs::timeout));
    ResendButton->setEnabled(true);
}

void TKommunikationForm::ResendButtonClick() { m_session->resendLast(); }

void TKommunikationForm::Button1Click()
{
    m_session->endRequest();
    ResendButton->setEnabled(false);
    close();
}

void TKommunikationForm::closeEvent(QCloseEvent* event)
{
    /* However the window closes, sending must become possible again. */
    ResendButton->setEnabled(false);
    // Closing by the title bar's button ends the request here as well, so sending becomes possible
    // again.
    m_session->endRequest();
    QWidget::closeEvent(event);
}

void TKommunikationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Raised and activated on every show, so a new request's window comes to the front even while
    // another window has focus.
    raise();
    activateWindow();
}
