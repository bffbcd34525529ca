// The measuring-point archive in the running program: what the windows do becomes events, the point of
// the unit in use is named and shown, and the history folder of earlier versions is taken over once.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "app/Program.h"
#include "archive/Import.h"
#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "base/Version.h"
#include "config/ConfigModel.h"
#include "config/DeviceTypes.h"
#include "document/ArchiveRecorder.h"
#include "document/ConfigDocument.h"
#include "hid/TEasyHID.h"
#include "link/DeviceSession.h"
#include "ui/ArchiveDialogs.h"
#include "ui/HistoryStore.h"
#include "ui/NoticeBar.h"
#include "ui/ProgramLog.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

namespace {
/* Where the unit in use is plugged ("USB 1-2.3"): the unit of the chosen path, else the first one. */
QString unitPortName(const std::vector<HidUnitInfo>& units, const std::string& path)
{
    for (const HidUnitInfo& unit : units)
        if (path.empty() || unit.path == path)
            return QString::fromStdString(unit.port);
    return {};
}

int localOffsetMinutes(const config::HistoryTime& t)
{
    const QDateTime local(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    return local.isValid() ? local.offsetFromUtc() / 60 : 0;
}

/* The entries and loop-check records of the history folder, as events of origin "imported". */
int importHistory(const HistoryStore& history, store::Archive& archive)
{
    int taken = 0;
    const std::string version = GetFileVersion().toStdString();
    for (const config::HistoryEntry& entry : history.entries()) {
        QFile file(QString::fromStdString(entry.path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.read(1 << 20);
        const std::string name = QFileInfo(file).fileName().toStdString();
        if (auto e = archive::importedEntry(*entry.type, entry.name, localOffsetMinutes(entry.name.time),
                                            {bytes.constData(), static_cast<std::size_t>(bytes.size())}, name, version))
            taken += archive.record(std::move(*e)).lost ? 0 : 1;
    }
    for (const auto& type : config::kDeviceTypes) {
        const QDir folder(history.folderOf(type));
        for (const QString& name : folder.entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::NoSymLinks)) {
            const auto parsed = archive::parseLoopCheckFileName(name.toStdString());
            QFile file(folder.filePath(name));
            if (!parsed || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.read(1 << 20);
            taken += archive.record(archive::importedLoopCheck(type, *parsed, localOffsetMinutes(parsed->time),
                                                               {bytes.constData(), static_cast<std::size_t>(bytes.size())},
                                                               name.toStdString()))
                             .lost
                         ? 0
                         : 1;
        }
    }
    return taken;
}
} // namespace

void ImportHistoryOnce(const ProgramWindows& w, store::Archive& archive)
{
    /* Taken over once: into a new archive that holds no event yet. The folder itself is only read. */
    store::ArchiveStore* s = archive.store();
    if (!s || !w.history)
        return;
    const auto points = s->points();
    const auto* list = std::get_if<std::vector<store::PointSummary>>(&points);
    if (!list || !list->empty())
        return;
    const int taken = importHistory(*w.history, archive);
    if (taken > 0)
        w.programLog->line(LogChannel::Traffic, ms(Ms::archiveimported).arg(taken));
}

void ConnectArchive(const ProgramWindows& w, ArchiveRecorder& recorder)
{
    TMainForm* main = w.main;
    ConfigDocument* document = w.document;
    DeviceSession* session = w.session;
    ArchiveRecorder* r = &recorder;
    const auto port = [session] { return unitPortName(session->hid()->Units(), session->hid()->UnitPath()); };

    QObject::connect(main, &TMainForm::configurationRead, &recorder, [r, main, document, port](int code) {
        r->setPort(port());
        r->recordRead(code);
        if (const auto& visit = r->lastVisit())
            main->Notice->showNotice(lastVisitText(*visit, document->model()));
    });
    /* The reason is asked before the write goes out and recorded once the unit acknowledged it; a unit
       without a measuring point is written without one. */
    auto reason = std::make_shared<QString>();
    main->ConfirmWrite = [r, main, reason] {
        reason->clear();
        if (r->point().tag.isEmpty())
            return true;
        ReasonDialog dialog(settings::lastReasons(), settings::reasonRequired(), main);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *reason = dialog.reason();
        settings::addReason(*reason);
        return true;
    };
    QObject::connect(main, &TMainForm::configurationWritten, &recorder, [r, port, reason](int code) {
        r->setPort(port());
        r->recordWritten(code, *reason);
    });
    QObject::connect(document, &ConfigDocument::loopCheckRecorded, &recorder,
                     [r](int code, const config::LoopCheck& check) { r->recordLoopCheck(code, check); });
    QObject::connect(main, &TMainForm::configurationLoaded, &recorder,
                     [r](int code, const QString& fileName) { r->recordLoaded(code, fileName); });
    QObject::connect(&recorder, &ArchiveRecorder::problem, main,
                     [log = w.programLog](const QString& line) { log->line(LogChannel::Traffic, line); });

    QObject::connect(main->Messstelle1, &QAction::triggered, main, [r, main] {
        std::vector<store::PointSummary> known;
        if (store::ArchiveStore* s = r->archive().store())
            if (auto points = s->points(); auto* list = std::get_if<std::vector<store::PointSummary>>(&points))
                known = std::move(*list);
        PointDialog dialog(r->point(), std::move(known), main);
        if (dialog.exec() == QDialog::Accepted && r->setPoint(dialog.point()).isEmpty())
            main->ShowMeasuringPoint(r->point().tag);
    });
    /* The point belongs to the unit in use: unplugged, it is forgotten. */
    QObject::connect(w.intro, &TIntroForm::deviceLost, &recorder, [r, main] {
        r->forgetPoint();
        main->ShowMeasuringPoint({});
    });
    QObject::connect(main->Einstellungen1, &QAction::triggered, main, [r, main] {
        ArchiveSettingsDialog dialog(settings::displayName(), settings::reasonRequired(), main);
        if (dialog.exec() != QDialog::Accepted)
            return;
        settings::setDisplayName(dialog.displayName());
        settings::setReasonRequired(dialog.reasonRequired());
        r->setIdentity(sessionIdentity(dialog.displayName()));
    });
}
