// The configuration document's reads, writes, loop checks and loaded files as archive events.
#include "document/ArchiveRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimeZone>
#include <pwd.h>
#include <unistd.h>

#include "archive/Snapshot.h"
#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "config/DeviceTypes.h"
#include "document/ConfigDocument.h"

namespace {
// QString::toStdString encodes as UTF-8, so every text passed to the archive checks and events
// below is UTF-8.
std::string utf8(const QString& text) { return text.toStdString(); }

// Only TooLong fills in a number, the limit the caller passes as longest, and it uses the caller's
// own too-long message; for example, the tag check passes kMaxTagCharacters with Ms::tagtoolong. A
// problem value outside the switch gives an empty text.
QString problemText(archive::TextProblem problem, std::size_t longest, Ms tooLong)
{
    switch (problem) {
    case archive::TextProblem::Blank: return ms(Ms::tagblank);
    case archive::TextProblem::TooLong: return ms(tooLong).arg(longest);
    case archive::TextProblem::ControlCharacter: return ms(Ms::textcontrol);
    case archive::TextProblem::NotUtf8: return ms(Ms::textnotutf8);
    }
    return {};
}

// offsetFromUtc counts seconds, so an offset of 7200 s is stored as 120 minutes. lastVisitText
// turns it back with offsetMinutes * 60.
archive::Moment now()
{
    const QDateTime at = QDateTime::currentDateTime();
    return {at.toMSecsSinceEpoch(), at.offsetFromUtc() / 60};
}

// This is a linear search over every item id, and the first item whose name equals the control
// wins. It returns nullopt when no item has that name.
std::optional<config::ItemId> itemOfControl(std::string_view control)
{
    for (config::ItemId id = 0; id < config::kItems.size(); ++id)
        if (config::itemName(id) == control)
            return id;
    return std::nullopt;
}

} // namespace

// A control that names no item is shown by its raw name.
QString itemCaptionOf(std::string_view control)
{
    const auto id = itemOfControl(control);
    return id ? itemCaption(*id) : QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
}

// This builds "caption before → after unit". An unknown control shows its raw name and raw values
// without a unit. For a Choice item, a non-empty stored value is read as an integer and shown as
// that choice's text. A null model or an empty unit adds nothing.
QString itemChangeText(const archive::ItemChange& change, const config::ConfigModel* model)
{
    const auto id = itemOfControl(change.control);
    if (!id)
        return QString::fromStdString(change.control + ' ' + change.before + " → " + change.after);
    const config::ConfigItem* row = config::kProgramItems.row(*id);
    const auto shown = [&](const std::string& value) {
        if (row && row->kind == config::ItemKind::Choice && !value.empty())
            return itemChoiceText(*id, QString::fromStdString(value).toInt());
        return QString::fromStdString(value);
    };
    QString text = itemCaption(*id) + QLatin1Char(' ') + shown(change.before) + QStringLiteral(" → ") + shown(change.after);
    if (model && !model->unit(*id).empty())
        text += QLatin1Char(' ') + QString::fromStdString(model->unit(*id));
    return text;
}

// The date is shown in the offset recorded with the visit, not the current one, and only as a day.
// All changes are joined with ", " into a single message.
QString lastVisitText(const LastVisit& visit, const config::ConfigModel& model)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(visit.at.utcMilliseconds, QTimeZone(visit.at.offsetMinutes * 60));
    QStringList changes;
    for (const auto& c : visit.changes)
        changes << itemChangeText(c, &model);
    return ms(Ms::sincelastvisit).arg(at.toString(QStringLiteral("dd.MM.yyyy")), visit.who, changes.join(QStringLiteral(", ")));
}

// The login comes from USER, then USERNAME, then the account of the process's user id. If getpwuid
// finds no account, the login stays empty.
ArchiveIdentity sessionIdentity(const QString& displayName)
{
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        login = qEnvironmentVariable("USERNAME");
    /* A session without the variables (a service, a cron job) still has its account. */
    if (const passwd* account = login.isEmpty() ? ::getpwuid(::getuid()) : nullptr)
        login = QString::fromLocal8Bit(account->pw_name);
    return {login, displayName.trimmed(), QSysInfo::machineHostName()};
}

