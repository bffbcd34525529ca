// The program on the screen of a service laptop (1366 × 768 with a task bar: 1366 × 720 of room) and on
// a large screen, through its own start-up and main loop with the simulated transmitter. The screen size
// comes from the build (KONFIG_SCREEN): every window must open wholly on screen, every button of the
// configuration window must be reachable by a click, and a large screen keeps a readable chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <qcustomplot.h>

#include "Journey.h"
#include "app/Program.h"
#include "report/engine/ReportPreview.h"
#include "sim/SimHidPort.h"
#include "ui/ReportWindow.h"
#include "support/ProgramWindows.h"
#include "ui/TAbgleichForms.h"
#include "ui/TIntroForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TLogForm.h"
#include "ui/TMainForm.h"

namespace {

/* Set before main() creates the application, which reads it to size its offscreen screen. */
const bool kScreenSet = qputenv("KONFIG_TEST_SCREEN", KONFIG_SCREEN);

// availableGeometry leaves out the task bar: a 1366 × 768 screen with a 48-pixel task bar gives
// 1366 × 720.
QRect room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// These helpers look only at the program's windows and status bar, so they work without
// ProgramJourney.
bool shown(QWidget* w) { return w && w->isVisible(); }
bool idle() { return KommunikationForm && !KommunikationForm->isVisible(); }
bool connected() { return IntroForm && IntroForm->StatusBar1->panelText(0) == QStringLiteral("USB Verbunden"); }

// The first visible top-level window with that object name, or null.
QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// Any visible report preview among the top-level windows, or null.
report::ReportPreview* preview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

/* A window is on screen when its whole frame is; a control when the part a click hits is. */
void expectOnScreen(QWidget* window, const char* what)
{
    // frameGeometry includes the title bar and borders, so a title bar above the room fails the
    // check.
    EXPECT_TRUE(room().contains(window->frameGeometry())) << what << " " << window->frameGeometry().x() << ","
                                                          << window->frameGeometry().y() << " "
                                                          << window->frameGeometry().width() << "×"
                                                          << window->frameGeometry().height();
}

void expectReachable(QWidget* control, const char* what)
{
    ASSERT_TRUE(control->isVisible()) << what;
    // The control's rectangle in screen coordinates, built from its top-left corner and its size.
    const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
    EXPECT_TRUE(room().contains(global)) << what << " lies at " << global.y() << ".." << global.bottom()
                                         << " of a room " << room().height() << " high";
    // visibleRegion shrinks when parents clip the control or siblings cover it, so a smaller
    // bounding rectangle means part of it cannot be clicked.
    const QRect visible = control->visibleRegion().boundingRect();
    EXPECT_EQ(visible.size(), control->size()) << what << " is partly covered or clipped";
}

void clickAt(QPushButton* b)
{
    // Checks that the button is reachable before clicking it, naming it by its text in any
    // failure.
    expectReachable(b, qPrintable(b->text()));
    QTest::mouseClick(b, Qt::LeftButton);
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fails if the screen size could not be put into the environment before the application
        // was created.
        ASSERT_TRUE(kScreenSet);
        qputenv("KONFIG_SIMULATOR", "1");
        // A key made unique by this process's id, so the program does not hand over to an instance
        // started elsewhere.
        qputenv("KONFIG_INSTANCE_KEY", QByteArray("konfig-screens-") + QByteArray::number(QCoreApplication::applicationPid()));
        setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR)); // the shipped templates in reports/
    }
    // Clears the report folder again for later tests.
    void TearDown() override { setReportProgramFolder({}); }
    void run(Journey& journey)
    {
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        // The journey is started through RunProgram, together with the list of created windows;
        // failures and whether it finished are checked only after RunProgram returns.
        RunProgram(*app, [&journey] { journey.start(); }, &createdWindows());
        EXPECT_TRUE(journey.failures().isEmpty()) << journey.failures().join('\n').toStdString();
        // quitAfter names the last step reached before the program ended.
        EXPECT_TRUE(journey.finished()) << "the program ended after: " << journey.quitAfter().toStdString();
    }
};

} // namespace

