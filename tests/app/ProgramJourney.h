#pragma once
// What the journeys through the real program share: the fixture that runs the program against a fresh
// simulated transmitter, and the few things a person looks at or does in every journey.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Journey.h"
#include "app/Program.h"
#include "sim/SimHidPort.h"
#include "support/ProgramWindows.h"
#include "ui/TIntroForm.h"
#include "ui/TKommunikationForm.h"

/// Each journey runs the whole program as its own instance, against a simulated transmitter of code 1.
class ProgramJourney : public ::testing::Test {
protected:
    explicit ProgramJourney(QByteArray instancePrefix = "konfig-journey-") : m_instancePrefix(std::move(instancePrefix)) {}

    void SetUp() override
    {
        qputenv("KONFIG_SIMULATOR", "1");
        qputenv("KONFIG_INSTANCE_KEY", m_instancePrefix + QByteArray::number(QCoreApplication::applicationPid()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    }
    void TearDown() override { qunsetenv("KONFIG_SIM_FAULTS"); }

    /// Runs the program until it ends; the journey starts once the start window is shown.
    int run(Journey& journey)
    {
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        const int rc = RunProgram(*app, [&journey] { journey.start(); }, &createdWindows());
        EXPECT_TRUE(journey.failures().isEmpty()) << journey.failures().join('\n').toStdString();
        EXPECT_TRUE(journey.finished()) << "the program ended after: " << journey.quitAfter().toStdString();
        EXPECT_EQ(journey.quitAfter(), journey.lastStep()) << "only closing the start window ends the program";
        return rc;
    }

    /// The journey's own runtime folder, where its instance listens.
    QTemporaryDir runtime;
    /// The journey's own data folder: the history, the loop-check records, the user's templates.
    QTemporaryDir data;

private:
    QByteArray m_instancePrefix;
};

inline bool shown(QWidget* w) { return w && w->isVisible(); }
/// No request is waiting for its reply.
inline bool idle() { return KommunikationForm && !KommunikationForm->isVisible(); }
inline bool connected() { return IntroForm && IntroForm->StatusBar1->panelText(0) == QStringLiteral("USB Verbunden"); }

/// A key pressed in a window where its keyboard focus is, as a person presses it; the window is brought
/// to the front first, as a person's click into it would.
inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            ADD_FAILURE() << "the window does not take the keyboard";
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
}

/* Presses the question's button with this caption (its mnemonic left out), as a person clicks it. */
inline void answerUnsavedQuestion(const QString& caption)
{
    if (QMessageBox* box = unsavedQuestionBox())
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
    ADD_FAILURE() << "no button " << caption.toStdString();
}
