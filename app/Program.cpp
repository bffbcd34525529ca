#include "app/Program.h"
#include "base/Dialogs.h"
#include "base/EnterKey.h"
#include "base/Language.h"
#include "base/Messages.h"
#include "base/RegularFile.h"
#include "base/Strings.h"
#include "base/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "link/DeviceSession.h"
#include "document/ArchiveRecorder.h"
#include "document/ConfigDocument.h"
#include "base/Settings.h"
#include "base/NumberFormat.h"
#include "app/SingleInstance.h"
#include "ui/TIntroForm.h"
#include "config/DeviceTypes.h"
#include "ui/TLogForm.h"
#include "ui/SimulatorPanel.h"
#include "hid/HidPort.h"
#include "i18n/QtTranslations.h"
#include "ui/TKommunikationForm.h"
#include "ui/ReportWindow.h"
#include "ui/TAbgleichForms.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"
#include "ui/TMainForm.h"
#include "ui/CompareWindow.h"
#include "ui/ConfigFileWindow.h"
#include "ui/HistoryStore.h"
#include "ui/HistoryWindow.h"
#include "app/ProgramArchive.h"
#include "ui/ArchiveWindow.h"
#include "ui/ModelBinding.h"
#include "ui/ProgramLog.h"
#include "app/LogCategory.h"

namespace {
/* The history keeps what the configuration window read and wrote; "Verlauf" lists it, "Vergleichen"
   sets the window beside the last read configuration and a file. */
void connectHistoryAndCompare(const ProgramWindows& w)
{
    TMainForm* main = w.main;
    ConfigDocument* document = w.document;
    HistoryStore* store = w.history;
    const auto record = [document, store](int code, config::HistoryDirection direction) {
        if (const auto* type = config::deviceByCode(code))
            store->record(*type, document->model().items(), direction);
    };
    QObject::connect(main, &TMainForm::configurationRead, store,
                     [record](int code) { record(code, config::HistoryDirection::Read); });
    QObject::connect(main, &TMainForm::configurationWritten, store,
                     [record](int code) { record(code, config::HistoryDirection::Written); });
    QObject::connect(document, &ConfigDocument::loopCheckRecorded, store, [store](int code, const config::LoopCheck& check) {
        if (const auto* type = config::deviceByCode(code))
            store->recordLoopCheck(*type, check);
    });
    QObject::connect(store, &HistoryStore::failed, w.log,
                     [log = w.programLog](const QString& line) { log->line(LogChannel::Traffic, line); });

    DeviceSession* session = w.session;
    CompareWindow* compare = w.compare;
    const auto selectedType = [session] { return config::deviceByCode(session->selectedCode()); };
    compare->DeviceCode = [session] { return session->selectedCode(); };
    compare->WindowConfiguration = [document] { return &document->model(); };
    /* The device column holds what was last read from the device or written to it and acknowledged;
       what was known for another device type is no configuration of the selected one. */
    const auto deviceState = [document, selectedType] { return document->deviceStateOf(selectedType()); };
    compare->DeviceConfiguration = [deviceState]() -> const config::ConfigModel* {
        const auto* state = deviceState();
        return state ? &state->configuration : nullptr;
    };
    compare->DeviceTitle = [deviceState] {
        const auto* state = deviceState();
        return state ? CompareWindow::DeviceColumnTitle(state->direction, state->at) : QString();
    };
    compare->Apply = [main](const config::DeviceTypeInfo& type, std::span<const config::FileValue> values) {
        ApplyFileValues(*main, type, values, ms(Ms::steptakeover), false);
    };
    compare->OpenDialog = [main] { return main->OpenDialog1 ? main->OpenDialog1() : QString(); };
    const auto refreshShown = [compare] {
        if (compare->isVisible())
            compare->Refresh();
    };
    QObject::connect(main->binding(), &ModelBinding::pushed, compare, refreshShown);
    /* A read or an acknowledged write changes the device column. */
    QObject::connect(document, &ConfigDocument::deviceStateChanged, compare, refreshShown);
    QObject::connect(main->Vergleichen1, &QAction::triggered, compare, [compare] { ShowInFront(compare); });

    HistoryWindow* history = w.historyWindow;
    history->OnOpen = [main](const config::HistoryEntry& e) { main->OpenHistoryEntry(QString::fromStdString(e.path)); };
    history->OnCompare = [compare](const config::HistoryEntry& e) {
        compare->SetFile(QString::fromStdString(e.path));
        ShowInFront(compare);
    };
    QObject::connect(main->Verlauf1, &QAction::triggered, history, [history] {
        history->Refresh();
        ShowInFront(history);
    });
}
} // namespace