// An empty result means the tag is acceptable.
QString tagProblemText(const QString& tag)
{
    const auto problem = archive::checkTag(utf8(tag));
    return problem ? problemText(*problem, archive::kMaxTagCharacters, Ms::tagtoolong) : QString();
}

// As for tags, an empty result means the plant or location text is acceptable.
QString placeProblemText(const QString& text)
{
    const auto problem = archive::checkPlaceText(utf8(text));
    return problem ? problemText(*problem, archive::kMaxPlaceCharacters, Ms::placetoolong) : QString();
}

// A non-empty KONFIG_ARCHIVE overrides the standard location completely.
QString defaultArchiveFile()
{
    if (const QString named = qEnvironmentVariable("KONFIG_ARCHIVE"); !named.isEmpty())
        return named;
    /* Beside the history folder, under the program's organisation and names. */
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(settings::kOrganisation) + QLatin1Char('/') + QLatin1String(settings::kApplication)
           + QStringLiteral("/archiv.sqlite");
}

// Only Failed carries the store's own detail text. Every message is prefixed with the archive file
// in native separators.
QString storeProblemText(const store::StoreError& error)
{
    QString what;
    switch (error.problem) {
    case store::StoreProblem::CannotOpen: what = ms(Ms::archivecannotopen); break;
    case store::StoreProblem::NotADatabase: what = ms(Ms::archivenotdb); break;
    case store::StoreProblem::Damaged: what = ms(Ms::archivedamaged); break;
    case store::StoreProblem::NewerSchema: what = ms(Ms::archivenewer); break;
    case store::StoreProblem::ReadOnly: what = ms(Ms::archivereadonly); break;
    case store::StoreProblem::Locked: what = ms(Ms::archivelocked); break;
    case store::StoreProblem::DiskFull: what = ms(Ms::archivediskfull); break;
    case store::StoreProblem::Failed: what = ms(Ms::archivesqlite).arg(QString::fromStdString(error.detail)); break;
    }
    return ms(Ms::archiveproblem).arg(QDir::toNativeSeparators(QString::fromStdString(error.file)), what);
}

// Only references to the archive and document are kept, so both must outlive the recorder.
ArchiveRecorder::ArchiveRecorder(store::Archive& archive, ArchiveIdentity identity, ConfigDocument& document, QObject* parent)
    : QObject(parent), m_archive(archive), m_identity(std::move(identity)), m_document(document)
{
}

// Tag, plant and location are checked in that order. The first problem's message is returned, and
// the previous point is kept unchanged. The trimmed values are stored and handed to the document
// only when all three pass.
QString ArchiveRecorder::setPoint(const MeasuringPoint& point)
{
    for (const QString& why : {tagProblemText(point.tag), placeProblemText(point.plant), placeProblemText(point.location)})
        if (!why.isEmpty())
            return why;
    m_point = {QString::fromStdString(archive::trimmedText(utf8(point.tag))), point.plant.trimmed(), point.location.trimmed()};
    m_document.setMeasuringPoint({m_point.tag, m_point.plant, m_point.location});
    return {};
}

// This also drops the last-visit summary, so it cannot be shown for a point that is no longer set.
void ArchiveRecorder::forgetPoint()
{
    m_point = {};
    m_document.setMeasuringPoint({});
    m_lastVisit.reset();
}

// The configuration snapshot is taken only when deviceCode names a known device type. Otherwise it
// stays empty, and record then skips the change comparison.
archive::Event ArchiveRecorder::newEvent(archive::EventKind kind, int deviceCode) const
{
    archive::Event e;
    e.kind = kind;
    e.point = utf8(m_point.tag);
    e.plant = utf8(m_point.plant);
    e.location = utf8(m_point.location);
    e.deviceCode = deviceCode;
    e.port = utf8(m_port);
    e.at = now();
    e.user = utf8(m_identity.user);
    e.userName = utf8(m_identity.userName);
    e.host = utf8(m_identity.host);
    if (const auto* type = config::deviceByCode(deviceCode))
        e.configuration = archive::snapshotOf(*type, m_document.model().items());
    return e;
}

