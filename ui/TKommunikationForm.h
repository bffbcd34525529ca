#pragma once
/// The small window that watches one request awaiting its reply: it shows what the device session
/// tells of the request (its ticks over three seconds, its time-out, its failure, its end) and can
/// have the frame sent again.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "base/Controls.h"

class DeviceSession;
struct RequestFailure;

class TKommunikationForm : public QWidget {
    Q_OBJECT
public:
    explicit TKommunikationForm(DeviceSession& session, QWidget* parent = nullptr);

    static constexpr int kTicks = 30;

    QLabel* Label1 = nullptr;
    TMemo* Log = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;      // "Schließen"
    QPushButton* ResendButton = nullptr; // "erneut senden"
    QTimer* Timer1 = nullptr;   ///< the session's reply window
    int TickCount = 0;          ///< the ticks the session told

    /// Shows the window and has the session watch the request just sent.
    void StartCommunication(const QString& text);
    void FinishCommunication();
    void FailCommunication(const QString& text);
    void Timer1Timer();
    /// The words for a failed request.
    static QString FailureText(const RequestFailure& failure);
    void ResendButtonClick();
    void Button1Click();
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void requestStarted(const QString& text);
    void showTick(int tick);
    void timedOut();

    DeviceSession* m_session;
};
