#include "ui/TKommunikationForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "i18n/WindowTexts.h"
#include "base/Translation.h"

TKommunikationForm::TKommunikationForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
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

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TKommunikationForm::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &TKommunikationForm::Button1Click);
    connect(ResendButton, &QPushButton::clicked, this, &TKommunikationForm::ResendButtonClick);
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

void TKommunikationForm::StartCommunication(const QString& text)
{
    IntroForm->Session->setInFlight(true);
    TickCount = 0;
    ProgressBar1->setValue(0);
    Timer1->start();
    Label1->setText(text);
    Log->clear();
    Log->hide();
    ResendButton->setEnabled(false);
}

void TKommunikationForm::FinishCommunication()
{
    Timer1->stop();
    ResendButton->setEnabled(false);
    close();
}

void TKommunikationForm::FailCommunication(const QString& text)
{
    Timer1->stop();
    ResendButton->setEnabled(true);
    if (!text.isEmpty()) {
        Log->show();
        Log->addLine(text);
    }
}

void TKommunikationForm::Timer1Timer()
{
    if (TickCount < kTicks) {
        ++TickCount;
        ProgressBar1->setValue(TickCount);
        return;
    }
    Label1->setText(rs(Rs::timeout));
    Timer1->stop();
    ResendButton->setEnabled(true);
}

void TKommunikationForm::ResendButtonClick() { IntroForm->ResendLastFrame(); }

void TKommunikationForm::Button1Click()
{
    IntroForm->Session->setInFlight(false);
    ResendButton->setEnabled(false);
    close();
}

void TKommunikationForm::closeEvent(QCloseEvent* event)
{
    /* However the window closes, sending must become possible again. */
    Timer1->stop();
    ResendButton->setEnabled(false);
    if (IntroForm)
        IntroForm->Session->setInFlight(false);
    QWidget::closeEvent(event);
}

void TKommunikationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    raise();
    activateWindow();
}
