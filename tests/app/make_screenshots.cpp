// Takes the README's screenshots of the real program with the simulated transmitter:
//   make_screenshots <folder>   (run under a display, e.g. xvfb-run; see scripts/screenshots.sh)
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "Journey.h"
#include "support/ProgramWindows.h"
#include "app/Program.h"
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
    qputenv("KONFIG_INSTANCE_KEY", "konfig-screenshots");
    QApplication app(argc, argv);
    bool saved = true;
    const auto save = [&saved, folder](QWidget* w, const char* name) {
        saved = w->grab().save(QDir(folder).filePath(QString::fromLatin1(name))) && saved;
    };
    int polls = 0;
    Journey j;
    j.then("let the live chart fill", [&polls] { return IntroForm->isVisible() && ++polls > 900; },
           [save] { save(IntroForm, "start-window.png"); })
        .then("Start", [] { return true; }, [] { IntroForm->BitBtn1->click(); })
        .then("Lesen", [] { return MainForm->isVisible(); }, [] { MainForm->BtnLesen->click(); })
        .then("picture", [&polls] { return ++polls > 1100; }, [save] { save(MainForm, "configuration-window.png"); })
        .then("end", [] { return true; }, [] { IntroForm->close(); });
    RunProgram(app, [&j] { j.start(); });
    if (!j.finished() || !saved) {
        std::fputs("the screenshots could not be taken\n", stderr);
        return 1;
    }
    return 0;
}
