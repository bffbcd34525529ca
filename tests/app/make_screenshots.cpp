// Takes the README's screenshots of the real program with the simulated transmitter (start and configuration
// window, a range change's notice, the compare and history windows):
//   make_screenshots <folder>   (run under a display, e.g. xvfb-run; see scripts/screenshots.sh)
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QTemporaryDir>
#include <cstdio>

#include "Journey.h"
#include "support/ProgramWindows.h"
#include "app/Program.h"
#include "ui/CompareWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_screenshots <folder>\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    /* Reading the device adds to the configuration history: kept out of the user's data folder. */
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    qputenv("KONFIG_SIMULATOR", "1");
    qputenv("KONFIG_INSTANCE_KEY", QByteArray("konfig-screenshots-") + QByteArray::number(QCoreApplication::applicationPid()));
    QApplication app(argc, argv);
    bool saved = true;
    const auto save = [&saved, folder](QWidget* w, const char* name) {
        saved = w->grab().save(QDir(folder).filePath(QString::fromLatin1(name))) && saved;
    };
    /* Waits by the clock, not by counting the journey's ticks: on a busy machine the ticks come late. */
    QElapsedTimer clock;
    const auto after = [&clock](int ms) {
        return [&clock, ms] {
            if (!clock.isValid())
                clock.start();
            if (clock.elapsed() < ms)
                return false;
            clock.invalidate();
            return true;
        };
    };
    const auto shown = [](QWidget* w) { return w && w->isVisible(); };
    Journey j;
    j.then("let the live chart fill", [&] { return IntroForm->isVisible() && after(8000)(); },
           [save] { save(IntroForm, "start-window.png"); })
        .then("Start", [] { return true; }, [] { IntroForm->BitBtn1->click(); })
        .then("Lesen", [] { return MainForm->isVisible(); }, [] { MainForm->BtnLesen->click(); })
        .then("picture", after(2000), [save] { save(MainForm, "configuration-window.png"); })
        /* The safety net: a range change across units names what it did; undo takes it back. */
        .then("another range", [] { return true; },
              [] {
                  MainForm->CB_Messbereich->setFocus();
                  for (int i = 0; i < 3; ++i)
                      QTest::keyClick(MainForm->CB_Messbereich, Qt::Key_Down);
              })
        .then("its notice", after(500), [save] { save(MainForm, "range-notice.png"); })
        .then("undo it", [] { return true; }, [] { MainForm->Rueckgaengig1->trigger(); })
        .then("compare", after(300), [] { MainForm->Vergleichen1->trigger(); })
        .then("compare picture", [shown] { return shown(createdWindows().compare); },
              [save] { save(createdWindows().compare, "compare-window.png"); })
        .then("history", after(300),
              [] {
                  createdWindows().compare->close();
                  MainForm->Verlauf1->trigger();
              })
        .then("history picture", [shown] { return shown(createdWindows().historyWindow); },
              [save] { save(createdWindows().historyWindow, "history-window.png"); })
        .then("end", after(300),
              [] {
                  createdWindows().historyWindow->close();
                  IntroForm->close();
              });
    RunProgram(app, [&j] { j.start(); }, &createdWindows());
    if (!j.finished() || !saved) {
        std::fputs("the screenshots could not be taken\n", stderr);
        return 1;
    }
    return 0;
}