void CreateWindows(ProgramWindows& w, HidPort& port)
{
    w.programLog = new ProgramLog;
    w.session = new DeviceSession;
    w.session->hid()->setPort(port);
    w.document = new ConfigDocument([session = w.session] { return session->selectedCode(); });
    w.intro = new TIntroForm(*w.session, *w.programLog);
    /* The start window's creation runs before the other windows exist, as it always has. */
    w.intro->FormCreate();
    w.main = new TMainForm(*w.document, *w.session, *w.programLog);
    InstallReportHandlers(*w.main);
    w.log = new TLogForm(*w.session, *w.programLog);
    w.progress = new TKommunikationForm(*w.session);
    TMainForm* const main = w.main;
    const TestRequest request = [main](const config::TestPayload& payload) { main->SendTestRequest(payload); };
    w.cellConstant = new TAbgleichZKForm(*main->binding(), request);
    w.cable = new TAbgleichTempForm(*main->binding(), request);
    w.history = new HistoryStore;
    w.historyWindow = new HistoryWindow(*w.history);
    w.compare = new CompareWindow;
    w.archiveWindow = new ArchiveWindow(w.archive);
    ConnectWindows(w);
    connectHistoryAndCompare(w);
    ConnectArchive(w, w.archive);
}

void ConnectWindows(const ProgramWindows& w)
{
    TIntroForm* const intro = w.intro;
    TMainForm* const main = w.main;
    TLogForm* const log = w.log;
    TKommunikationForm* const progress = w.progress;

    /* The start window asks; the configuration window answers and shows. */
    intro->ConfirmDeviceTypeChange = [main](int code, std::function<void()> apply) {
        return main->ConfirmDeviceTypeChange(code, std::move(apply));
    };
    intro->ConfirmProgramClose = [main](std::function<void()> closeAgain) {
        return main->ConfirmProgramClose(std::move(closeAgain));
    };
    QObject::connect(intro, &TIntroForm::configurationWindowRequested, main, &TMainForm::OpenForDevice);
    QObject::connect(intro, &TIntroForm::hardwareChecked, main, &TMainForm::ShowHardwareMatch);
    QObject::connect(intro, &TIntroForm::linkStateChanged, main, &TMainForm::ShowLinkState);
    QObject::connect(intro, &TIntroForm::unitInUseChanged, main, &TMainForm::ShowUnitInUse);
    QObject::connect(intro, &TIntroForm::deviceLost, main, &TMainForm::ForgetForcedOutputs);
    QObject::connect(intro, &TIntroForm::languageSwitched, main, &TMainForm::RefillTranslatedLists);
    main->LanguageList = [intro] { return intro->languageChoice(); };
    main->RequestShown = [progress] { return progress->isVisible(); };

    /* The log window opens beside the start window, from either window's "USB Log". */
    const auto showLog = [log, intro] { log->showBeside(intro); };
    QObject::connect(intro, &TIntroForm::logWindowRequested, log, showLog);
    QObject::connect(main, &TMainForm::logWindowRequested, log, showLog);
    QObject::connect(log, &TLogForm::adoptReportedType, intro, &TIntroForm::AdoptReportedType);

    QObject::connect(main, &TMainForm::cellConstantWindowRequested, w.cellConstant,
                     [window = w.cellConstant] { ShowInFront(window); });
    QObject::connect(main, &TMainForm::cableCompensationWindowRequested, w.cable,
                     [window = w.cable] { ShowInFront(window); });
}

