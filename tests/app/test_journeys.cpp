// Journeys through the real program: its own start-up and main loop (RunProgram), with the simulated
// transmitter, driven as a person does. Windows are closed through the window system, as a window
// manager's close button closes them. After each step the program must still run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <qcustomplot.h>
#include <QTreeWidget>

#include "ProgramJourney.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "i18n/PoCatalog.h"
#include "report/engine/DesignerDialogs.h"
#include "report/engine/ReportDesigner.h"
#include "report/engine/ReportPreview.h"
#include "ui/ReportWindow.h"
#include "support/ProgramWindows.h"
#include "app/Program.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "ui/TKommunikationForm.h"
#include "sim/SimHidPort.h"
#include "sim/SimTransmitter.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"
#include "ui/ReportWindow.h"

namespace {

class Journeys : public ProgramJourney {};

// A real press and release through QTest, not QAbstractButton::click, so the button gets the mouse
// events a person's click gives.
void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

} // namespace

TEST_F(Journeys, ReadWriteOpenAndCloseEveryWindowThenCloseTheStartWindow)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("change a threshold, then Lesen", [] { return shown(MainForm) && shown(IntroForm); },
              [] {
                  // An unsaved edit, so that Lesen must first ask whether it may be discarded.
                  MainForm->FloatSpinEdit_r_max->setValue(77.0);
                  click(MainForm->BtnLesen);
              })
        .then("Lesen asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("Lesen brought the device's value; change it and Schreiben",
              [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(42.5);
                  click(MainForm->BtnSchreiben);
              })
        .then("Schreiben acknowledged; change again and read back", [] { return idle() && shown(MainForm); },
              [] {
                  // 60.0 is again an unsaved edit; after it is discarded, reading back 42.5 proves
                  // that Schreiben stored the written value in the device.
                  MainForm->FloatSpinEdit_r_max->setValue(60.0);
                  click(MainForm->BtnLesen);
              })
        .then("Lesen asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("USB Log", [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 42.5; },
              [] { click(MainForm->Button1); })
        .then("close the log window", [] { return shown(LogForm); },
              [] { closeLikeWindowManager(LogForm); })
        .then("Feintuning", [] { return !shown(LogForm) && shown(MainForm); },
              [] {
                  // Button5 is on this page, which is brought to the front before the click.
                  MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetConfig);
                  click(MainForm->Button5);
              })
        .then("close the fine-tuning window", [] { return shown(AbgleichZKForm); },
              [] { closeLikeWindowManager(AbgleichZKForm); })
        .then("close the configuration window", [] { return !shown(AbgleichZKForm) && shown(MainForm); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

/* The fine-tuning window is opened from the configuration window and sends through it; what comes back is
   logged in the log window and shown in the fine-tuning window's field. */
TEST_F(Journeys, CellConstantCorrectionIsWrittenAndReadBackInItsFineTuningWindow)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("ZK Abgleich: Feintuning", [] { return shown(MainForm); },
              [] {
                  MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetConfig);
                  click(MainForm->Button5);
              })
        .then("enter 2.5 %, Schreiben", [] { return shown(AbgleichZKForm) && idle(); },
              [] {
                  // Panel4 writes the value and Panel5 reads it, as the step names say.
                  AbgleichZKForm->FSE_ZK->setValue(2.5);
                  click(AbgleichZKForm->Panel4);
              })
        .then("acknowledged; clear the field, Lesen", [] { return idle() && shown(AbgleichZKForm); },
              [] {
                  // The field is cleared first, so a 2.5 seen afterwards can only have come from
                  // the device.
                  AbgleichZKForm->FSE_ZK->setValue(0.0);
                  click(AbgleichZKForm->Panel5);
              })
        .then("the device's value is back; close the fine-tuning window",
              [] {
                  // The log line proves the reply passed through the log window, not only into the
                  // field.
                  return idle() && AbgleichZKForm->FSE_ZK->value() == 2.5
                         && LogForm->MemoLog->lines().contains(QStringLiteral("ZK Kompwert empfangen"));
              },
              [] { closeLikeWindowManager(AbgleichZKForm); })
        .then("close the configuration window", [] { return !shown(AbgleichZKForm) && shown(MainForm); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(Journeys, ARangeChosenFromTheListIsWrittenAndReadBack)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("choose 5.000nS with the arrow keys; type a switching point above the old range; Schreiben",
              [] { return shown(MainForm) && MainForm->CB_Messbereich->currentIndex() == 10; },
              [] {
                  // Four Down keys from index 10 reach index 14, the one the last step expects the
                  // device to hand back.
                  for (int i = 0; i < 4; ++i)
                      QTest::keyClick(MainForm->CB_Messbereich, Qt::Key_Down);
                  QDoubleSpinBox* max = MainForm->FloatSpinEdit_r_max;
                  // Everything is selected so the typed digits replace the old value, and Return
                  // commits 2500 before Schreiben reads the field.
                  max->selectAll();
                  QTest::keyClicks(max, QStringLiteral("2500"));
                  QTest::keyClick(max, Qt::Key_Return);
                  click(MainForm->BtnSchreiben);
              })
        .then("the range's rules show; written; back to 100µS and Lesen",
              [] {
                  // The new range's rules show in the form: a fixed cell-constant choice, a
                  // disabled option and the unit nS.
                  return idle() && MainForm->RB_ZK_001->isChecked() && !MainForm->RB_ZK_1->isEnabled()
                         && MainForm->eLabel1->text() == QStringLiteral("nS")
                         && MainForm->FloatSpinEdit_r_max->value() == 2500.0;
              },
              [] {
                  // Four Up keys return to index 10, which leaves an unsaved change, so Lesen asks
                  // about it.
                  for (int i = 0; i < 4; ++i)
                      QTest::keyClick(MainForm->CB_Messbereich, Qt::Key_Up);
                  click(MainForm->BtnLesen);
              })
        .then("Lesen asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("the device's range and switching point are back; close the start window",
              [] {
                  // After the discard, the read must restore index 14, the switching point 2500
                  // and the unit nS in the model, not only in the form.
                  return idle() && MainForm->CB_Messbereich->currentIndex() == 14
                         && MainForm->FloatSpinEdit_r_max->value() == 2500.0 && MainForm->RB_ZK_001->isChecked()
                         && MainForm->model().range().unit == "nS";
              },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(Journeys, ATimeOutEndsWithSchliessen)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); },
           [] {
               // The device is silenced before Start, so the first request of the configuration
               // window gets no reply.
               simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
               click(IntroForm->BitBtn1);
           })
        .then("Lesen", [] { return shown(MainForm); }, [] { click(MainForm->BtnLesen); })
        .then("Schließen after the time-out",
              [] {
                  // The ready check matches the exact time-out text, so Schließen is pressed only
                  // after the time-out, not while the request still waits.
                  return shown(KommunikationForm) &&
                         KommunikationForm->Label1->text() == QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.");
              },
              [] { click(KommunikationForm->Button1); })
        .then("close the start window",
              [] { return !shown(KommunikationForm) && shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(Journeys, ASilentDeviceIsNamedAndTheLogWindowStopsAndStartsThePolling)
{
    // A hidden label reads as empty, so the isEmpty checks below also hold when the label is not
    // shown at all.
    const auto linkState = [] { return IntroForm->LabelLinkState->isVisible() ? IntroForm->LabelLinkState->text() : QString(); };
    Journey j;
    // A first plotted value means polling had already worked before the device is silenced.
    j.then("the first live value is there; the device falls silent",
           [] { return shown(IntroForm) && connected() && IntroForm->Chart1LineMesswert->dataCount() > 0; },
           [] { simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; }); })
        .then("the start window names the silence; the device answers again",
              [linkState] { return linkState().startsWith(QStringLiteral("Keine Antwort seit ")); },
              [] { simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = false; }); })
        .then("the words are gone; USB Log", [linkState] { return linkState().isEmpty(); },
              [] {
                  // Button1 is on TabSheet3, which is brought to the front before the click.
                  IntroForm->PageControl1->setCurrentWidget(IntroForm->TabSheet3);
                  click(IntroForm->Button1);
              })
        .then("Stop", [] { return shown(LogForm); }, [] { click(LogForm->Button3); })
        .then("the start window says polling stopped; Start",
              [linkState] { return linkState() == QStringLiteral("Abfrage angehalten"); },
              [] { click(LogForm->Button4); })
        .then("polling runs again; close the start window",
              [linkState] { return linkState().isEmpty() && IntroForm->Session->polling(); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

namespace {
/// Types a file name into the open file dialog and confirms it with Enter, as a person does.
bool fileDialogOpen() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }
void typeIntoFileDialog(const QString& name)
{
    // Used only while a QFileDialog is the active modal widget; fileNameEdit is the name field of
    // Qt's own file dialog.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Clears whatever the dialog filled in, so the typed name is not appended to an earlier one.
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Any active modal QMessageBox, or null when none or another kind of dialog is active.
QMessageBox* messageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
bool messageBoxOpen() { return messageBox() != nullptr; }

/// The texts of a dialog's buttons, as a person reads them.
QStringList buttonTexts(QWidget* dialog)
{
    // Only visible buttons with a caption count; the & is removed, so "&Speichern" compares as
    // "Speichern".
    QStringList texts;
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text().remove(QLatin1Char('&'));
    return texts;
}
} // namespace

TEST_F(Journeys, AFileSavedAndOpenedAgain)
{
    QTemporaryDir dir;
    // Given without an extension, so the check at the next step proves the program adds .zav
    // itself.
    const QString base = dir.path() + QStringLiteral("/anlage");
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("Speichern unter", [] { return shown(MainForm); },
              [] {
                  MainForm->FloatSpinEdit_gr_max->setValue(33.3);
                  MainForm->Speichernunter1->trigger();
              })
        .then("the file dialog speaks German; type the name without extension", fileDialogOpen,
              [base] {
                  EXPECT_TRUE(buttonTexts(QApplication::activeModalWidget()).contains(QStringLiteral("Speichern")))
                      << buttonTexts(QApplication::activeModalWidget()).join(' ').toStdString();
                  typeIntoFileDialog(base);
              })
        .then("Speichern unter the same name", [base] { return !fileDialogOpen() && QFile::exists(base + ".zav"); },
              [] { MainForm->Speichernunter1->trigger(); })
        .then("type it again", fileDialogOpen, [base] { typeIntoFileDialog(base + ".zav"); })
        .then("the overwrite question asks in German; Ja", messageBoxOpen,
              [] {
                  const QStringList texts = buttonTexts(messageBox());
                  EXPECT_TRUE(texts.contains(QStringLiteral("Ja")) && texts.contains(QStringLiteral("Nein")))
                      << texts.join(' ').toStdString();
                  messageBox()->button(QMessageBox::Yes)->click();
              })
        .then("change the value, then Öffnen", [] { return !fileDialogOpen() && !messageBoxOpen(); },
              [] {
                  // An unsaved change, so Öffnen must ask first; 33.3 seen after the load then
                  // comes from the file.
                  MainForm->FloatSpinEdit_gr_max->setValue(10.0);
                  MainForm->ffnen1->trigger();
              })
        .then("Öffnen asks about the change: Verwerfen", unsavedQuestion, discardChanges)
        .then("choose the saved file", fileDialogOpen, [base] { typeIntoFileDialog(base + ".zav"); })
        .then("the file's value is back; close the start window",
              [] { return !fileDialogOpen() && MainForm->FloatSpinEdit_gr_max->value() == 33.3; },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    // The file must still exist after the program has ended.
    EXPECT_TRUE(QFile::exists(base + ".zav"));
}

TEST_F(Journeys, OpeningANameThatDoesNotExistYetThenSavingCreatesIt)
{
    QTemporaryDir dir;
    // The name does not exist yet, so Öffnen cannot load a configuration from it.
    const QString name = dir.path() + QStringLiteral("/neu.zav");
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("Öffnen", [] { return shown(MainForm); }, [] { MainForm->ffnen1->trigger(); })
        .then("type a new name", fileDialogOpen, [name] { typeIntoFileDialog(name); })
        .then("the file is no configuration yet: OK", messageBoxOpen,
              [] {
                  EXPECT_TRUE(messageBox()->text().startsWith(QString::fromUtf8("Nicht unterstütztes Gerät")))
                      << messageBox()->text().toStdString();
                  messageBox()->button(QMessageBox::Ok)->click();
              })
        .then("the name shows; Speichern",
              [name] { return !messageBoxOpen() && MainForm->StatusBar1->panelText(1) == QDir::toNativeSeparators(name); },
              [] {
                  EXPECT_TRUE(MainForm->Speichern1->isEnabled());
                  MainForm->Speichern1->trigger();
              })
        .then("the file exists; close the start window", [name] { return QFile::exists(name); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

namespace {
// The visible top-level window named ReportPreview, or null when none is shown.
QWidget* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("ReportPreview"))
            return w;
    return nullptr;
}

// Reads, through withDevice, what the simulated device holds under 1, i.e. what the program wrote
// to it.
std::vector<std::uint8_t> storedConfiguration()
{
    std::vector<std::uint8_t> stored;
    simulator().withDevice([&stored](sim::SimTransmitter& t) { stored = t.storedConfig(1); });
    return stored;
}

// A file that cannot be opened gives an empty array, so the later contains checks fail instead of
// stopping the test.
QByteArray fileText(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

/* The whole job from the keyboard alone: each row a key and what it must do. A mnemonic presses its
   button a moment later, as Qt animates the press; each row waits for what the key did. */
TEST_F(Journeys, ReadEditWriteSaveAndPrintWithTheKeyboardAlone)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/tastatur");
    // Built from a fresh SimTransmitter, so the row after Alt+S can wait until the device's
    // contents differ, which proves the write reached it.
    const auto before = sim::SimTransmitter(1).storedConfig(1); // what the program's fresh simulator holds
    setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR)); // the shipped templates in reports/
    // The same shape as a Journey step, written as a table so that each key sits beside what it
    // must do.
    struct Row {
        QString what;                 ///< the key and what it must do
        std::function<bool()> ready;  ///< what a person waits to see first
        std::function<void()> keys;
    };
    const std::vector<Row> rows = {
        {"Enter on Start", [] { return shown(IntroForm) && connected(); },
         [] {
             // The focus is set on Start, so Return presses that button.
             IntroForm->BitBtn1->setFocus();
             press(IntroForm, Qt::Key_Return);
         }},
        {"Alt+L reads", [] { return shown(MainForm); },
         [] {
             MainForm->FloatSpinEdit_r_max->setValue(77.0);
             press(MainForm, Qt::Key_L, Qt::AltModifier);
         }},
        {"Alt+L asks about the change: Verwerfen", unsavedQuestion, discardChanges},
        {"Right on the sheet tabs to the LEDs", [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
         [] {
             // With the focus on the tab bar, Right moves to the next sheet, which the next row
             // expects to be TabSheetLED1.
             MainForm->ColorPanelOC1->tabBar()->setFocus();
             press(MainForm, Qt::Key_Right);
         }},
        {"type a threshold, Tab", [] { return MainForm->ColorPanelOC1->currentWidget() == MainForm->TabSheetLED1; },
         [] {
             MainForm->FloatSpinEdit_r_max->setFocus();
             // Ctrl+A selects the field's text, so the typed text replaces it; the next row's
             // check requires "42,5" to read as 42.5, and Tab leaves the field so the value is
             // committed.
             press(MainForm, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42,5"));
             press(MainForm, Qt::Key_Tab);
         }},
        {"Alt+S writes", [] { return MainForm->FloatSpinEdit_r_max->value() == 42.5; },
         [] { press(MainForm, Qt::Key_S, Qt::AltModifier); }},
        {"Ctrl+Shift+S asks for a name", [before] { return idle() && storedConfiguration() != before; },
         [] { press(MainForm, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"type the name, Enter", fileDialogOpen, [name] { typeIntoFileDialog(name); }},
        {"change, Ctrl+S saves over it", [name] { return !fileDialogOpen() && fileText(name + ".zav").contains("42,5"); },
         [] {
             MainForm->FloatSpinEdit_r_max->setValue(41.0);
             press(MainForm, Qt::Key_S, Qt::ControlModifier);
         }},
        {"Ctrl+O opens the file dialog", [name] { return fileText(name + ".zav").contains("=41"); },
         [] { press(MainForm, Qt::Key_O, Qt::ControlModifier); }},
        {"Escape leaves it", fileDialogOpen, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); }},
        {"Alt+D opens the menu", [] { return !fileDialogOpen(); }, [] { press(MainForm, Qt::Key_D, Qt::AltModifier); }},
        {"Escape closes it", [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
         [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); }},
        {"Escape again leaves the menu bar", [] { return QApplication::activePopupWidget() == nullptr; },
         [] { press(MainForm, Qt::Key_Escape); }},
        {"Ctrl+P shows the preview", [] { return QApplication::focusWidget() != MainForm->menuBar(); },
         [] { press(MainForm, Qt::Key_P, Qt::ControlModifier); }},
        {"close the preview", [] { return openPreview() != nullptr; }, [] { closeLikeWindowManager(openPreview()); }},
        {"close the start window", [] { return openPreview() == nullptr; }, [] { closeLikeWindowManager(IntroForm); }},
    };
    Journey j;
    for (const Row& r : rows)
        j.then(r.what, r.ready, r.keys);
    EXPECT_EQ(run(j), 0);
    // Reset so that later tests do not inherit the templates folder; an EXPECT failure above still
    // gets here.
    setReportProgramFolder({});
}

namespace {
/* Every text a person reads in a window or dialog: its title, captions, buttons, list items, menu and
   tool-bar texts with their tooltips, placeholders, column headers, message texts and the status line. */
QStringList readableTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    const auto addAction = [&texts](const QAction* a) {
        texts << a->text() << a->toolTip();
    };
    // findChildren searches recursively, so texts inside nested panels and pages are collected as
    // well.
    for (QObject* o : window->findChildren<QObject*>()) {
        if (auto* l = qobject_cast<QLabel*>(o))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            texts << b->text() << b->toolTip();
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            texts << g->title();
        else if (auto* bar = qobject_cast<QToolBar*>(o)) {
            texts << bar->windowTitle();
            for (const QAction* a : bar->actions())
                addAction(a);
        } else if (auto* c = qobject_cast<QComboBox*>(o); c && !qobject_cast<QFontComboBox*>(o)) {
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i) << c->itemData(i, Qt::ToolTipRole).toString();
        } else if (auto* e = qobject_cast<QLineEdit*>(o))
            texts << e->placeholderText();
        else if (auto* t = qobject_cast<QTreeWidget*>(o)) {
            for (int i = 0; i < t->columnCount(); ++i)
                texts << t->headerItem()->text(i);
        } else if (auto* s = qobject_cast<QStatusBar*>(o))
            texts << s->currentMessage();
    }
    // A message box's main and informative texts are not child widgets' texts, so they are added
    // here.
    if (auto* box = qobject_cast<QMessageBox*>(window))
        texts << box->text() << box->informativeText();
    // Mnemonics are removed, and the empty strings from missing tooltips and titles are dropped.
    for (auto& t : texts)
        t.remove(QLatin1Char('&'));
    texts.removeAll(QString());
    return texts;
}

/* A window after English was chosen: none of the German texts it had is left, the English ones are
   there, and nothing else a person reads is a German text of the program or has an umlaut. */
struct EnglishWindow {
    const char* window;
    QStringList german;  ///< not in any text of the window
    QStringList english; ///< each in some text of the window
};

void expectEnglish(const EnglishWindow& expected, QWidget* window)
{
    // ASSERT_NE leaves only this function; the step that called it goes on.
    ASSERT_NE(window, nullptr) << expected.window;
    const QStringList texts = readableTexts(window);
    // Joined with " | " so that each German or English phrase is looked for as a substring of any
    // one text.
    const QString all = texts.join(QStringLiteral(" | "));
    for (const QString& g : expected.german)
        EXPECT_FALSE(all.contains(g)) << expected.window << ": \"" << g.toStdString() << "\" in " << all.toStdString();
    for (const QString& e : expected.english)
        EXPECT_TRUE(all.contains(e)) << expected.window << ": no \"" << e.toStdString() << "\" in " << all.toStdString();
    // Only German texts whose English translation differs are flagged, so a text the same in both
    // languages, such as "OK", is allowed.
    QSet<QString> germanOnly;
    const auto en = i18n::readPoFile((QStringLiteral(KONFIG_LANGUAGES) + "/konfigsoftware.en.po").toStdString());
    for (const auto& k : ProgramKeyTable())
        if (const auto it = en.catalog.entries.find(k.key); it != en.catalog.entries.end() && it->second.msgstr != k.german)
            germanOnly.insert(QString::fromStdString(k.german));
    for (const QString& t : texts) {
        EXPECT_FALSE(germanOnly.contains(t)) << expected.window << ": German \"" << t.toStdString() << "\"";
        // A text that is not in the program's German table still fails here if it holds an umlaut
        // or ß.
        EXPECT_FALSE(t.contains(QRegularExpression(QString::fromUtf8("[äöüÄÖÜß]"))))
            << expected.window << ": \"" << t.toStdString() << "\"";
    }
}

const EnglishWindow kRestartMessage{"restart message", {"Die Sprache wurde geändert"},
                                    {"The language has been changed. Every window shows it already; no restart is needed.", "OK"}};
const EnglishWindow kPreview{"preview",
                             {"Vorschau", "Drucken", "Als PDF speichern", "Als Text exportieren", "Seitenbreite",
                              "Ganze Seite", " von ", "Suchen", "Schließen", "Konfiguration", "Erste Seite"},
                             {"Preview – Configuration KRT-LED", "Print…", "Save as PDF…", "Export as text…",
                              "Page width", "Whole page", " of ", "Find", "Close", "Zoom", "First page"}};
const EnglishWindow kDesigner{"designer",
                              {"Berichtsdesigner", "Speichern", "Vorschau", "Seite einrichten", "Variable einfügen",
                               "Bild einfügen", "Tabelle einfügen", "Zeile", "Spalte", "Zellen verbinden", "Neue Seite",
                               "Fett", "Blocksatz"},
                              {"Report designer – ", "Save", "Save as…", "Preview", "Page setup…", "Insert variable…",
                               "Insert picture…", "Insert table…", "+ Row", "Merge cells", "New page", "Bold", "Justify"}};
const EnglishWindow kPageSetup{"page set-up dialog",
                               {"Seite einrichten", "Papier:", "Ausrichtung:", "Hochformat", "Querformat", "Rand links:",
                                "Kopfzeile:", "Fußzeile:", "Abbrechen"},
                               {"Page setup", "Paper:", "Orientation:", "Portrait", "Landscape", "Left margin:",
                                "Header:", "Footer:", "Cancel"}};
const EnglishWindow kFileMessage{"message box of a foreign file",
                                 {"wird nicht geladen", "kein 8-Bit-Text", "sondern"},
                                 {"is not loaded: The file is no 8-bit text but UTF-16", "OK"}};

// The first visible top-level widget of type W, or null when none is shown.
template <typename W>
W* topLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
            return found;
    return nullptr;
}
} // namespace

/* English chosen in the start window reaches the windows the program makes on demand and its message
   boxes: the restart message, the report preview, the report designer and its page set-up dialog, and
   the message about a file that is no configuration. */
TEST_F(Journeys, EnglishReachesThePreviewTheDesignerAndTheMessageBoxes)
{
    setLanguageSource({QStringLiteral(KONFIG_LANGUAGES), QStringLiteral("konfigsoftware")});
    setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR));
    QTemporaryDir dir;
    const QString foreign = dir.path() + QStringLiteral("/unicode.zav");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain NULs; without it the QByteArray
        // constructor would stop at the first one.
        f.write(QByteArray("\xFF\xFE[\0P\0r\0o\0g\0]\0\r\0\n\0", 18));
    }
    Journey j;
    // Two entries mean the language list has been filled before it is used.
    j.then("choose English in the language list",
           [] { return shown(IntroForm) && connected() && IntroForm->Sprachwahl->count() == 2; },
           [] {
               IntroForm->Sprachwahl->setFocus();
               IntroForm->Sprachwahl->setCurrentIndex(0);
               QTest::keyClick(IntroForm->Sprachwahl, Qt::Key_Down); // "de - German" -> "en - English"
           })
        .then("the restart message is English; OK", messageBoxOpen,
              [] {
                  expectEnglish(kRestartMessage, messageBox());
                  messageBox()->button(QMessageBox::Ok)->click();
              })
        .then("Start", [] { return !messageBoxOpen() && MainForm->BtnLesen->text() == QStringLiteral("&Read"); },
              [] { click(IntroForm->BitBtn1); })
        .then("the status bar names the simulator in English; Print", [] { return shown(MainForm); },
              [] {
                  EXPECT_EQ(IntroForm->StatusBar1->panelText(1), QStringLiteral("KRT Simulator (simulated transmitter)"));
                  click(MainForm->BtnDrucken);
              })
        .then("the preview is English; close it", [] { return topLevel<report::ReportPreview>() != nullptr; },
              [] {
                  expectEnglish(kPreview, topLevel<report::ReportPreview>());
                  closeLikeWindowManager(topLevel<report::ReportPreview>());
              })
        .then("Report Edit", [] { return topLevel<report::ReportPreview>() == nullptr; },
              [] { QTest::mouseClick(MainForm->BtnReportEdit, Qt::LeftButton); })
        .then("the designer is English; Page setup", [] { return topLevel<report::ReportDesigner>() != nullptr; },
              [] {
                  expectEnglish(kDesigner, topLevel<report::ReportDesigner>());
                  topLevel<report::ReportDesigner>()->PageSetupAction->trigger();
              })
        .then("the page set-up dialog is English; Cancel",
              [] { return qobject_cast<report::PageSetupDialog*>(QApplication::activeModalWidget()) != nullptr; },
              [] {
                  auto* dialog = qobject_cast<report::PageSetupDialog*>(QApplication::activeModalWidget());
                  expectEnglish(kPageSetup, dialog);
                  dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
              })
        .then("close the designer; Open", [] { return QApplication::activeModalWidget() == nullptr; },
              [] {
                  closeLikeWindowManager(topLevel<report::ReportDesigner>());
                  MainForm->ffnen1->trigger();
              })
        .then("choose a UTF-16 file", fileDialogOpen, [foreign] { typeIntoFileDialog(foreign); })
        .then("the message about it is English; OK", messageBoxOpen,
              [] {
                  expectEnglish(kFileMessage, messageBox());
                  messageBox()->button(QMessageBox::Ok)->click();
              })
        .then("close the start window", [] { return !messageBoxOpen() && !fileDialogOpen(); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    // Undone after the run so that later tests start in German again; 0 is written to the stored
    // language setting.
    ResetLanguage();
    setLanguageSource({});
    setReportProgramFolder({});
    QSettings(settings::kOrganisation, settings::kApplication).setValue(settings::kLang, 0);
}

namespace {
/// Picks the file dialog's name filter that contains `text`, as a person chooses from the type list.
void chooseFilter(const QString& text)
{
    // Selects each filter that contains the text, so the last match wins; with no match the dialog
    // keeps its filter.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    for (const QString& f : dialog->nameFilters())
        if (f.contains(text))
            dialog->selectNameFilter(f);
}
} // namespace

TEST_F(Journeys, TheLiveTrendIsExportedInBothStylesWithTheKeyboard)
{
    QTemporaryDir dir;
    const QString german = dir.path() + QStringLiteral("/trend");
    const QString international = dir.path() + QStringLiteral("/trend-int.csv");
    Journey j;
    // At least two live values, so the export holds a header and two rows, which the count at the
    // end checks.
    j.then("wait for live values; Alt+E exports", [] { return connected() && IntroForm->LiveTrend().size() >= 2; },
           [] { press(IntroForm, Qt::Key_E, Qt::AltModifier); })
        .then("German style; type the name without extension", fileDialogOpen,
              [german] {
                  chooseFilter(QStringLiteral("deutsch"));
                  typeIntoFileDialog(german);
              })
        .then("export again", [german] { return !fileDialogOpen() && QFile::exists(german + ".csv"); },
              [] { click(IntroForm->BtnExport); })
        .then("the German style was remembered; choose international", fileDialogOpen,
              [international] {
                  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                  // The dialog must open with the filter chosen last time already selected.
                  EXPECT_TRUE(dialog->selectedNameFilter().contains(QStringLiteral("deutsch")));
                  chooseFilter(QStringLiteral("international"));
                  typeIntoFileDialog(international);
              })
        .then("close the start window", [international] { return !fileDialogOpen() && QFile::exists(international); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    const QByteArray de = fileText(german + ".csv");
    const QByteArray en = fileText(international);
    // The two files differ only in their separator; the literal is split before "C" so that the
    // hex escape does not take C as a further hex digit.
    EXPECT_TRUE(de.startsWith("Zeit;Leitf\xC3\xA4higkeit [\xC2\xB5S/cm];Temperatur [\xC2\xB0" "C]\r\n")) << de.left(80).toStdString();
    EXPECT_TRUE(en.startsWith("Zeit,Leitf\xC3\xA4higkeit [\xC2\xB5S/cm],Temperatur [\xC2\xB0" "C]\r\n")) << en.left(80).toStdString();
    EXPECT_GE(de.count("\r\n"), 3) << "a header and at least two values";
    // The last choice was the international style, and the stored trendStyle must be 1.
    EXPECT_EQ(QSettings(settings::kOrganisation, settings::kApplication).value("trendStyle").toInt(), 1);
}

/* "Drucken", then "Als PDF speichern…" in the preview: the file is PDF/A-1b and names the device type
   in its metadata, and qpdf finds it sound. */
TEST_F(Journeys, TheReportIsSavedAsAnArchivablePdf)
{
    setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR));
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/protokoll.pdf");
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("Drucken", [] { return shown(MainForm); }, [] { click(MainForm->BtnDrucken); })
        .then("Als PDF speichern…", [] { return topLevel<report::ReportPreview>() != nullptr; },
              [] {
                  EXPECT_EQ(topLevel<report::ReportPreview>()->PdfAction->text(), QString::fromUtf8("Als PDF speichern…"));
                  topLevel<report::ReportPreview>()->PdfAction->trigger();
              })
        .then("type the name", fileDialogOpen, [pdf] { typeIntoFileDialog(pdf); })
        .then("close the preview", [pdf] { return !fileDialogOpen() && QFile::exists(pdf); },
              [] { closeLikeWindowManager(topLevel<report::ReportPreview>()); })
        .then("close the start window", [] { return topLevel<report::ReportPreview>() == nullptr; },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    setReportProgramFolder({});
    const auto tool = [](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        // Each tool may take up to 30 s; a crash or a non-zero exit fails the test with the tool's
        // error output.
        EXPECT_TRUE(p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString meta = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    // The XMP metadata must declare PDF/A part 1 and name the configuration in its title.
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral(">Konfiguration KRT-LED</rdf:li>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral(">KRT-LED, ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << meta.toStdString();
    EXPECT_TRUE(tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf})
                    .contains(QStringLiteral("No syntax or stream encoding errors found")));
}

TEST_F(Journeys, TheChartIsSavedAsAnImage)
{
    QTemporaryDir dir;
    // Given without an extension; the check after the first save proves that .png is added.
    const QString png = dir.path() + QStringLiteral("/chart");
    const QString pdf = dir.path() + QStringLiteral("/chart.pdf");
    Journey j;
    j.then("Alt+B: Als Bild speichern", [] { return connected() && !IntroForm->LiveTrend().empty(); },
           [] { press(IntroForm, Qt::Key_B, Qt::AltModifier); })
        .then("a name without extension becomes a PNG", fileDialogOpen, [png] { typeIntoFileDialog(png); })
        .then("again, as PDF", [png] { return !fileDialogOpen() && QFile::exists(png + ".png"); },
              [] { click(IntroForm->BtnSaveImage); })
        .then("type the PDF name", fileDialogOpen, [pdf] { typeIntoFileDialog(pdf); })
        .then("close the start window", [pdf] { return !fileDialogOpen() && QFile::exists(pdf); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    // The files are checked by their leading bytes, the PNG signature and the PDF header, not by
    // their names alone.
    EXPECT_TRUE(fileText(png + ".png").startsWith("\x89PNG"));
    EXPECT_TRUE(fileText(pdf).startsWith("%PDF"));
}
