// "Archiv": the measuring points, a point's timeline, and what can be done with its events.
#include "ui/ArchiveWindow.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSysInfo>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <unistd.h>

#include "base/Dialogs.h"
#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "report/engine/ReportPreview.h"
#include "ui/ArchiveView.h"
#include "ui/ReportWindow.h"
#include "ui/TAbgleichForms.h"

namespace {

// Background for every cell of a compare row whose two values differ.
const QColor kDifferingRow(255, 226, 160);
// Due and overdue points get this colour or the next on every column of the points list; other due
// states keep the list's default background.
const QColor kDueRow(255, 236, 179);
const QColor kOverdueRow(255, 199, 199);

// Column order of the points list and the timeline, the same order in which setTexts labels the
// headers and Refresh and fillTimeline fill the cells.
enum PointColumn { kTag, kType, kLastEvent, kLastCheck, kNextCheck };
enum EventColumn { kTime, kKind, kUser, kWorkstation, kReason, kChanges };

// Builds a flat list. Every item is top level, so the root decoration only wastes space. Focus
// spans all columns so the current row reads as one unit.
QTreeWidget* newList(QWidget* parent, int columns, QAbstractItemView::SelectionMode mode)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(mode);
    list->setColumnCount(columns);
    return list;
}

// Sizes every column to the texts now in it; it is called after each refill so widths follow the
// new content.
void fitColumns(QTreeWidget* list)
{
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

// Shows the device type's list text, or the bare code number when deviceByCode knows no type for
// it, so an unknown code 42 shows as "42".
QString typeText(int code)
{
    const config::DeviceTypeInfo* type = config::deviceByCode(code);
    return type ? QString::fromStdString(std::string(type->listText)) : QString::number(code);
}

} // namespace

// Fills in only the moment, the user and the host; kind, point and the other fields stay default
// for the caller to set, as HideSelected does.
archive::Event ProgramArchiveEvent()
{
    archive::Event e;
    const QDateTime now = QDateTime::currentDateTime();
    // The offset is stored in minutes: a local time two hours ahead of UTC gives 7200 seconds, so
    // 120.
    e.at = {now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60};
    // The USER variable comes first. getlogin is asked only when USER is empty, and if it returns
    // null the user stays empty.
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        if (const char* name = ::getlogin())
            login = QString::fromLocal8Bit(name);
    e.user = login.toStdString();
    e.host = QSysInfo::machineHostName().toStdString();
    return e;
}

ArchiveCompareWindow::ArchiveCompareWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ArchiveCompareWindow"));
    Table = new QTableWidget(this);
    Table->setColumnCount(5);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->hide();
    SummaryLabel = new QLabel(this);
    SummaryLabel->setWordWrap(true);
    BtnClose = new QPushButton(this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(BtnClose, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table, 1);
    layout->addWidget(SummaryLabel);
    layout->addWidget(buttons);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 520);
}

// Header titles are rebuilt on every call, so a language change shows on the next comparison. When
// compareEvents yields no rows the table is emptied and false is returned, with the first event's
// device code in the summary.
bool ArchiveCompareWindow::Show(const archive::Event& first, const archive::Event& second)
{
    setWindowTitle(ms(Ms::archivecomparetitle));
    BtnClose->setText(ms(Ms::close));
    const QString a = archiveMomentText(first.at) + QLatin1Char(' ') + archiveKindText(first.kind);
    const QString b = archiveMomentText(second.at) + QLatin1Char(' ') + archiveKindText(second.kind);
    // The marker and unit columns have no title; each event column is titled with its moment and
    // kind.
    Table->setHorizontalHeaderLabels({QString(), ms(Ms::archiveitem), QString(), a, b});
    Table->clearContents();
    const auto rows = compareEvents(first, second);
    if (!rows) {
        Table->setRowCount(0);
        SummaryLabel->setText(ms(Ms::archivebadsnapshot).arg(first.deviceCode));
        return false;
    }
    // The row count is set before filling. Each row gets five cells: marker, caption, unit, first
    // value, second value.
    Table->setRowCount(static_cast<int>(rows->size()));
    int row = 0, differing = 0;
    for (const config::CompareRow& r : *rows) {
        // Counts the differing rows for the summary, for example 3 of 40 gives arg(3).arg(40).
        differing += r.differs ? 1 : 0;
        // itemUnit with an empty second argument gives the item's unit without a configuration to
        // take a range from.
        const QStringList cells{r.differs ? QStringLiteral("≠") : QString(), itemCaption(r.item), itemUnit(r.item, {}),
                                compareValueText(r.item, r.values[0]), compareValueText(r.item, r.values[1])};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            if (r.differs)
                cell->setBackground(kDifferingRow);
            Table->setItem(row, c, cell);
        }
        ++row;
    }
    Table->resizeColumnsToContents();
    SummaryLabel->setText(ms(Ms::archivecomparecount).arg(differing).arg(rows->size()));
    return true;
}

