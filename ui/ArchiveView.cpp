// The archive's events as the archive window, its report and its CSV show them.
#include "ui/ArchiveView.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <set>

#include "archive/Snapshot.h"
#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "base/NumberFormat.h"
#include "config/ConfigModel.h"

namespace {

QString dateText(std::chrono::year_month_day d)
{
    // The year, month and day are converted through unsigned to QDate's ints, then shown day
    // first, dot-separated, with two-digit day and month and a four-digit year.
    return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                 static_cast<int>(static_cast<unsigned>(d.day())))
        .toString(QStringLiteral("dd.MM.yyyy"));
}

QString who(const archive::Event& e)
{
    // The display name with the login in parentheses, or the login alone when no display name was
    // recorded.
    return QString::fromStdString(e.userName.empty() ? e.user : e.userName + " (" + e.user + ")");
}

/* Quoted when it holds the separator, a quote or a line end, as spreadsheets read it. */
QString csvField(const QString& text)
{
    // Inner quotes are doubled inside the surrounding quotes: a;b becomes "a;b", and say "x"
    // becomes "say ""x""".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Every text placed in the report passes through this, so <, > and & in names or reasons cannot
// change the markup.
QString html(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

QString archiveMomentText(const archive::Moment& at)
{
    // A QTimeZone built from seconds is a fixed offset, so an event is shown in the offset it was
    // recorded with, not in the viewer's zone; offsetMinutes 60 becomes 3600 seconds east of UTC.
    // The format's trailing space separates the time from offsetText's suffix.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(at.utcMilliseconds, QTimeZone(at.offsetMinutes * 60));
    return local.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss ")) + QString::fromStdString(archive::offsetText(at.offsetMinutes));
}

QString archiveKindText(archive::EventKind kind)
{
    switch (kind) {
    case archive::EventKind::Read: return ms(Ms::historyread);
    case archive::EventKind::Written: return ms(Ms::historywritten);
    case archive::EventKind::Loaded: return ms(Ms::archiveloaded);
    case archive::EventKind::LoopCheck: return ms(Ms::archiveloopcheck);
    case archive::EventKind::Note: return ms(Ms::archivenote);
    case archive::EventKind::Hidden: return ms(Ms::archivehiddenkind);
    case archive::EventKind::Point: return ms(Ms::archivepointset);
    }
    // Reached only for a value outside the listed kinds, which yields an empty text.
    return {};
}

QString archivePointText(const std::string& tag)
{
    return tag.empty() ? ms(Ms::archivenopoint) : QString::fromStdString(tag);
}

QString archiveDueText(const archive::DueStatus& status)
{
    // No interval gives an empty cell, and an interval without a date gives the never-checked
    // text. Only a date reaches the switch, where states other than due and overdue show the bare
    // date.
    if (status.state == archive::DueState::NotScheduled)
        return {};
    if (!status.dueOn)
        return ms(Ms::archiveneverchecked);
    const QString date = dateText(*status.dueOn);
    switch (status.state) {
    case archive::DueState::Due: return ms(Ms::archivedue).arg(date);
    case archive::DueState::Overdue: return ms(Ms::archiveoverdue).arg(date);
    default: return date;
    }
}

archive::DueStatus pointDueStatus(const store::PointSummary& point, std::chrono::year_month_day today)
{
    // Left empty when the point has no check. Otherwise the check's date is taken in the offset it
    // was recorded with, so a check near midnight keeps the day it had where it was done.
    std::optional<std::chrono::year_month_day> checked;
    if (point.lastCheck)
        checked = archive::localDate(point.lastCheck->utcMilliseconds, point.lastCheck->offsetMinutes);
    return archive::dueStatus(checked, point.intervalMonths, today);
}

std::chrono::year_month_day localToday()
{
    const QDateTime now = QDateTime::currentDateTime();
    // offsetFromUtc is in seconds and is divided to the minutes localDate takes, for example 3600
    // to 60.
    return archive::localDate(now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60);
}

int duePointCount(std::span<const store::PointSummary> points, std::chrono::year_month_day today)
{
    // Uses the same per-point status as the list, so the count matches the marked rows.
    return static_cast<int>(std::ranges::count_if(points, [today](const store::PointSummary& p) {
        const auto state = pointDueStatus(p, today).state;
        return state == archive::DueState::Due || state == archive::DueState::Overdue;
    }));
}

QString dueCountText(int count)
{
    // Zero and negative counts give no text. One uses its own singular message, and any other
    // count is placed into the plural message's %1.
    if (count <= 0)
        return {};
    return count == 1 ? ms(Ms::archiveduecountone) : ms(Ms::archiveduecount).arg(count);
}

QString chainProblemText(archive::ChainProblem problem)
{
    switch (problem) {
    case archive::ChainProblem::Unreadable: return ms(Ms::chainunreadable);
    case archive::ChainProblem::ColumnsDiffer: return ms(Ms::chaincolumns);
    case archive::ChainProblem::SequenceGap: return ms(Ms::chaingap);
    case archive::ChainProblem::PreviousMismatch: return ms(Ms::chainprevious);
    case archive::ChainProblem::HashMismatch: return ms(Ms::chainhash);
    }
    return {};
}

std::vector<std::string> hiddenTargets(store::ArchiveStore& archive, std::span<const store::TimelineEntry> entries)
{
    std::vector<std::string> out;
    for (const store::TimelineEntry& e : entries) {
        if (e.kind != archive::EventKind::Hidden)
            continue;
        // event() returns a variant. Only the alternative holding an engaged optional contributes
        // its target, so a failed lookup or a missing event hides nothing.
        const auto hiding = archive.event(e.id);
        if (const auto* found = std::get_if<std::optional<archive::Event>>(&hiding); found && *found)
            out.push_back((*found)->target);
    }
    return out;
}

std::vector<store::TimelineEntry> visibleEntries(store::ArchiveStore& archive, std::vector<store::TimelineEntry> entries)
{
    // Two passes: targets are gathered first, then the hiding entries and every entry whose id is
    // a target are erased. With A written and B hiding A, nothing is left; a target outside these
    // entries removes nothing.
    const auto targets = hiddenTargets(archive, entries);
    const std::set<std::string> hidden(targets.begin(), targets.end());
    std::erase_if(entries, [&hidden](const store::TimelineEntry& e) {
        return e.kind == archive::EventKind::Hidden || hidden.contains(e.id);
    });
    return entries;
}

// Same rule as visibleEntries, but the targets come from the events themselves, with no store
// lookup.
std::vector<archive::Event> visibleEvents(std::vector<archive::Event> events)
{
    std::set<std::string> hidden;
    for (const archive::Event& e : events)
        if (e.kind == archive::EventKind::Hidden)
            hidden.insert(e.target);
    std::erase_if(events, [&hidden](const archive::Event& e) {
        return e.kind == archive::EventKind::Hidden || hidden.contains(e.id);
    });
    return events;
}

std::optional<config::ItemStore> itemsOfEvent(const archive::Event& event)
{
    // An unknown device code gives nothing rather than an empty store.
    const config::DeviceTypeInfo* type = config::deviceByCode(event.deviceCode);
    if (!type)
        return std::nullopt;
    config::ItemStore items;
    for (const config::ItemId id : config::itemsOfType(*type)) {
        const std::string_view name = config::itemName(id);
        const auto it = std::ranges::find_if(event.configuration, [name](const archive::ItemValue& v) { return v.control == name; });
        // Items of the type that are absent from the recorded configuration are left unset, not
        // zeroed.
        if (it == event.configuration.end())
            continue;
        const config::ConfigItem* row = config::kProgramItems.row(id);
        // Delays are kept as their text.
        if (row && row->kind == config::ItemKind::Delay) {
            items.text[id] = it->value;
            continue;
        }
        double number = 0;
        const char* end = it->value.data() + it->value.size();
        // Every other value must parse whole as a number. from_chars reads a point as the decimal
        // separator regardless of locale, so 120.5 is stored, while 120,5, which stops at the
        // comma, is left out.
        if (std::from_chars(it->value.data(), end, number).ptr == end)
            items.value[id] = number;
    }
    return items;
}

std::optional<std::vector<config::CompareRow>> compareEvents(const archive::Event& first, const archive::Event& second)
{
    // The device type comes from the first event; without a known type or its items there is
    // nothing to compare.
    const config::DeviceTypeInfo* type = config::deviceByCode(first.deviceCode);
    const auto a = itemsOfEvent(first);
    if (!type || !a)
        return std::nullopt;
    /* The second event's configuration only where it is one of the same type. */
    const auto b = second.deviceCode == first.deviceCode ? itemsOfEvent(second) : std::nullopt;
    // An absent second configuration is passed as a null pointer, as is the third slot.
    return config::compareRows(*type, {&*a, b ? &*b : nullptr, nullptr});
}

QString compareValueText(config::ItemId item, const std::optional<config::ShownValue>& value)
{
    if (!value)
        return {};
    const config::ConfigItem* row = config::kProgramItems.row(item);
    /* The buttons without a row of their own are checked or not. */
    if (!row)
        return ms(value->number != 0 ? Ms::yes : Ms::no);
    switch (row->kind) {
    case config::ItemKind::Threshold:
    case config::ItemKind::Coefficient:
    // Numbers use the row's own count of decimals.
    case config::ItemKind::Calibration: return formatFixed(value->number, row->decimals);
    case config::ItemKind::Choice: {
        const int index = static_cast<int>(value->number);
        // A negative choice index shows a dash instead of a list text.
        return index < 0 ? QStringLiteral("–") : itemChoiceText(item, index);
    }
    case config::ItemKind::Flag:
    case config::ItemKind::Option: return ms(value->number != 0 ? Ms::yes : Ms::no);
    case config::ItemKind::Delay: return QString::fromStdString(value->text);
    }
    return {};
}

QString archiveItemCaption(const std::string& control)
{
    // A linear search over every model item id. The first whose name matches gives the caption,
    // and an empty caption falls back to the control name.
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id)
        if (config::itemName(id) == control) {
            const QString caption = itemCaption(id);
            return caption.isEmpty() ? QString::fromStdString(control) : caption;
        }
    return QString::fromStdString(control);
}

QByteArray auditTrailCsv(std::span<const archive::Event> events)
{
    // Eight columns; each data line below fills them in this order.
    const QStringList header{ms(Ms::historytime), ms(Ms::archiveuser), ms(Ms::archiveworkstation), ms(Ms::archivekind),
                             ms(Ms::archiveitem), ms(Ms::archiveold), ms(Ms::archivenew), ms(Ms::archivereason)};
    QStringList lines{header.join(QLatin1Char(';'))};
    for (const archive::Event& e : events) {
        // Time, person, host and kind are built once per event and repeated on each of its lines.
        const QStringList head{archiveMomentText(e.at), who(e), QString::fromStdString(e.host), archiveKindText(e.kind)};
        // The reason column falls back to the event's note when no reason was given.
        const QString reason = QString::fromStdString(e.reason.empty() ? e.note : e.reason);
        const auto line = [&](const QString& item, const QString& before, const QString& after) {
            QStringList cells = head;
            cells << item << before << after << reason;
            for (QString& c : cells)
                c = csvField(c);
            lines << cells.join(QLatin1Char(';'));
        };
        // An event without changes still gets one line with empty item, old and new cells; an
        // event with three changes gives three lines.
        if (e.changes.empty())
            line({}, {}, {});
        for (const archive::ItemChange& c : e.changes)
            line(archiveItemCaption(c.control), QString::fromStdString(c.before), QString::fromStdString(c.after));
    }
    // The last line also ends with CR LF, and the whole text is encoded as UTF-8.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString auditTrailHtml(const store::PointSummary& point, std::span<const archive::Event> events)
{
    // The point's text is inserted into the title message first, and the finished title is
    // escaped.
    QString out = QStringLiteral("<html><body><h2>%1</h2>").arg(html(ms(Ms::archiveaudit).arg(archivePointText(point.tag))));
    const config::DeviceTypeInfo* type = config::deviceByCode(point.deviceCode);
    out += QStringLiteral("<p>%1<br>%2<br>%3</p>")
               .arg(html(QString::fromStdString(point.plant)), html(QString::fromStdString(point.location)),
                    html(type ? QString::fromStdString(std::string(type->listText)) : QString()));
    out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (const Ms h : {Ms::historytime, Ms::archiveuser, Ms::archiveworkstation, Ms::archivekind, Ms::archiveitem,
                       Ms::archiveold, Ms::archivenew, Ms::archivereason})
        out += QStringLiteral("<th>%1</th>").arg(html(ms(h)));
    out += QStringLiteral("</tr>");
    for (const archive::Event& e : events) {
        // Escaped here once for all rows of the event, so row() passes it on as it is.
        const QString reason = html(QString::fromStdString(e.reason.empty() ? e.note : e.reason));
        const auto row = [&](const QString& item, const QString& before, const QString& after) {
            // One multi-argument arg() fills all eight cells in a single pass, so a %1 inside a
            // user's text is not substituted again.
            out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td></tr>")
                       .arg(html(archiveMomentText(e.at)), html(who(e)), html(QString::fromStdString(e.host)),
                            html(archiveKindText(e.kind)), html(item), html(before), html(after), reason);
        };
        if (e.changes.empty())
            row({}, {}, {});
        for (const archive::ItemChange& c : e.changes)
            row(archiveItemCaption(c.control), QString::fromStdString(c.before), QString::fromStdString(c.after));
    }
    return out + QStringLiteral("</table></body></html>");
}