void DestroyWindows(ProgramWindows& w)
{
    /* The start window first: it stops the reader that may still hand events to the other windows. */
    delete w.intro;
    delete w.archiveWindow;
    delete w.compare;
    delete w.historyWindow;
    delete w.history;
    delete w.cable;
    delete w.cellConstant;
    delete w.progress;
    delete w.log;
    delete w.main;
    delete w.document;
    delete w.session;
    delete w.programLog;
    w = {.simulator = w.simulator, .recorder = w.recorder};
}

std::optional<std::vector<std::uint8_t>> simulatorCodesFromEnvironment(QString* error)
{
    const QString value = qEnvironmentVariable("KONFIG_SIMULATOR").trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (auto codes = sim::parseDeviceCodes(value.toStdString()))
        return codes;
    if (error)
        *error = QStringLiteral("KONFIG_SIMULATOR=%1 ist kein Gerätecode (1, 3, 7, 8, 9, 10 oder 11); "
                                "der Simulator bleibt aus.")
                     .arg(value);
    return std::nullopt;
}

QString missingDisplayMessage()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return {};
    return QStringLiteral(
        "Kein Bildschirm gefunden: die Konfigurationssoftware braucht eine grafische Oberfläche.\n"
        "No display found: the program needs a graphical desktop.\n"
        "In einem virtuellen Bildschirm starten / start it in a virtual display:  xvfb-run -a ./run.sh\n"
        "Ohne sichtbares Fenster / without any window on screen:  QT_QPA_PLATFORM=offscreen ./run.sh\n");
}

namespace {
/* A signal handler can reach nothing but a global: the pipe's write end is all it touches. */
int gSignalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gSignalPipe[0], &byte, 1);
}

bool installTerminationHandlers();

/* SIGINT and SIGTERM close the start window as the user would, so the settings are written. The pipe
   and the handlers are set up once per process; the returned notifier lives as long as one run. */
std::unique_ptr<QSocketNotifier> closeOnTerminationSignals(const ProgramWindows& windows)
{
    if (gSignalPipe[0] < 0 && !installTerminationHandlers())
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [&windows] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(gSignalPipe[1], &byte, 1);
        if (TIntroForm* intro = windows.intro)
            intro->close();
    });
    return notifier;
}

bool installTerminationHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return true;
}

/* The simulated transmitter KONFIG_SIMULATOR names, or nothing for the real hardware. */
std::unique_ptr<sim::SimHidPort> chooseDevice()
{
    QString error;
    if (const auto codes = simulatorCodesFromEnvironment(&error)) {
        auto simulator = std::make_unique<sim::SimHidPort>(*codes);
        sim::applyFaultsFromEnvironment(*simulator);
        QStringList named;
        for (const std::uint8_t code : *codes)
            named << QString::number(code);
        if (codes->size() == 1)
            qCInfo(lcApp, "Simulierter Transmitter mit Gerätecode %d.", (*codes)[0]);
        else
            qCInfo(lcApp, "Simulierte Transmitter mit den Gerätecodes %s.", qPrintable(named.join(QStringLiteral(", "))));
        return simulator;
    }
    if (!error.isEmpty())
        qCWarning(lcApp, "%s", qPrintable(error));
    return nullptr;
}

/* Qt's own texts (file dialogs, colour dialog, Yes/No) in German, from the system's Qt translations;
   a change of language replaces them (i18n::installQtTranslations). */
void installQtGermanTexts()
{
    if (!i18n::installQtTranslations(QStringLiteral("de")))
        qCWarning(lcApp, "Qt's German texts (qtbase_de.qm) were not found in %s; Qt's dialogs stay English.",
                  qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}
} // namespace