// Points allows one selection, because a point drives the timeline. Timeline allows extended
// selection, because Compare needs exactly two events.
ArchiveWindow::ArchiveWindow(store::Archive* archive, QWidget* parent) : QDialog(parent), m_archive(archive)
{
    setObjectName(QStringLiteral("ArchiveWindow"));
    Points = newList(this, 5, QAbstractItemView::SingleSelection);
    Points->setObjectName(QStringLiteral("ArchivePoints"));
    Timeline = newList(this, 6, QAbstractItemView::ExtendedSelection);
    Timeline->setObjectName(QStringLiteral("ArchiveTimeline"));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Points);
    split->addWidget(Timeline);
    // Neither list can be dragged down to nothing by the splitter.
    split->setChildrenCollapsible(false);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnOpen = new QPushButton(this);
    BtnCompare = new QPushButton(this);
    BtnHide = new QPushButton(this);
    BtnPrint = new QPushButton(this);
    BtnCsv = new QPushButton(this);
    BtnClose = new QPushButton(this);
    auto* buttons = new QDialogButtonBox(this);
    for (QPushButton* b : {BtnOpen, BtnCompare, BtnHide, BtnPrint, BtnCsv})
        buttons->addButton(b, QDialogButtonBox::ActionRole);
    buttons->addButton(BtnClose, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(StatusLabel);
    layout->addWidget(buttons);
    setTabOrder(Points, Timeline);
    setTabOrder(Timeline, BtnOpen);
    setTabOrder(BtnOpen, BtnCompare);
    setTabOrder(BtnCompare, BtnHide);
    setTabOrder(BtnHide, BtnPrint);
    setTabOrder(BtnPrint, BtnCsv);
    setTabOrder(BtnCsv, BtnClose);
    resize(900, 600);
    // One compare dialog is created as a child and reused by every CompareSelected.
    Compare = new ArchiveCompareWindow(this);

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOpen, &QPushButton::clicked, this, &ArchiveWindow::OpenSelected);
    connect(BtnCompare, &QPushButton::clicked, this, &ArchiveWindow::CompareSelected);
    connect(BtnHide, &QPushButton::clicked, this, &ArchiveWindow::HideSelected);
    // The preview pointer PrintAuditTrail returns is not needed here.
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintAuditTrail(); });
    connect(BtnCsv, &QPushButton::clicked, this, [this] {
        // Without a CsvDialog, or when the dialog is cancelled and gives an empty name, nothing is
        // written.
        const QString name = CsvDialog ? CsvDialog() : QString();
        if (!name.isEmpty())
            SaveAuditTrailCsv(name);
    });
    // Choosing another point refills the timeline. A change in the timeline's selection only
    // re-enables the buttons.
    connect(Points, &QTreeWidget::itemSelectionChanged, this, &ArchiveWindow::fillTimeline);
    connect(Timeline, &QTreeWidget::itemSelectionChanged, this, &ArchiveWindow::updateButtons);
    // Activating a row acts as pressing Open, so it does nothing unless exactly one event is
    // chosen.
    connect(Timeline, &QTreeWidget::itemActivated, this, [this] { BtnOpen->click(); });
    // Texts come before Refresh, because Refresh writes the status hint and fills columns under
    // these headers.
    setTexts();
    Refresh();
}

// Only the pointer is kept; nothing here deletes the archive. A null archive leaves the lists
// empty with the "not here" status.
void ArchiveWindow::SetArchive(store::Archive* archive)
{
    m_archive = archive;
    Refresh();
}

void ArchiveWindow::setTexts()
{
    setWindowTitle(ms(Ms::archive));
    Points->setHeaderLabels({ms(Ms::archivepoint), ms(Ms::historytype), ms(Ms::archivelastevent), ms(Ms::archivelastcheck),
                             ms(Ms::archivenextcheck)});
    Timeline->setHeaderLabels({ms(Ms::historytime), ms(Ms::archivekind), ms(Ms::archiveuser), ms(Ms::archiveworkstation),
                               ms(Ms::archivereason), ms(Ms::archivechanges)});
    BtnOpen->setText(ms(Ms::historyopen));
    BtnCompare->setText(ms(Ms::historycompare));
    BtnHide->setText(ms(Ms::archivehide));
    BtnPrint->setText(ms(Ms::archiveprint));
    BtnCsv->setText(ms(Ms::archivecsv));
    BtnClose->setText(ms(Ms::close));
}

