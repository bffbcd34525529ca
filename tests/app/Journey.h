#pragma once
// Drives the real program inside its main loop as a person does: each step waits until the program
// shows what a person would wait for, then acts (clicks, types, closes a window through the window
// system). The steps run from a timer, so they also run inside modal dialogs' own loops.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <ostream>
#include <vector>

/// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class Journey : public QObject {
public:
    struct Step {
        QString what;
        std::function<bool()> ready; ///< what a person waits to see before acting
        std::function<void()> act;
    };

    Journey& then(QString what, std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.push_back({std::move(what), std::move(ready), std::move(act)});
        return *this;
    }

    /// Starts stepping; call from the program's started hook.
    void start()
    {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_quitAfter.isEmpty())
                m_quitAfter = m_next > 0 ? m_steps[m_next - 1].what : QStringLiteral("(before the first step)");
        });
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }

    bool finished() const { return m_next == m_steps.size(); }
    /// The step after which the program ended (empty while it runs).
    QString quitAfter() const { return m_quitAfter; }
    QStringList failures() const { return m_failures; }
    QString lastStep() const { return m_steps.empty() ? QString() : m_steps.back().what; }

private:
    void tick()
    {
        if (finished() || m_actPending)
            return;
        const Step step = m_steps[m_next];
        if (!step.ready()) {
            if (m_clock.elapsed() > 10000) {
                m_failures << QStringLiteral("timed out waiting before: ") + step.what;
                m_timer.stop();
                closeEverything();
            }
            return;
        }
        /* Acted on from its own event, not from the timer: Qt fires no timer recursively, and an action may
           open a modal dialog whose own loop must keep running the next steps. */
        ++m_next;
        m_actPending = true;
        QTimer::singleShot(0, this, [this, act = step.act] {
            m_actPending = false;
            m_clock.restart();
            act();
        });
        if (finished())
            m_timer.stop();
    }

    void closeEverything()
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_actPending = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QString m_quitAfter;
    QStringList m_failures;
};

/// Closes a top-level window the way a window manager's close button does: through its QWindow.
/* The question about unsaved changes that leaving an edited configuration asks, while it is shown. */
inline QMessageBox* unsavedQuestionBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->windowTitle() == QString::fromUtf8("Änderungen speichern?") ? box : nullptr;
}
inline bool unsavedQuestion() { return unsavedQuestionBox() != nullptr; }
/* Its answer "Verwerfen": the edit may go. */
inline void discardChanges()
{
    if (QMessageBox* box = unsavedQuestionBox())
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Verwerfen"))
                b->click();
}

inline void closeLikeWindowManager(QWidget* w)
{
    if (QWindow* handle = w->window()->windowHandle())
        handle->close();
}
