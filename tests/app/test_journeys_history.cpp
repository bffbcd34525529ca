// Journeys through the real program for the configuration history ("Verlauf…") and the compare window
// ("Vergleichen…"): started from the configuration window's file menu with the keyboard, used, and
// closed again, with the simulated transmitter. The history lies in the test's own data folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "ProgramJourney.h"
#include "app/Program.h"
#include "document/ConfigDocument.h"
#include "sim/SimHidPort.h"
#include "support/ProgramWindows.h"
#include "ui/CompareWindow.h"
#include "ui/HistoryStore.h"
#include "ui/HistoryWindow.h"
#include "ui/TIntroForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {

// Fixture for the history and compare journeys. The prefix is all that it adds to the base
// fixture.
class HistoryJourneys : public ProgramJourney {
protected:
    HistoryJourneys() : ProgramJourney("konfig-history-journey-") {}
};

HistoryWindow* historyWindow() { return createdWindows().historyWindow; }
CompareWindow* compareWindow() { return createdWindows().compare; }
// Returns null when no popup is open, or when the popup is not a QMenu.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

/* Alt+D, then the menu entry's mnemonic. */
void menuEntry(Qt::Key mnemonic)
{
    press(MainForm, Qt::Key_D, Qt::AltModifier);
    // Deferred by a zero-delay timer so the mnemonic reaches the menu once it is the active popup;
    // with no menu open, nothing is pressed.
    QTimer::singleShot(0, [mnemonic] {
        if (QMenu* menu = openMenu())
            QTest::keyClick(menu, mnemonic);
    });
}

// Returns -1 while no history window exists, so a wait for a row count stays false until the
// window is created.
int historyRows() { return historyWindow() ? historyWindow()->List->topLevelItemCount() : -1; }
QString historyCell(int row, int column)
{
    const QTreeWidgetItem* item = historyWindow()->List->topLevelItem(row);
    // A row beyond the list's end gives an empty string rather than a null dereference.
    return item ? item->text(column) : QString();
}

} // namespace

TEST_F(HistoryJourneys, ReadWriteThenVerlaufListsBothAndOpensTheReadOne)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("change a threshold, Alt+L reads", [] { return shown(MainForm); },
              [] {
                  // Changing the value before reading makes "Lesen" ask about the unsaved change,
                  // which the next step answers.
                  MainForm->FloatSpinEdit_r_max->setValue(77.0);
                  press(MainForm, Qt::Key_L, Qt::AltModifier);
              })
        .then("Lesen asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("the device's value is shown; change it, Alt+S writes", [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] {
                  // Writing 42.5 and then waiting for two history entries shows that both the read
                  // and the write were recorded.
                  MainForm->FloatSpinEdit_r_max->setValue(42.5);
                  press(MainForm, Qt::Key_S, Qt::AltModifier);
              })
        .then("change it again; Datei, Verlauf…", [] { return idle() && createdWindows().history->entries().size() == 2; },
              [] {
                  // The value is changed again so that opening a history entry has an unsaved
                  // change to ask about.
                  MainForm->FloatSpinEdit_r_max->setValue(60.0);
                  menuEntry(Qt::Key_V);
              })
        .then("the written entry on top, the read one below; Down, Enter opens it",
              [] {
                  // Entries are listed newest first. Column 2 holds the direction and column 0 the
                  // text checked here.
                  return shown(historyWindow()) && historyRows() == 2 && historyCell(0, 2) == QStringLiteral("geschrieben")
                         && historyCell(1, 2) == QStringLiteral("gelesen") && historyCell(1, 0) == QStringLiteral("KRT-LED");
              },
              [] {
                  historyWindow()->List->setFocus();
                  // Down moves from the top row to the read entry, which holds the transmitter's
                  // 100.0.
                  press(historyWindow(), Qt::Key_Down);
                  press(historyWindow(), Qt::Key_Return);
              })
        .then("opening it asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("the read configuration is in the window; Escape closes the history",
              [] { return MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] { press(historyWindow(), Qt::Key_Escape); })
        .then("close the configuration window", [] { return !shown(historyWindow()) && shown(MainForm); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(HistoryJourneys, VergleichenShowsTheDifferenceAndTakesItOver)
{
    // Returns the first row whose column-1 caption matches, skipping empty cells, or -1 when no
    // row matches.
    const auto rowOf = [](const QString& caption) {
        QTableWidget* t = compareWindow()->Table;
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1) && t->item(r, 1)->text() == caption)
                return r;
        return -1;
    };
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("change a threshold, Alt+L reads", [] { return shown(MainForm); },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(77.0);
                  press(MainForm, Qt::Key_L, Qt::AltModifier);
              })
        .then("Lesen asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("the device's value is shown; change it; Datei, Vergleichen…", [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] {
                  // Only this threshold differs from the device's 100.0 once it is read, so
                  // filtering later leaves one row.
                  MainForm->FloatSpinEdit_r_max->setValue(42.5);
                  menuEntry(Qt::Key_G);
              })
        .then("Alt+N: only the changed threshold is left",
              [] { return shown(compareWindow()) && compareWindow()->Table->rowCount() == 26; },
              [] { press(compareWindow(), Qt::Key_N, Qt::AltModifier); })
        .then("choose it, take it over from the device with Alt+B",
              [] {
                  QTableWidget* t = compareWindow()->Table;
                  // Column 3 holds the window's value and column 4 the device's, both written with
                  // a decimal comma.
                  return t->rowCount() == 1 && t->item(0, 1)->text() == QStringLiteral("rot bis")
                         && t->item(0, 3)->text() == QStringLiteral("42,5") && t->item(0, 4)->text() == QStringLiteral("100,0");
              },
              [] {
                  compareWindow()->Table->setFocus();
                  compareWindow()->Table->selectRow(0);
                  // Index 0 of the take-over source is used as "from the device", as this step's
                  // name says.
                  compareWindow()->TakeOverSource->setCurrentIndex(0);
                  press(compareWindow(), Qt::Key_B, Qt::AltModifier);
              })
        .then("no difference left; Alt+N shows every row again",
              [] { return compareWindow()->Table->rowCount() == 0 && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] { press(compareWindow(), Qt::Key_N, Qt::AltModifier); })
        .then("Escape closes the compare window",
              [rowOf] { return compareWindow()->Table->rowCount() == 26 && rowOf(QStringLiteral("rot bis")) >= 0; },
              [] { press(compareWindow(), Qt::Key_Escape); })
        .then("close the configuration window", [] { return !shown(compareWindow()) && shown(MainForm); },
              [] { closeLikeWindowManager(MainForm); })
        .then("the rows taken over are unsaved: closing asks, Verwerfen", unsavedQuestion, discardChanges)
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