// A language change rebuilds the labels and refills both lists, because moment, kind and due texts
// are made in the current language. The base handler still runs afterwards.
void ArchiveWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setTexts();
        Refresh();
    }
    QDialog::changeEvent(event);
}

// Replaces the status line, including the hint Refresh wrote, with the failing store file and its
// detail.
void ArchiveWindow::problem(const store::StoreError& error)
{
    StatusLabel->setText(ms(Ms::archivefailed).arg(QString::fromStdString(error.file), QString::fromStdString(error.detail)));
}

void ArchiveWindow::Refresh()
{
    // The chosen tag and event ids are read before the lists are cleared, because clearing loses
    // both selections.
    const auto chosen = SelectedPoint();
    const auto chosenEvents = SelectedEvents();
    // Blocks the points list's signals until the end of this method, so clearing, inserting and
    // setCurrentItem do not each trigger fillTimeline. It is called once explicitly below.
    const QSignalBlocker quiet(Points);
    Points->clear();
    m_points.clear();
    StatusLabel->setText(ms(Ms::archivecomparehint));
    // The store is null when no archive is set or the archive could not open its file. The message
    // then gets the file and open-problem detail, either possibly empty, and m_points stays empty.
    store::ArchiveStore* store = m_archive ? m_archive->store() : nullptr;
    if (!store) {
        const QString file = m_archive ? QString::fromStdString(m_archive->file()) : QString();
        const QString why = m_archive && m_archive->openProblem() ? QString::fromStdString(m_archive->openProblem()->detail) : QString();
        StatusLabel->setText(ms(Ms::archivenothere).arg(file, why));
    } else if (auto listed = store->points(); auto* points = std::get_if<std::vector<store::PointSummary>>(&listed)) {
        m_points = std::move(*points);
    } else {
        problem(std::get<store::StoreError>(listed));
    }
    // Each point's due state is judged against today's local date, taken once for the whole list.
    const auto today = localToday();
    QTreeWidgetItem* again = nullptr;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const store::PointSummary& p = m_points[i];
        const archive::DueStatus due = pointDueStatus(p, today);
        auto* item = new QTreeWidgetItem(Points, {archivePointText(p.tag), typeText(p.deviceCode),
                                                  archiveMomentText(p.lastAt) + QLatin1Char(' ') + archiveKindText(p.lastKind),
                                                  p.lastCheck ? archiveMomentText(*p.lastCheck) : QString(), archiveDueText(due)});
        // The item keeps its index into m_points, not the tag. SelectedPoint and SelectPoint check
        // that index against m_points.size() before using it.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        if (due.state == archive::DueState::Due || due.state == archive::DueState::Overdue)
            for (int c = 0; c < Points->columnCount(); ++c)
                item->setBackground(c, due.state == archive::DueState::Due ? kDueRow : kOverdueRow);
        // Remembers the row of the previously chosen tag. If that tag is gone the first row
        // becomes current, and with no rows none does.
        if (chosen && *chosen == p.tag)
            again = item;
    }
    fitColumns(Points);
    if (QTreeWidgetItem* current = again ? again : Points->topLevelItem(0))
        Points->setCurrentItem(current);
    // fillTimeline makes the first event current and selected. The loop below also selects every
    // row whose stored id was among the events chosen before.
    fillTimeline();
    for (int i = 0; i < Timeline->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Timeline->topLevelItem(i);
        if (std::ranges::find(chosenEvents, item->data(0, Qt::UserRole).toString().toStdString()) != chosenEvents.end())
            item->setSelected(true);
    }
}

