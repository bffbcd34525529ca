// The archive commands of konfigsoftware-cli and the events its reads and writes record.
#include "cli/ArchiveCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QTimeZone>
#include <memory>
#include <variant>

#include "base/CliTexts.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "document/ArchiveRecorder.h"
#include "document/ConfigDocument.h"
#include "store/ArchiveStore.h"

namespace cli {
namespace {

// Exit codes: 0 success, 1 a broken chain found by verify, 2 bad usage, 3 a store or file fault.
constexpr int kOk = 0, kBroken = 1, kUsage = 2, kFileFault = 3;

QString text(const std::string& s) { return QString::fromStdString(s); }

QString archiveFileOf(const QString& named) { return named.isEmpty() ? defaultArchiveFile() : named; }

/* "2026-12-18 04:45:12 +01:00": the time as recorded, in the offset it was recorded with. */
QString momentText(const archive::Moment& at)
{
    // The UTC milliseconds are shown in a fixed-offset zone built from the recorded offset. An
    // offset of 60 minutes gives a zone of 3600 seconds.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(at.utcMilliseconds, QTimeZone(at.offsetMinutes * 60));
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text(archive::offsetText(at.offsetMinutes));
}

QString kindText(archive::EventKind kind)
{
    using K = archive::EventKind;
    switch (kind) {
    case K::Read: return cl(Cl::kindread);
    case K::Written: return cl(Cl::kindwritten);
    case K::Loaded: return cl(Cl::kindloaded);
    case K::LoopCheck: return cl(Cl::kindloopcheck);
    case K::Note: return cl(Cl::kindnote);
    case K::Hidden: return cl(Cl::kindhidden);
    case K::Point: return cl(Cl::kindpoint);
    }
    // A kind outside the cases listed gives an empty text.
    return {};
}

QString faultText(archive::ChainProblem problem)
{
    using P = archive::ChainProblem;
    switch (problem) {
    case P::Unreadable: return cl(Cl::faultunreadable);
    case P::ColumnsDiffer: return cl(Cl::faultcolumns);
    case P::SequenceGap: return cl(Cl::faultgap);
    case P::PreviousMismatch: return cl(Cl::faultprevious);
    case P::HashMismatch: return cl(Cl::faulthash);
    }
    return {};
}

QString userOf(const std::string& user, const std::string& userName) { return text(userName.empty() ? user : userName); }

/* A CSV field: quoted when it holds the separator, a quote or a line break. */
QString csvField(const QString& field)
{
    if (!field.contains(QLatin1Char(';')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// tagGiven is set only for show and export, the commands that take a tag.
struct ArchiveCall {
    QString command;
    QString tag;
    bool tagGiven = false;
    QString file;
    QString csv;
};

/* archive verify | list | show TAG | export TAG --csv FILE, with --archive FILE anywhere. */
QString parseCall(const QStringList& args, ArchiveCall& call)
{
    QStringList words;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--archive") || a == QLatin1String("--csv")) {
            // A value for --archive or --csv that is missing or empty is a usage error. When an
            // option is given twice, the later value wins.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return cl(Cl::needfilename).arg(a);
            (a == QLatin1String("--archive") ? call.file : call.csv) = args[++i];
        } else if (a == QLatin1String("--lang")) {
            // --lang skips its value. --quiet is accepted and does nothing here.
            ++i;
        } else if (a == QLatin1String("--quiet")) {
        } else if (a.startsWith(QLatin1String("--"))) {
            return cl(Cl::unknownoption).arg(a);
        } else {
            words << a;
        }
    }
    call.command = words.value(0);
    const bool needsTag = call.command == QLatin1String("show") || call.command == QLatin1String("export");
    const bool plain = call.command == QLatin1String("verify") || call.command == QLatin1String("list");
    // verify and list take no further word, show and export take exactly one. For example,
    // "archive show P1 --archive a.db" gives the words show and P1, and a.db as the file.
    if ((!needsTag && !plain) || (plain && words.size() != 1) || (needsTag && words.size() != 2))
        return cl(Cl::archiveusage);
    if (call.command == QLatin1String("export") && call.csv.isEmpty())
        return cl(Cl::archiveusage);
    if (needsTag) {
        // The tag is trimmed here, so eventsOf and the messages use the trimmed tag.
        call.tag = words[1].trimmed();
        call.tagGiven = true;
    }
    return {};
}

/* The store of an existing archive file; the commands never make one. */
std::unique_ptr<store::ArchiveStore> openExisting(const QString& file, QTextStream& err)
{
    // Existence is checked before opening, so a mistyped path is reported as "cannot open" instead
    // of reaching ArchiveStore::open.
    if (!QFileInfo::exists(file)) {
        err << storeProblemText({store::StoreProblem::CannotOpen, file.toStdString(), {}}) << '\n' << Qt::flush;
        return nullptr;
    }
    auto opened = store::ArchiveStore::open(file.toStdString());
    if (auto* problem = std::get_if<store::StoreError>(&opened)) {
        err << storeProblemText(*problem) << '\n' << Qt::flush;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<store::ArchiveStore>>(opened));
}

int verify(store::ArchiveStore& s, QTextStream& out, QTextStream& err)
{
    // A store fault ends with code 3. A broken chain prints where it breaks and why, with code 1.
    // Otherwise it prints how many entries were checked.
    const auto result = s.verify();
    if (auto* problem = std::get_if<store::StoreError>(&result)) {
        err << storeProblemText(*problem) << '\n' << Qt::flush;
        return kFileFault;
    }
    const auto& found = std::get<store::VerifyResult>(result);
    const QString file = QDir::toNativeSeparators(text(s.file()));
    if (const auto& fault = found.fault) {
        out << cl(Cl::chainbroken).arg(file, text(fault->id), text(fault->workstation)).arg(fault->sequence).arg(faultText(fault->problem))
            << '\n' << Qt::flush;
        return kBroken;
    }
    out << cl(Cl::chainholds).arg(file).arg(found.checked) << '\n' << Qt::flush;
    return kOk;
}

int list(store::ArchiveStore& s, QTextStream& out, QTextStream& err)
{
    const auto points = s.points();
    if (auto* problem = std::get_if<store::StoreError>(&points)) {
        err << storeProblemText(*problem) << '\n' << Qt::flush;
        return kFileFault;
    }
    out << cl(Cl::pointheader) << '\n';
    // One tab-separated line per point. A point without a tag is shown by the text for no point.
    for (const store::PointSummary& p : std::get<std::vector<store::PointSummary>>(points))
        out << (p.tag.empty() ? ms(Ms::nopoint) : text(p.tag)) << '\t' << p.deviceCode << '\t' << p.events << '\t'
            << momentText(p.lastAt) << '\t' << text(p.lastUser) << '\t' << text(p.plant) << '\t' << text(p.location) << '\n';
    out << Qt::flush;
    return kOk;
}

/* A point's events, or the fault why they cannot be had. */
std::optional<std::vector<archive::Event>> eventsOf(store::ArchiveStore& s, const QString& tag, QTextStream& err)
{
    auto events = s.timeline(tag.toStdString());
    if (auto* problem = std::get_if<store::StoreError>(&events)) {
        err << storeProblemText(*problem) << '\n' << Qt::flush;
        return std::nullopt;
    }
    auto& list = std::get<std::vector<archive::Event>>(events);
    // An empty timeline counts as an unknown point and is reported on err.
    if (list.empty()) {
        err << cl(Cl::nosuchpoint).arg(tag) << '\n' << Qt::flush;
        return std::nullopt;
    }
    return std::move(list);
}

int show(store::ArchiveStore& s, const QString& tag, QTextStream& out, QTextStream& err)
{
    const auto events = eventsOf(s, tag, err);
    if (!events)
        return kFileFault;
    out << cl(Cl::eventheader) << '\n';
    for (const archive::Event& e : *events) {
        // One line per event, followed by its changes, each indented by four spaces.
        out << momentText(e.at) << '\t' << kindText(e.kind) << '\t' << userOf(e.user, e.userName) << '\t' << text(e.host) << '\t'
            << text(e.reason) << '\t' << e.changes.size() << '\n';
        for (const archive::ItemChange& c : e.changes)
            out << "    " << itemChangeText(c) << '\n';
    }
    out << Qt::flush;
    return kOk;
}

/* The audit trail: one row per changed item, an event without changes in one row of its own. */
int exportCsv(store::ArchiveStore& s, const QString& tag, const QString& csv, QTextStream& out, QTextStream& err)
{
    const auto events = eventsOf(s, tag, err);
    if (!events)
        return kFileFault;
    QString content = cl(Cl::csvheader) + QStringLiteral("\r\n");
    for (const archive::Event& e : *events) {
        // Eight event fields begin every row. Each row then adds the item, caption, before and
        // after fields.
        const QStringList head{momentText(e.at), kindText(e.kind), text(e.userName), text(e.user), text(e.host),
                               QString::number(e.deviceCode), text(e.port), text(e.reason)};
        const auto row = [&](const QStringList& item) {
            QStringList fields;
            for (const QString& f : head + item)
                fields << csvField(f);
            content += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        };
        if (e.changes.empty())
            row({{}, {}, {}, {}});
        for (const archive::ItemChange& c : e.changes)
            row({text(c.control), itemCaptionOf(c.control), text(c.before), text(c.after)});
    }
    QSaveFile file(csv);
    const QByteArray bytes = content.toUtf8();
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << ms(Ms::cannotsave).arg(csv, file.errorString()) << '\n' << Qt::flush;
        return kFileFault;
    }
    // The count reported is the number of events, not the number of rows.
    out << cl(Cl::exported).arg(events->size()).arg(tag, QDir::toNativeSeparators(csv)) << '\n' << Qt::flush;
    return kOk;
}

/* The point with the plant and location its last event carries. */
MeasuringPoint knownPoint(store::Archive& archive, const QString& tag)
{
    using K = archive::EventKind;
    // When there is no store or no matching event, only the tag is set.
    MeasuringPoint point{tag, {}, {}};
    if (store::ArchiveStore* s = archive.store()) {
        // Hidden events are left out of the search. The lookup uses the trimmed tag, while the
        // point keeps the tag as given.
        auto last = s->lastOf(tag.trimmed().toStdString(), {K::Read, K::Written, K::Loaded, K::LoopCheck, K::Note, K::Point});
        if (auto* found = std::get_if<std::optional<archive::Event>>(&last); found && *found) {
            point.plant = text((*found)->plant);
            point.location = text((*found)->location);
        }
    }
    return point;
}

} // namespace

bool isArchiveCommand(const QStringList& args) { return !args.isEmpty() && args.front() == QLatin1String("archive"); }

// It parses the arguments, opens the archive, then dispatches. parseCall has already limited the
// command to four, so anything left over is export.
int runArchive(const QStringList& args, QTextStream& out, QTextStream& err)
{
    ArchiveCall call;
    if (const QString why = parseCall(args, call); !why.isEmpty()) {
        err << cl(Cl::seehelp).arg(why) << '\n' << Qt::flush;
        return kUsage;
    }
    const auto s = openExisting(archiveFileOf(call.file), err);
    if (!s)
        return kFileFault;
    if (call.command == QLatin1String("verify"))
        return verify(*s, out, err);
    if (call.command == QLatin1String("list"))
        return list(*s, out, err);
    if (call.command == QLatin1String("show"))
        return show(*s, call.tag, out, err);
    return exportCsv(*s, call.tag, call.csv, out, err);
}

bool Recording::wanted() const
{
    // Recording happens when any of tag, reason or archive file is given, or when KONFIG_ARCHIVE
    // is set and not empty.
    return !tag.isEmpty() || !reason.isEmpty() || !file.isEmpty() || !qEnvironmentVariableIsEmpty("KONFIG_ARCHIVE");
}

// Returns an empty string when nothing is wrong. The reason is checked by placeProblemText even
// when it is empty.
QString Recording::problem(const QString& command) const
{
    if (!tag.isEmpty())
        if (const QString why = tagProblemText(tag); !why.isEmpty())
            return cl(Cl::badtag).arg(QStringLiteral("--tag"), tag, why);
    if (const QString why = placeProblemText(reason); !why.isEmpty())
        return cl(Cl::badtag).arg(QStringLiteral("--reason"), reason, why);
    /* As in the program: a write for a measuring point needs its reason while the setting asks for one. */
    if (command == QLatin1String("write") && !tag.trimmed().isEmpty() && reason.trimmed().isEmpty() && settings::reasonRequired())
        return cl(Cl::needreason).arg(command);
    return {};
}

void recordToolEvent(const Recording& recording, bool written, ConfigDocument& document, int deviceCode,
                     const QString& port, QTextStream& out, QTextStream& err)
{
    const QString file = archiveFileOf(recording.file);
    // Only the default archive location gets its directory created. A file named on the command
    // line must have an existing directory.
    if (recording.file.isEmpty())
        QDir().mkpath(QFileInfo(file).absolutePath());
    store::Archive archive(file.toStdString());
    ArchiveRecorder recorder(archive, sessionIdentity(settings::displayName()), document);
    // Recorder problems are written to err as they come, while this function runs.
    QObject::connect(&recorder, &ArchiveRecorder::problem, [&err](const QString& line) { err << line << '\n' << Qt::flush; });
    if (!recording.tag.isEmpty())
        recorder.setPoint(knownPoint(archive, recording.tag));
    recorder.setPort(port);
    // A write records the reason and ends there. A read records the read and then prints the
    // point's last visit, if it has one.
    if (written) {
        recorder.recordWritten(deviceCode, recording.reason);
        return;
    }
    recorder.recordRead(deviceCode);
    if (const auto& visit = recorder.lastVisit())
        out << lastVisitText(*visit, document.model()) << '\n' << Qt::flush;
}

} // namespace cli
