#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/TIntroForm.h"
#include "hid/HidPort.h"
#include "i18n/QtTranslations.h"
#include "sim/SimHidPort.h"

namespace {
int gSignalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gSignalPipe[0], &byte, 1);
}

/* SIGINT and SIGTERM close the start window as the user would, so the settings are written. */
void closeOnTerminationSignals(QObject* parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(gSignalPipe[1], &byte, 1);
        if (IntroForm)
            IntroForm->close();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void chooseDevice()
{
    QString error;
    if (const auto code = simulatorCodeFromEnvironment(&error)) {
        sim::simDevice().setDeviceCode(static_cast<std::uint8_t>(*code));
        setHidPort(&sim::simHidPort());
        qInfo("Simulierter Transmitter mit Gerätecode %d.", *code);
    } else if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Konfigurationssoftware"));
    /* Only closing the start window ends the program; a message box closing last must not. */
    QApplication::setQuitOnLastWindowClosed(false);
    /* Qt's own dialogs in German until the language choice says otherwise. */
    i18n::installQtTranslations(QStringLiteral("de"));
    installProgramNumberFormat();
    closeOnTerminationSignals(&app);

    SingleInstance instance(defaultInstanceKey());
    if (!instance.start(QApplication::arguments()))
        return 0;

    chooseDevice();
    hidPort().init();
    CreateWindows();
    QObject::connect(&instance, &SingleInstance::otherInstance, IntroForm,
                     &TIntroForm::UniqueInstance1OtherInstance);
    QObject::connect(IntroForm, &TIntroForm::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    IntroForm->show();

    const int rc = QApplication::exec();
    DestroyWindows();
    hidPort().exit();
    return rc;
}