// Blocks the timeline's signals while clearing and refilling, so updateButtons runs once at the
// end instead of once per change.
void ArchiveWindow::fillTimeline()
{
    const QSignalBlocker quiet(Timeline);
    Timeline->clear();
    const auto point = SelectedPoint();
    store::ArchiveStore* store = m_archive ? m_archive->store() : nullptr;
    if (point && store) {
        auto listed = store->entries(*point);
        if (auto* entries = std::get_if<std::vector<store::TimelineEntry>>(&listed)) {
            /* Newest first, as the history listed them. */
            const auto shown = visibleEntries(*store, std::move(*entries));
            /* A workstation by its host's name, read from one of its events: a point has few workstations. */
            std::map<std::string, QString> hosts;
            // Only the first entry seen for each workstation loads its full event. A failed load,
            // which loadEvent may report in the status line, or an empty host falls back to the
            // workstation's own id.
            for (const store::TimelineEntry& e : shown)
                if (!hosts.contains(e.workstation)) {
                    const auto one = loadEvent(e.id);
                    hosts[e.workstation] = QString::fromStdString(one && !one->host.empty() ? one->host : e.workstation);
                }
            // Items are appended in the reverse of the order in which shown holds the entries.
            for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
                auto* item = new QTreeWidgetItem(Timeline, {archiveMomentText(it->at), archiveKindText(it->kind),
                                                            QString::fromStdString(it->user), hosts[it->workstation],
                                                            QString::fromStdString(it->reason), QString::number(it->changes)});
                // The event id kept in column 0 is what SelectedEvents and Refresh read back.
                item->setData(0, Qt::UserRole, QString::fromStdString(it->id));
            }
        } else {
            problem(std::get<store::StoreError>(listed));
        }
    }
    fitColumns(Timeline);
    // After a refill exactly one event, the top row, is chosen when there are any. updateButtons
    // is called directly because the blocker suppressed the selection signal.
    if (QTreeWidgetItem* first = Timeline->topLevelItem(0)) {
        Timeline->setCurrentItem(first);
        first->setSelected(true);
    }
    updateButtons();
}

// Returns nullopt when no row is current or when its stored index is past the end of m_points.
std::optional<std::string> ArchiveWindow::SelectedPoint() const
{
    const QTreeWidgetItem* item = Points->currentItem();
    if (!item)
        return std::nullopt;
    const auto i = item->data(0, Qt::UserRole).toULongLong();
    return i < m_points.size() ? std::optional(m_points[i].tag) : std::nullopt;
}

