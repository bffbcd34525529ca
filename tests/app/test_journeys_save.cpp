// Journeys through the real program for saving: Ctrl+S without a name, after a history entry and into a
// file of another kind, each met in the program's own dialogs, and the confirmations in the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "support/DiskFiles.h"
#include "ProgramJourney.h"
#include "app/Program.h"
#include "support/ProgramWindows.h"
#include "ui/HistoryStore.h"
#include "ui/HistoryWindow.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

namespace {

using testfiles::readFile;
using testfiles::writeFile;

// Holds a temporary folder for the files the journeys save, deleted with the fixture.
class SaveJourneys : public ProgramJourney {
protected:
    SaveJourneys() : ProgramJourney("konfig-save-journey-") {}
    QTemporaryDir dir;
};

// Both helpers return null when no modal window is open or when it is of another class.
QFileDialog* fileDialog() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }
QMessageBox* messageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
// True only when no modal window at all is open, whatever its class.
bool noDialog() { return QApplication::activeModalWidget() == nullptr; }
HistoryWindow* historyWindow() { return createdWindows().historyWindow; }

/* The confirmation beside the status panels, while it is shown. */
QString confirmation()
{
    // Empty while the label is hidden, so a stale confirmation never matches.
    return MainForm->LabelBestaetigung->isVisible() ? MainForm->LabelBestaetigung->text() : QString();
}
bool confirms(const QString& pattern)
{
    // The pattern is anchored at both ends, so it must match the whole confirmation; for
    // "Konfiguration gelesen \d\d:\d\d:\d\d" a time such as 09:41:07 matches, while extra text or
    // a hidden label does not.
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(confirmation()).hasMatch();
}

/* Alt+D, then the menu entry's mnemonic. */
void menuEntry(Qt::Key mnemonic)
{
    press(MainForm, Qt::Key_D, Qt::AltModifier);
    // Queued so the key reaches the menu once the popup opened by Alt+D is active; without an open
    // menu nothing is pressed.
    QTimer::singleShot(0, [mnemonic] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            QTest::keyClick(menu, mnemonic);
    });
}

} // namespace

