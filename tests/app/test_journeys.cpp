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
#include <QTemporaryDir>
#include <QTest>

#include "Journey.h"
#include "ui/Globals.h"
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

class Journeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KONFIG_SIMULATOR", "1");
        qputenv("KONFIG_INSTANCE_KEY", QByteArray("konfig-journey-") + QByteArray::number(QCoreApplication::applicationPid()));
        sim::simReset(1);
    }
    void TearDown() override { qunsetenv("KONFIG_SIM_FAULTS"); }

    /// Runs the program until it ends; the journey starts once the start window is shown.
    int run(Journey& journey)
    {
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        const int rc = RunProgram(*app, [&journey] { journey.start(); });
        EXPECT_TRUE(journey.failures().isEmpty()) << journey.failures().join('\n').toStdString();
        EXPECT_TRUE(journey.finished()) << "the program ended after: " << journey.quitAfter().toStdString();
        EXPECT_EQ(journey.quitAfter(), journey.lastStep()) << "only closing the start window ends the program";
        return rc;
    }
};

bool shown(QWidget* w) { return w && w->isVisible(); }
bool idle() { return KommunikationForm && !KommunikationForm->isVisible(); }
bool connected() { return IntroForm && IntroForm->StatusBar1->panelText(0) == QStringLiteral("USB Verbunden"); }
void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

} // namespace

TEST_F(Journeys, ReadWriteOpenAndCloseEveryWindowThenCloseTheStartWindow)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("change a threshold, then Lesen", [] { return shown(MainForm) && shown(IntroForm); },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(77.0);
                  click(MainForm->BtnLesen);
              })
        .then("Lesen brought the device's value; change it and Schreiben",
              [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(42.5);
                  click(MainForm->BtnSchreiben);
              })
        .then("Schreiben acknowledged; change again and read back", [] { return idle() && shown(MainForm); },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(60.0);
                  click(MainForm->BtnLesen);
              })
        .then("USB Log", [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 42.5; },
              [] { click(MainForm->Button1); })
        .then("close the log window", [] { return shown(LogForm); },
              [] { closeLikeWindowManager(LogForm); })
        .then("Feintuning", [] { return !shown(LogForm) && shown(MainForm); },
              [] {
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

TEST_F(Journeys, ARangeChosenFromTheListIsWrittenAndReadBack)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { click(IntroForm->BitBtn1); })
        .then("choose 5.000nS with the arrow keys; type a switching point above the old range; Schreiben",
              [] { return shown(MainForm) && MainForm->CB_Messbereich->currentIndex() == 10; },
              [] {
                  for (int i = 0; i < 4; ++i)
                      QTest::keyClick(MainForm->CB_Messbereich, Qt::Key_Down);
                  QDoubleSpinBox* max = MainForm->FloatSpinEdit_r_max;
                  max->selectAll();
                  QTest::keyClicks(max, QStringLiteral("2500"));
                  QTest::keyClick(max, Qt::Key_Return);
                  click(MainForm->BtnSchreiben);
              })
        .then("the range's rules show; written; back to 100µS and Lesen",
              [] {
                  return idle() && MainForm->RB_ZK_001->isChecked() && !MainForm->RB_ZK_1->isEnabled()
                         && MainForm->eLabel1->text() == QStringLiteral("nS")
                         && MainForm->FloatSpinEdit_r_max->value() == 2500.0;
              },
              [] {
                  for (int i = 0; i < 4; ++i)
                      QTest::keyClick(MainForm->CB_Messbereich, Qt::Key_Up);
                  click(MainForm->BtnLesen);
              })
        .then("the device's range and switching point are back; close the start window",
              [] {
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
               sim::withSimDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
               click(IntroForm->BitBtn1);
           })
        .then("Lesen", [] { return shown(MainForm); }, [] { click(MainForm->BtnLesen); })
        .then("Schließen after the time-out",
              [] {
                  return shown(KommunikationForm) &&
                         KommunikationForm->Label1->text() == QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.");
              },
              [] { click(KommunikationForm->Button1); })
        .then("close the start window",
              [] { return !shown(KommunikationForm) && shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

namespace {
/// Types a file name into the open file dialog and confirms it with Enter, as a person does.
bool fileDialogOpen() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }
void typeIntoFileDialog(const QString& name)
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

QMessageBox* messageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
bool messageBoxOpen() { return messageBox() != nullptr; }

/// The texts of a dialog's buttons, as a person reads them.
QStringList buttonTexts(QWidget* dialog)
{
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
                  MainForm->FloatSpinEdit_gr_max->setValue(10.0);
                  MainForm->ffnen1->trigger();
              })
        .then("choose the saved file", fileDialogOpen, [base] { typeIntoFileDialog(base + ".zav"); })
        .then("the file's value is back; close the start window",
              [] { return !fileDialogOpen() && MainForm->FloatSpinEdit_gr_max->value() == 33.3; },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_TRUE(QFile::exists(base + ".zav"));
}

TEST_F(Journeys, OpeningANameThatDoesNotExistYetThenSavingCreatesIt)
{
    QTemporaryDir dir;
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
/// A key pressed in a window where its keyboard focus is, as a person presses it; the window is brought
/// to the front first, as a person's click into it would.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            ADD_FAILURE() << "the window does not take the keyboard";
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
}

QWidget* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("ReportPreview"))
            return w;
    return nullptr;
}

std::vector<std::uint8_t> storedConfiguration()
{
    std::vector<std::uint8_t> stored;
    sim::withSimDevice([&stored](sim::SimTransmitter& t) { stored = t.storedConfig(1); });
    return stored;
}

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
    const auto before = storedConfiguration();
    setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR)); // the shipped templates in reports/
    struct Row {
        QString what;                 ///< the key and what it must do
        std::function<bool()> ready;  ///< what a person waits to see first
        std::function<void()> keys;
    };
    const std::vector<Row> rows = {
        {"Enter on Start", [] { return shown(IntroForm) && connected(); },
         [] {
             IntroForm->BitBtn1->setFocus();
             press(IntroForm, Qt::Key_Return);
         }},
        {"Alt+L reads", [] { return shown(MainForm); },
         [] {
             MainForm->FloatSpinEdit_r_max->setValue(77.0);
             press(MainForm, Qt::Key_L, Qt::AltModifier);
         }},
        {"Right on the sheet tabs to the LEDs", [] { return idle() && MainForm->FloatSpinEdit_r_max->value() == 100.0; },
         [] {
             MainForm->ColorPanelOC1->tabBar()->setFocus();
             press(MainForm, Qt::Key_Right);
         }},
        {"type a threshold, Tab", [] { return MainForm->ColorPanelOC1->currentWidget() == MainForm->TabSheetLED1; },
         [] {
             MainForm->FloatSpinEdit_r_max->setFocus();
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
    setReportProgramFolder({});
}