TEST_F(Screens, EveryWindowOpensOnScreenAndEveryButtonIsReachable)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); },
           [] {
               expectOnScreen(IntroForm, "start window");
               QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
           })
        .then("Lesen", [] { return shown(MainForm) && MainForm->isActiveWindow(); },
              [] {
                  expectOnScreen(MainForm, "configuration window");
                  // The lower buttons, status bar and group box lie lowest in the window, so these
                  // are the first to fall off a 720-pixel room.
                  for (QWidget* w : {static_cast<QWidget*>(MainForm->BtnSchreiben), static_cast<QWidget*>(MainForm->BtnDrucken),
                                     static_cast<QWidget*>(MainForm->BtnReportEdit), static_cast<QWidget*>(MainForm->Button1),
                                     static_cast<QWidget*>(MainForm->StatusBar1), static_cast<QWidget*>(MainForm->GroupBox1)})
                      expectReachable(w, qPrintable(w->objectName()));
                  // Each button this journey clicks goes through clickAt, which checks that it can
                  // be reached first.
                  clickAt(MainForm->BtnLesen);
              })
        .then("Schreiben", [] { return idle() && shown(MainForm); }, [] { clickAt(MainForm->BtnSchreiben); })
        .then("Drucken", [] { return idle() && shown(MainForm); }, [] { clickAt(MainForm->BtnDrucken); })
        .then("close the preview", [] { return preview() != nullptr; },
              [] {
                  expectOnScreen(preview(), "preview");
                  closeLikeWindowManager(preview());
              })
        .then("Report Edit", [] { return preview() == nullptr; },
              [] {
                  expectReachable(MainForm->BtnReportEdit, "Report Edit");
                  QTest::mouseClick(MainForm->BtnReportEdit, Qt::LeftButton);
              })
        .then("close the designer", [] { return topLevel("ReportDesigner") != nullptr; },
              [] {
                  expectOnScreen(topLevel("ReportDesigner"), "designer");
                  closeLikeWindowManager(topLevel("ReportDesigner"));
              })
        .then("Feintuning", [] { return topLevel("ReportDesigner") == nullptr; }, [] { clickAt(MainForm->Button5); })
        .then("close it, open the cable compensation", [] { return shown(AbgleichZKForm); },
              [] {
                  expectOnScreen(AbgleichZKForm, "cell-constant fine-tuning");
                  closeLikeWindowManager(AbgleichZKForm);
                  // The cable compensation window is opened through its handler, not by a click.
                  MainForm->Button7Click();
              })
        .then("close it", [] { return shown(AbgleichTempForm); },
              [] {
                  expectOnScreen(AbgleichTempForm, "cable compensation");
                  closeLikeWindowManager(AbgleichTempForm);
              })
        .then("USB Log", [] { return !shown(AbgleichTempForm); }, [] { clickAt(MainForm->Button1); })
        .then("close the log window", [] { return shown(LogForm); },
              [] {
                  expectOnScreen(LogForm, "log window");
                  closeLikeWindowManager(LogForm);
              })
        .then("close the configuration window", [] { return !shown(LogForm); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    run(j);
}

TEST_F(Screens, TheConfigurationWindowKeepsARoomyChartWhereTheScreenAllows)
{
    // Large means at least 1000 pixels of available height, so the laptop's 720 takes the else
    // branch.
    const bool large = room().height() >= 1000;
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); },
           [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("look at the chart", [] { return shown(MainForm) && MainForm->isActiveWindow(); },
              [large] {
                  // Replots first, so the axis rectangle has its laid-out height before it is
                  // measured.
                  MainForm->ChartLF->replot();
                  const int plot = MainForm->ChartLF->axisRect()->height();
                  if (large) {
                      EXPECT_GE(MainForm->height(), 850) << "a large screen opens the window as tall as ever";
                      EXPECT_GE(plot, 200);
                      // A vertical range of 0 means all the sheets fit without scrolling.
                      EXPECT_EQ(MainForm->SheetsScroll->verticalScrollBar()->maximum(), 0) << "sheets whole";
                  } else {
                      // On the laptop only a strip of at least 60 pixels of plot is required.
                      EXPECT_GE(plot, 60) << "a strip of plot stays on a laptop";
                  }
                  closeLikeWindowManager(MainForm);
              })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    run(j);
}