TEST_F(SaveJourneys, CtrlSWithoutANameAsksThenReadWriteAndAHistoryEntryLeaveTheFileAlone)
{
    const QString file = dir.filePath(QStringLiteral("anlage1.zav"));
    QByteArray saved;
    QString panel0;
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("Ctrl+S without a file name", [] { return shown(MainForm); },
              [] { press(MainForm, Qt::Key_S, Qt::ControlModifier); })
        .then("\"Speichern unter\" asks for a name: type it, Enter", [] { return fileDialog() != nullptr; },
              [&file] {
                  // Qt's own file dialog names its name field fileNameEdit; ASSERT_TRUE here
                  // returns only from this lambda, and the journey then waits on a condition that
                  // is never met.
                  auto* name = fileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                  ASSERT_TRUE(name);
                  name->setText(file);
                  QTest::keyClick(name, Qt::Key_Return);
              })
        .then("saved and confirmed, the panels name the file; Alt+L reads",
              [&file] {
                  // Saved means the file exists, the confirmation names it without its folder, and
                  // the second status panel shows its full path.
                  return noDialog() && QFile::exists(file) && confirmation() == QStringLiteral("Gespeichert: anlage1.zav")
                         && MainForm->StatusBar1->panelText(1) == file;
              },
              [&file, &saved, &panel0] {
                  // The saved bytes and the first panel are kept to prove later that nothing
                  // rewrote the file and the read left the panels alone.
                  saved = readFile(file);
                  panel0 = MainForm->StatusBar1->panelText(0);
                  press(MainForm, Qt::Key_L, Qt::AltModifier);
              })
        .then("the read is confirmed with its time, the panels as they were; Alt+S writes",
              [&file, &panel0] {
                  // The confirmation must end in a time of the form hh:mm:ss.
                  return idle() && confirms(QStringLiteral("Konfiguration gelesen \\d\\d:\\d\\d:\\d\\d"))
                         && MainForm->StatusBar1->panelText(1) == file && MainForm->StatusBar1->panelText(0) == panel0;
              },
              [] { press(MainForm, Qt::Key_S, Qt::AltModifier); })
        .then("the acknowledged write is confirmed with its time; Datei, Verlauf…",
              [] { return idle() && confirms(QStringLiteral("Geschrieben und bestätigt \\d\\d:\\d\\d:\\d\\d")); },
              [] { menuEntry(Qt::Key_V); })
        .then("Enter opens the newest entry",
              [] { return shown(historyWindow()) && historyWindow()->List->topLevelItemCount() > 0; },
              [] {
                  // The newest entry is the first top-level item; focus and selection are set
                  // before Enter so the list opens that item.
                  historyWindow()->List->setFocus();
                  historyWindow()->List->setCurrentItem(historyWindow()->List->topLevelItem(0));
                  press(historyWindow(), Qt::Key_Return);
              })
        .then("the status bar names the entry, no file; Escape closes the history",
              [] {
                  // Opening a history entry clears the document's file name, which is why the next
                  // Ctrl+S must ask for a name instead of reusing anlage1.zav.
                  return MainForm->StatusBar1->panelText(1).startsWith(QStringLiteral("Verlauf: "))
                         && MainForm->document().fileName().isEmpty();
              },
              [] { press(historyWindow(), Qt::Key_Escape); })
        .then("Ctrl+S", [] { return !shown(historyWindow()); }, [] { press(MainForm, Qt::Key_S, Qt::ControlModifier); })
        .then("it asks for a name instead of writing into anlage1.zav: Escape",
              [&file, &saved] { return fileDialog() != nullptr && readFile(file) == saved; },
              [] { QTest::keyClick(fileDialog(), Qt::Key_Escape); })
        .then("nothing saved; the confirmation is gone after a few seconds: close the configuration window",
              [&file, &saved] {
                  // The confirmation label is hidden again while the panel still names the history
                  // entry, and the escaped dialog saved nothing.
                  return noDialog() && readFile(file) == saved && !MainForm->LabelBestaetigung->isVisible()
                         && MainForm->StatusBar1->panelText(1).startsWith(QStringLiteral("Verlauf: "));
              },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(SaveJourneys, ARefusedFileThenCtrlSAsksAndNoKeepsItByteForByte)
{
    // A file with the program's extension whose content is not a configuration.
    const QString pdf = dir.filePath(QStringLiteral("bericht.zav"));
    // PDF-like bytes that the loader must refuse; they are compared byte for byte at the end.
    const QByteArray pdfBytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n%%EOF\n");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfBytes);
    }
    bool defaultNo = false;
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("Ctrl+O opens the PDF renamed .zav", [] { return shown(MainForm); },
              [&pdf] {
                  // The open dialog is replaced by a function returning the path, so Ctrl+O loads
                  // this file without showing a file dialog.
                  MainForm->OpenDialog1 = [&pdf] { return pdf; };
                  press(MainForm, Qt::Key_O, Qt::ControlModifier);
              })
        .then("the loader refuses it: OK",
              [] { return messageBox() && messageBox()->text().startsWith(QString::fromUtf8("Nicht unterstütztes Gerät")); },
              [] { QTest::keyClick(messageBox(), Qt::Key_Return); })
        .then("the status bar still names it; Ctrl+S",
              [&pdf] { return noDialog() && MainForm->StatusBar1->panelText(1) == pdf; },
              [] { press(MainForm, Qt::Key_S, Qt::ControlModifier); })
        .then("it asks first, No the default: Enter",
              [] {
                  return messageBox()
                         && messageBox()->text()
                                == QString::fromUtf8("„bericht.zav“ ist keine Konfigurationsdatei dieses Programms. "
                                                     "Trotzdem überschreiben?");
              },
              [&defaultNo] {
                  // The default button is checked before Enter, since Enter presses the default:
                  // if it were not No, the file would be overwritten.
                  defaultNo = messageBox()->standardButton(messageBox()->defaultButton()) == QMessageBox::No;
                  QTest::keyClick(messageBox(), Qt::Key_Return);
              })
        .then("No goes to \"Speichern unter\": Escape", [] { return fileDialog() != nullptr; },
              [] { QTest::keyClick(fileDialog(), Qt::Key_Escape); })
        .then("the file is as it was: close the configuration window",
              [&pdf, &pdfBytes] { return noDialog() && readFile(pdf) == pdfBytes; },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    // The result of the check made inside the journey is asserted here, after run() has finished.
    EXPECT_TRUE(defaultNo);
    EXPECT_EQ(readFile(pdf), pdfBytes);
}
