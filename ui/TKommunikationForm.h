#pragma once
/// The small window that watches one request awaiting its reply: it pauses all other sending,
/// fills a bar over three seconds, reports a time-out or an error, and can send the frame again.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "base/Controls.h"

class TKommunikationForm : public QWidget {
    Q_OBJECT
public:
    explicit TKommunikationForm(QWidget* parent = nullptr);

    static constexpr int kTicks = 30;

    QLabel* Label1 = nullptr;
    TMemo* Log = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;      // "Schließen"
    QPushButton* ResendButton = nullptr; // "erneut senden"
    QTimer* Timer1 = nullptr;
    int TickCount = 0;

    void StartCommunication(const QString& text);
    void FinishCommunication();
    void FailCommunication(const QString& text);
    void Timer1Timer();
    void ResendButtonClick();
    void Button1Click();
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