// This returns nullopt when no store is open and also when lastOf returns its error alternative.
// Callers therefore see a failed lookup the same as a point with no earlier event.
std::optional<archive::Event> ArchiveRecorder::previousOf(std::initializer_list<archive::EventKind> kinds) const
{
    store::ArchiveStore* store = m_archive.store();
    if (!store)
        return std::nullopt;
    auto last = store->lastOf(utf8(m_point.tag), kinds);
    if (auto* found = std::get_if<std::optional<archive::Event>>(&last))
        return *found;
    return std::nullopt;
}

// Changes that are already filled in, as recordRead may do, are kept as they are.
store::Recorded ArchiveRecorder::record(archive::Event event)
{
    using K = archive::EventKind;
    /* Changes against the point's previous configuration of the same device type. */
    if (!event.configuration.empty() && event.changes.empty())
        if (const auto previous = previousOf({K::Read, K::Written, K::Loaded, K::LoopCheck});
            previous && previous->deviceCode == event.deviceCode)
            event.changes = archive::changesBetween(previous->configuration, event.configuration);
    // A lost event raises only the lost message and no recorded signal. An event that was not
    // stored but has a problem raises the journal message.
    store::Recorded result = m_archive.record(event);
    if (result.lost)
        emit problem(ms(Ms::archivelost).arg(QString::fromStdString(*result.lost)));
    else if (!result.stored && result.problem)
        emit problem(ms(Ms::archivejournal).arg(storeProblemText(*result.problem)));
    // When nothing was stored, listeners get the event as built here, with false.
    if (!result.lost)
        emit recorded(result.stored ? *result.stored : event, result.stored.has_value());
    return result;
}

// The summary is reset first, so a read without a matching earlier Read or Written of the same
// device type leaves no stale summary behind.
store::Recorded ArchiveRecorder::recordRead(int deviceCode)
{
    using K = archive::EventKind;
    archive::Event e = newEvent(K::Read, deviceCode);
    m_lastVisit.reset();
    // Without a tag there is no point to look up, so no summary is made.
    if (!m_point.tag.isEmpty())
        if (const auto previous = previousOf({K::Read, K::Written}); previous && previous->deviceCode == deviceCode) {
            e.changes = archive::changesBetween(previous->configuration, e.configuration);
            if (!e.changes.empty())
                m_lastVisit = LastVisit{previous->at,
                                        QString::fromStdString(previous->userName.empty() ? previous->user : previous->userName),
                                        e.changes};
        }
    // If no changes were found here, record compares again against the latest Read, Written,
    // Loaded or LoopCheck event.
    return record(std::move(e));
}

store::Recorded ArchiveRecorder::recordWritten(int deviceCode, const QString& reason)
{
    archive::Event e = newEvent(archive::EventKind::Written, deviceCode);
    // The reason is stored trimmed, next to the document's current file name.
    e.reason = utf8(reason.trimmed());
    e.fileName = utf8(m_document.fileName());
    return record(std::move(e));
}

store::Recorded ArchiveRecorder::recordLoopCheck(int deviceCode, const config::LoopCheck& check)
{
    archive::Event e = newEvent(archive::EventKind::LoopCheck, deviceCode);
    // The loop-check values are stored as CSV text in the event's detail.
    e.detail = config::loopCheckCsv(check);
    return record(std::move(e));
}

store::Recorded ArchiveRecorder::recordLoaded(int deviceCode, const QString& fileName)
{
    // The file name recorded is the one passed in, not the document's.
    archive::Event e = newEvent(archive::EventKind::Loaded, deviceCode);
    e.fileName = utf8(fileName);
    return record(std::move(e));
}

store::Recorded ArchiveRecorder::recordNote(const QString& note)
{
    // The device code comes from the document. Clearing the configuration means a note carries no
    // snapshot, and record computes no changes for it.
    archive::Event e = newEvent(archive::EventKind::Note, m_document.deviceCode());
    e.configuration.clear();
    e.note = utf8(note);
    return record(std::move(e));
}
