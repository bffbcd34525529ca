// Journeys through the real program with unsaved changes: the question "Änderungen speichern?" as a
// person meets it in its own message box, inside the program's main loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "ProgramJourney.h"
#include "app/Program.h"
#include "sim/SimHidPort.h"
#include "sim/SimTransmitter.h"
#include "support/ProgramWindows.h"
#include "document/ConfigUndo.h"
#include "ui/TIntroForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {

// Gives ProgramJourney its own prefix string for this suite.
class UnsavedJourneys : public ProgramJourney {
protected:
    UnsavedJourneys() : ProgramJourney("konfig-journey-unsaved-") {}
};

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

} // namespace

TEST_F(UnsavedJourneys, EditCloseCancelSaveCloseThenEditLesenVerwerfen)
{
    // The directory and the file path in it live until the end of the test, which the SaveDialog1
    // lambda relies on because it captures file by reference.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("konfig.zav"));
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("change a threshold, then close the configuration window", [] { return shown(MainForm); },
              [&file] {
                  // SaveDialog1 gets a callable that returns the temporary file path, so Speichern
                  // unter saves there without asking.
                  MainForm->SaveDialog1 = [&file] { return file; };
                  // The changed threshold is the unsaved change that makes closing the window ask
                  // the question.
                  MainForm->FloatSpinEdit_r_max->setValue(61.5);
                  closeLikeWindowManager(MainForm);
              })
        .then("the question comes: Abbrechen", [] { return unsavedQuestionBox() != nullptr; },
              [] { answerUnsavedQuestion(QStringLiteral("Abbrechen")); })
        .then("the window stays with its change, marked unsaved; Speichern unter (Ctrl+Shift+S)",
              [] {
                  // Abbrechen keeps the window open with its change, and the window stays marked
                  // as modified.
                  return !unsavedQuestionBox() && shown(MainForm) && MainForm->isWindowModified()
                         && MainForm->FloatSpinEdit_r_max->value() == 61.5;
              },
              [] {
                  MainForm->activateWindow();
                  // Triggering the action does what Ctrl+Shift+S does: it saves to the file
                  // SaveDialog1 returns.
                  MainForm->Speichernunter1->trigger();
              })
        .then("saved: close the configuration window without a question",
              [&file] { return QFile::exists(file) && !MainForm->isWindowModified(); },
              [] { closeLikeWindowManager(MainForm); })
        .then("closed; Start again", [] { return !shown(MainForm) && !unsavedQuestionBox(); },
              [] { click(IntroForm->BitBtn1); })
        .then("change a threshold, then Lesen", [] { return shown(MainForm) && MainForm->FloatSpinEdit_r_max->value() == 61.5; },
              [] {
                  // The reopened window still shows the saved 61.5; changing it to 33.0 makes a
                  // new unsaved change for Lesen to ask about.
                  MainForm->FloatSpinEdit_r_max->setValue(33.0);
                  click(MainForm->BtnLesen);
              })
        .then("Lesen asks first: Verwerfen", [] { return unsavedQuestionBox() != nullptr; },
              [] { answerUnsavedQuestion(QStringLiteral("Verwerfen")); })
        .then("the device's configuration is read and saved as it is; close the start window",
              [] {
                  // Verwerfen drops the 33.0; the value read from the simulated device is 100.0,
                  // and a freshly read window counts as unmodified.
                  return !unsavedQuestionBox() && idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0
                         && !MainForm->isWindowModified();
              },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}