// Searches row by row for the tag. setCurrentItem is not blocked here, so the timeline refills for
// the new point.
bool ArchiveWindow::SelectPoint(const std::string& tag)
{
    for (int i = 0; i < Points->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Points->topLevelItem(i);
        const auto index = item->data(0, Qt::UserRole).toULongLong();
        if (index < m_points.size() && m_points[index].tag == tag) {
            Points->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

// Ids are collected from the top row down, so index 0 is the uppermost chosen event.
std::vector<std::string> ArchiveWindow::SelectedEvents() const
{
    std::vector<std::string> out;
    for (int i = 0; i < Timeline->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* item = Timeline->topLevelItem(i); item->isSelected())
            out.push_back(item->data(0, Qt::UserRole).toString().toStdString());
    return out;
}

// Open and Hide need exactly one chosen event, and Compare exactly two. Print and CSV depend only
// on a chosen point and an open store.
void ArchiveWindow::updateButtons()
{
    const std::size_t chosen = SelectedEvents().size();
    const bool point = SelectedPoint().has_value() && m_archive && m_archive->store();
    BtnOpen->setEnabled(chosen == 1);
    BtnHide->setEnabled(chosen == 1);
    BtnCompare->setEnabled(chosen == 2);
    BtnPrint->setEnabled(point);
    BtnCsv->setEnabled(point);
}

// Returns nullopt in three cases: no store, no event stored under the id, or a store error, which
// also goes to the status line.
std::optional<archive::Event> ArchiveWindow::loadEvent(const std::string& id)
{
    store::ArchiveStore* store = m_archive ? m_archive->store() : nullptr;
    if (!store)
        return std::nullopt;
    auto found = store->event(id);
    if (auto* e = std::get_if<std::optional<archive::Event>>(&found))
        return *e;
    problem(std::get<store::StoreError>(found));
    return std::nullopt;
}

// Does nothing when the event cannot be loaded or no OnOpen handler is set.
void ArchiveWindow::OpenSelected()
{
    const auto chosen = SelectedEvents();
    if (chosen.size() != 1)
        return;
    if (const auto e = loadEvent(chosen.front()); e && OnOpen)
        OnOpen(*e);
}

void ArchiveWindow::CompareSelected()
{
    const auto chosen = SelectedEvents();
    if (chosen.size() != 2)
        return;
    /* The timeline lists the newest first: the older event goes into the first column. */
    const auto older = loadEvent(chosen[1]);
    // Either load failing ends the comparison; loadEvent has already reported any store error.
    const auto newer = loadEvent(chosen[0]);
    if (!older || !newer)
        return;
    // Show's false result needs no handling here, because the reason is already in the compare
    // window's summary when it appears.
    Compare->Show(*older, *newer);
    ShowInFront(Compare);
}

void ArchiveWindow::HideSelected()
{
    const auto chosen = SelectedEvents();
    if (chosen.size() != 1 || !m_archive)
        return;
    const auto target = loadEvent(chosen.front());
    if (!target)
        return;
    if (!AskYesNo(ms(Ms::archive), ms(Ms::archivehideask).arg(archiveMomentText(target->at), archiveKindText(target->kind))))
        return;
    // NewEvent supplies who hides and where. Without it, the login name and host of
    // ProgramArchiveEvent are used.
    archive::Event hiding = NewEvent ? NewEvent() : ProgramArchiveEvent();
    hiding.kind = archive::EventKind::Hidden;
    // The hiding event copies the target's point identity and interval and names the target's id;
    // the target itself is not changed.
    hiding.point = target->point;
    hiding.plant = target->plant;
    hiding.location = target->location;
    hiding.deviceCode = target->deviceCode;
    hiding.intervalMonths = target->intervalMonths;
    hiding.target = target->id;
    const store::Recorded recorded = m_archive->record(std::move(hiding));
    if (!recorded.stored) {
        // The lost text is preferred, then the problem detail, else the reason is empty.
        const QString why = QString::fromStdString(recorded.lost ? *recorded.lost : recorded.problem ? recorded.problem->detail : std::string());
        ShowMessage(ms(Ms::archivekept).arg(QString::fromStdString(m_archive->file()), why));
    }
    // Refresh runs whether or not the event was stored, so the lists show what the archive now
    // holds.
    Refresh();
}

// Loads full events rather than timeline summaries, filtered by visibleEvents; print and CSV both
// use this. Returns nullopt without a chosen point or a store, or after reporting a store error.
std::optional<std::vector<archive::Event>> ArchiveWindow::auditEvents()
{
    const auto point = SelectedPoint();
    store::ArchiveStore* store = m_archive ? m_archive->store() : nullptr;
    if (!point || !store)
        return std::nullopt;
    auto listed = store->timeline(*point);
    if (auto* events = std::get_if<std::vector<archive::Event>>(&listed))
        return visibleEvents(std::move(*events));
    problem(std::get<store::StoreError>(listed));
    return std::nullopt;
}

report::ReportPreview* ArchiveWindow::PrintAuditTrail()
{
    const auto events = auditEvents();
    const auto point = SelectedPoint();
    // The predicate is false for every point when none is chosen, so the search then ends at
    // m_points.end().
    const auto summary = std::ranges::find_if(m_points, [&point](const store::PointSummary& p) { return point && p.tag == *point; });
    if (!events || summary == m_points.end())
        return nullptr;
    report::ReportTemplate audit;
    audit.page.orientation = QPageLayout::Landscape;
    // The footer's placeholders are meant for the page number and page count, as in "3 / 7".
    audit.page.footer = QStringLiteral("[#PAGE] / [#PAGES]");
    audit.html = auditTrailHtml(*summary, *events);
    report::PrepareOptions options;
    options.title = ms(Ms::archiveaudit).arg(archivePointText(summary->tag));
    options.subject = options.title;
    QString error;
    // If preparing fails, the error text is shown and no preview is made.
    auto prepared = report::PreparedReport::prepare(audit, {}, options, &error);
    if (!prepared) {
        ShowMessage(error);
        return nullptr;
    }
    auto* preview = new report::ReportPreview(std::move(prepared), ReportDialogs(), this);
    // The preview deletes itself when closed, so the returned pointer is valid only while it stays
    // open.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    ShowInFront(preview);
    return preview;
}

bool ArchiveWindow::SaveAuditTrailCsv(const QString& fileName)
{
    const auto events = auditEvents();
    if (!events)
        return false;
    const QByteArray bytes = auditTrailCsv(*events);
    /* Swapped in only when complete: a failed write leaves an older file as it was. */
    QSaveFile file(fileName);
    // A short write counts as failure. Without commit, QSaveFile discards its temporary file and
    // the target stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowMessage(ms(Ms::notsaved).arg(fileName, file.errorString()));
        return false;
    }
    // Success is reported only in the status line, with no message box.
    StatusLabel->setText(ms(Ms::savedfile).arg(fileName));
    return true;
}
