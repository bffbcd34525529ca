// The archive's file, window and checks as the program runs them.
#include "app/ProgramArchive.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "app/Program.h"
#include "document/ArchiveRecorder.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "base/Version.h"
#include "config/Compare.h"
#include "link/DeviceSession.h"
#include "ui/ArchiveView.h"
#include "ui/ArchiveWindow.h"
#include "ui/ProgramLog.h"
#include "ui/TAbgleichForms.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

QString ProgramArchiveFile() { return defaultArchiveFile(); }

std::unique_ptr<store::Archive> OpenProgramArchive()
{
    const QString file = ProgramArchiveFile();
    // Creates the archive file's folder first, so the archive can make its file there; mkpath also
    // succeeds when the folder already exists.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return std::make_unique<store::Archive>(QDir::toNativeSeparators(file).toStdString());
}

namespace {

/* An event opened from the archive goes into its own device type's window, as a handed file does. */
void openArchivedEvent(const ProgramWindows& w, const archive::Event& event)
{
    // An unknown device code or a snapshot whose items cannot be read both end here with one
    // message naming the code, and no window is touched.
    const config::DeviceTypeInfo* type = config::deviceByCode(event.deviceCode);
    const auto items = itemsOfEvent(event);
    if (!type || !items) {
        ShowMessage(ms(Ms::archivebadsnapshot).arg(event.deviceCode));
        return;
    }
    const auto all = config::itemsOfType(*type);
    // takeOver checks the snapshot against all items of its type for this program's version; a
    // non-empty reason means the values are not taken, and that reason is appended to the message.
    const config::TakeOver values = config::takeOver(*type, *items, all, GetFileVersion().toStdString());
    if (!values.reason.empty()) {
        ShowMessage(ms(Ms::archivebadsnapshot).arg(event.deviceCode) + QLatin1Char(' ') + QString::fromStdString(values.reason));
        return;
    }
    const QString entry = archivePointText(event.point) + QLatin1Char(' ') + archiveMomentText(event.at);
    // The callback picks the type in the start window only when the configuration window asks for
    // it; when nothing is opened, the window is not brought to the front.
    const bool opened = w.main->OpenArchivedConfiguration(*type, values.values, entry,
                                                          [&w, type] { return ChooseDeviceTypeAndStart(w, type); });
    if (opened)
        ShowInFront(w.main);
}

} // namespace

void ConnectArchive(const ProgramWindows& w, store::Archive* archive)
{
    ArchiveWindow* window = w.archiveWindow;
    window->SetArchive(archive);
    // Captures w by reference, so the ProgramWindows passed in must outlive the archive window's
    // callbacks.
    window->OnOpen = [&w](const archive::Event& e) { openArchivedEvent(w, e); };
    window->CsvDialog = [window] {
        // The dialog's title is the same text with its '&' marks removed.
        return QFileDialog::getSaveFileName(window, ms(Ms::archivecsv).remove(QLatin1Char('&')), QString(), ms(Ms::csvfilter));
    };
    QObject::connect(w.main->Archiv1, &QAction::triggered, window, [window] {
        // Reloads before showing, so the window lists events recorded since it was last open.
        window->Refresh();
        ShowInFront(window);
    });
    /* Hiding events or closing the window may change what is due. */
    QObject::connect(window, &QDialog::finished, w.intro, [&w] { ShowDuePoints(w); });
    QObject::connect(w.intro, &TIntroForm::languageSwitched, w.intro, [&w] { ShowDuePoints(w); });
    // Shows the count once now; the two connections above keep it current after later changes.
    ShowDuePoints(w);
}

void ShowDuePoints(const ProgramWindows& w)
{
    // With no archive or no store, due stays 0 and that count is still shown.
    store::ArchiveStore* store = w.archive ? w.archive->store() : nullptr;
    int due = 0;
    if (store)
        if (auto listed = store->points(); auto* points = std::get_if<std::vector<store::PointSummary>>(&listed))
            due = duePointCount(*points, localToday());
    w.intro->ShowDueCount(dueCountText(due));
}

ArchiveVerifier::ArchiveVerifier(std::string file, std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent), m_file(std::move(file)), m_report(std::move(report))
{
}

ArchiveVerifier::~ArchiveVerifier()
{
    // Joining here waits for a running check, because the thread uses this object's members.
    if (m_thread.joinable())
        m_thread.join();
}

void ArchiveVerifier::start()
{
    // Makes start effective once: a thread that has ended is never joined before destruction, so
    // it stays joinable.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
        Result result;
        // The thread opens its own store on m_file rather than using the program's archive.
        auto opened = store::ArchiveStore::open(m_file);
        if (auto* error = std::get_if<store::StoreError>(&opened)) {
            result.error = *error;
        } else {
            auto verified = std::get<std::unique_ptr<store::ArchiveStore>>(opened)->verify();
            if (auto* v = std::get_if<store::VerifyResult>(&verified))
                result.verified = *v;
            else
                result.error = std::get<store::StoreError>(verified);
        }
        // Queued onto this object's thread, so deliver and m_report run on the main thread.
        QMetaObject::invokeMethod(this, [this, result] { deliver(result); }, Qt::QueuedConnection);
    });
}

void ArchiveVerifier::deliver(const Result& result)
{
    // A check that found nothing reports no line; only an error or a chain fault does.
    m_done = true;
    const QString file = QString::fromStdString(m_file);
    if (result.error)
        m_report(ms(Ms::archiveverifyfailed).arg(file, QString::fromStdString(result.error->detail)));
    else if (result.verified && result.verified->fault) {
        const archive::ChainFault& f = *result.verified->fault;
        m_report(ms(Ms::archiveverifyfault)
                     .arg(file, QString::fromStdString(f.id), QString::fromStdString(f.workstation))
                     .arg(f.sequence)
                     .arg(chainProblemText(f.problem)));
    }
}

void VerifyArchiveInBackground(const ProgramWindows& w)
{
    /* An archive that could not be opened was named already; there is no chain to check. */
    if (!w.archive || !w.archive->store())
        return;
    ProgramLog* log = w.programLog;
    // The verifier is parented to the start window and not kept anywhere else; Qt deletes it with
    // that window, and its destructor then joins the thread.
    auto* verifier = new ArchiveVerifier(w.archive->file(), [log](const QString& line) {
        log->line(LogChannel::StartWindow, line);
    }, w.intro);
    verifier->setObjectName(QStringLiteral("ArchiveVerifier"));
    verifier->start();
}