/* The program's one configuration document is the window's: a read and a write are its device state,
   a change and its undo its saved state, and the compare window's columns come from it. */
TEST_F(HistoryJourneys, TheWindowsWorkThroughTheProgramsOneDocument)
{
    const auto document = [] { return createdWindows().document; };
    // Gives -1.0 while the document has no device state, so a comparison with 100.0 or 60.0 fails
    // until a read or write has happened.
    const auto deviceValue = [document] {
        const auto& state = document()->deviceState();
        return state ? state->configuration.value(config::ids::kRedTo) : -1.0;
    };
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("Alt+L reads", [] { return shown(MainForm); }, [] { press(MainForm, Qt::Key_L, Qt::AltModifier); })
        .then("the read configuration is the document's device state; change a threshold",
              [document, deviceValue] {
                  // The window and the document the test reaches through createdWindows are the
                  // same object. A fresh read leaves it saved, with direction Read.
                  return idle() && document() == &MainForm->document() && deviceValue() == 100.0
                         && document()->deviceState()->direction == config::HistoryDirection::Read && !document()->unsaved();
              },
              [] { MainForm->FloatSpinEdit_r_max->setValue(42.5); })
        .then("unsaved, the device's value kept; Datei, Vergleichen…",
              [document, deviceValue] {
                  // Editing changes only the model: the document is unsaved and the window is
                  // marked modified, while the device state still holds 100.0.
                  return document()->unsaved() && MainForm->isWindowModified() && deviceValue() == 100.0
                         && document()->model().value(config::ids::kRedTo) == 42.5;
              },
              [] { menuEntry(Qt::Key_G); })
        .then("the window and device columns are the document's; Escape, Ctrl+Z",
              [] {
                  // The condition is false until the compare window has a "rot bis" row, and the
                  // loop checks only the first such row.
                  QTableWidget* t = compareWindow()->Table;
                  for (int r = 0; r < t->rowCount(); ++r)
                      if (t->item(r, 1) && t->item(r, 1)->text() == QStringLiteral("rot bis"))
                          return shown(compareWindow()) && t->item(r, 3)->text() == QStringLiteral("42,5")
                                 && t->item(r, 4)->text() == QStringLiteral("100,0");
                  return false;
              },
              [] {
                  press(compareWindow(), Qt::Key_Escape);
                  // Ctrl+Z is sent from a zero-delay timer so it reaches the configuration window
                  // after the Escape for the compare window has been handled.
                  QTimer::singleShot(0, [] { press(MainForm, Qt::Key_Z, Qt::ControlModifier); });
              })
        .then("undone: saved again; change it, Alt+S writes",
              [document] { return !shown(compareWindow()) && !document()->unsaved() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(60.0);
                  press(MainForm, Qt::Key_S, Qt::AltModifier);
              })
        .then("the written configuration is the device state, saved",
              [document, deviceValue] {
                  // After the write, the device state holds the written 60.0 with direction
                  // Written, and the document counts as saved.
                  return idle() && deviceValue() == 60.0 && !document()->unsaved()
                         && document()->deviceState()->direction == config::HistoryDirection::Written;
              },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}