QString HandedConfigFile(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.isEmpty() || a.startsWith(QLatin1Char('-')))
            continue;
        const QFileInfo file(a);
        if (a.endsWith(QStringLiteral(".zav"), Qt::CaseInsensitive) || file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool ChooseDeviceTypeAndStart(const ProgramWindows& w, const config::DeviceTypeInfo* type)
{
    if (type && type->code != w.session->selectedCode()) {
        w.intro->CB_Gereateauswahl->setCurrentIndex(type->index);
        w.intro->CB_GereateauswahlChange();
        if (w.session->selectedCode() != type->code)
            return false;
    }
    w.intro->BitBtn1Click();
    return true;
}

bool OpenHandedConfigFile(const ProgramWindows& w, const QString& fileName)
{
    /* A hand-over read while the program ends (the start window closing, by the user or a signal; its
       session waits for the reader and lets posted calls run meanwhile) opens nothing: a window or message
       opened then would outlive the main loop and keep the program alive. */
    if (!w.main || !w.intro || fileName.isEmpty() || w.intro->isClosing() || !w.intro->isVisible())
        return false;
    /* A device or a pipe handed as a file is refused before anything changes: no question, no other type. */
    if (files::existsButNotRegular(fileName)) {
        ShowMessage(ms(Ms::notloaded).arg(fileName, ms(Ms::notregular)));
        return false;
    }
    /* The file's device type, as if the user had picked it in the start window; a file that fits no
       single type (or none that can be read) goes into the type chosen now, as "Öffnen" would. */
    const bool opened = w.main->OpenHandedFile(
        fileName, [&w, &fileName] { return ChooseDeviceTypeAndStart(w, DeviceTypeOfConfigFile(fileName)); });
    if (opened)
        w.main->activateWindow();
    return opened;
}

namespace {
/* One hand-over at a time: while a question or message is open, only the file handed over last waits,
   and it opens once that is answered; a flood of hand-overs never stacks dialogs on each other. */
class HandOverQueue : public QObject {
public:
    explicit HandOverQueue(const ProgramWindows& windows) : m_windows(windows)
    {
        m_retry.setInterval(100);
        connect(&m_retry, &QTimer::timeout, this, [this] { openPending(); });
    }
    void hand(const QString& fileName)
    {
        if (fileName.isEmpty())
            return;
        m_pending = fileName;
        openPending();
    }

private:
    void openPending()
    {
        if (m_opening || QApplication::activeModalWidget()) {
            m_retry.start();
            return;
        }
        m_retry.stop();
        while (!m_pending.isEmpty() && !QApplication::activeModalWidget()) {
            m_opening = true;
            OpenHandedConfigFile(m_windows, std::exchange(m_pending, QString()));
            m_opening = false;
        }
        if (!m_pending.isEmpty())
            m_retry.start();
    }

    const ProgramWindows& m_windows;
    QString m_pending;
    bool m_opening = false;
    QTimer m_retry;
};

/* KONFIG_CHECK_INSTALL: names the folders the started program takes its languages and report templates
   from, and ends; exit code 1 when either holds nothing. Checks an installed program as it starts. */
int installCheck()
{
    QStringList codes;
    for (const auto& f : languageFiles())
        codes << QString::fromStdString(f.code);
    const QDir reports(ReportProgramFolder() + QStringLiteral("reports"));
    const QStringList templates = reports.entryList({QStringLiteral("*.lrf")}, QDir::Files);
    std::printf("Sprachen: %s (%s)\n", qPrintable(languageSource().folder), qPrintable(codes.join(QStringLiteral(", "))));
    std::printf("Protokollvorlagen: %s (%lld)\n", qPrintable(reports.absolutePath()), static_cast<long long>(templates.size()));
    std::printf("Eigene Protokollvorlagen: %s\n", qPrintable(ReportUserFolder()));
    std::fflush(stdout);
    return codes.isEmpty() || templates.isEmpty() ? 1 : 0;
}
/* The program's one archive: the recorder and the archive window are handed the same object. */
std::unique_ptr<store::Archive> openArchiveForProgram(ProgramWindows& windows)
{
    std::unique_ptr<store::Archive> archive = OpenProgramArchive();
    windows.archive = archive.get();
    return archive;
}

/* Says in the start window's log why the archive is not open, or checks its chains in the background. */
void checkArchiveAtStart(const ProgramWindows& windows)
{
    if (const auto& problem = windows.archive->openProblem())
        windows.programLog->line(LogChannel::StartWindow, ms(Ms::archivenothere).arg(QString::fromStdString(problem->file),
                                                                                       QString::fromStdString(problem->detail)));
    VerifyArchiveInBackground(windows);
}
} // namespace

int RunProgram(QApplication& app, const std::function<void()>& started, ProgramWindows* shownWindows)
{
    ProgramWindows ownWindows;
    ProgramWindows& windows = shownWindows ? *shownWindows : ownWindows;
    QApplication::setApplicationName(QStringLiteral("Konfigurationssoftware"));
    /* Only closing the start window ends the program; progress, log and other windows come and go. */
    QApplication::setQuitOnLastWindowClosed(false);
    /* No window opens larger than its screen or partly off it (a service laptop has 1366 × 768). */
    fitWindowsOnShow(app);
    pressFocusedButtonsWithEnter(app);
    installProgramNumberFormat();
    installQtGermanTexts();
    const auto signalNotifier = closeOnTerminationSignals(windows);

    /* Of the command line only a configuration file counts; it travels with its full name, since a
       running instance may have another working folder. */
    const QString handed = HandedConfigFile(QApplication::arguments());
    QStringList handOver{QApplication::arguments().value(0)};
    if (!handed.isEmpty())
        handOver << handed;
    SingleInstance instance(defaultInstanceKey());
    if (!instance.start(handOver)) {
        std::fputs("Die Konfigurationssoftware läuft bereits; ihre Fenster wurden nach vorne geholt.\n", stderr);
        return 0;
    }

    /* Opened before the windows, which are handed it, and closed after them. */
    const std::unique_ptr<store::Archive> archive = openArchiveForProgram(windows);
    const std::unique_ptr<sim::SimHidPort> simulator = chooseDevice();
    HidPort& port = simulator ? *simulator : systemHidPort();
    port.init();
    windows.simulator = simulator.get();
    CreateWindows(windows, port);
    if (simulator) {
        windows.log->addSimulatorPanel(*simulator);
        /* The simulator's switches act on the unit the program talks to. */
        QObject::connect(windows.intro, &TIntroForm::unitInUseChanged, windows.log->SimPanel, &SimulatorPanel::showUnit);
        windows.log->SimPanel->showUnit(windows.intro->UnitInUse());
    }
    /* The recorder writes into the archive opened above: one that cannot be opened is said once, and its
       events wait in the journal while the units are still configured. */
    ArchiveRecorder recorder(*archive, sessionIdentity(settings::displayName()), *windows.document);
    windows.recorder = &recorder;
    ConnectArchive(windows, recorder);
    ImportHistoryOnce(windows, *archive);
    if (const auto& problem = archive->openProblem()) {
        qCWarning(lcApp, "%s (%s)", qPrintable(storeProblemText(*problem)), problem->detail.c_str());
        QMetaObject::invokeMethod(&app, [text = storeProblemText(*problem)] { ShowMessage(text); }, Qt::QueuedConnection);
    }
    QObject::connect(&instance, &SingleInstance::otherInstance, windows.intro,
                     &TIntroForm::UniqueInstance1OtherInstance);
    HandOverQueue handOvers(windows);
    QObject::connect(&instance, &SingleInstance::otherInstance, &handOvers,
                     [&handOvers](const QStringList& arguments) { handOvers.hand(HandedConfigFile(arguments)); },
                     /* after the hand-over is read: the question about unsaved changes has a loop of its own */
                     Qt::QueuedConnection);
    QObject::connect(windows.intro, &TIntroForm::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    windows.intro->show();
    checkArchiveAtStart(windows);
    if (!handed.isEmpty())
        QMetaObject::invokeMethod(&handOvers, [&handOvers, handed] { handOvers.hand(handed); }, Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet("KONFIG_CHECK_INSTALL"))
        QMetaObject::invokeMethod(&app, [] { QApplication::exit(installCheck()); }, Qt::QueuedConnection);
    if (started)
        QMetaObject::invokeMethod(&app, started, Qt::QueuedConnection);

    const int rc = QApplication::exec();
    DestroyWindows(windows);
    windows.simulator = nullptr;
    windows.recorder = nullptr;
    port.exit();
    return rc;
}
