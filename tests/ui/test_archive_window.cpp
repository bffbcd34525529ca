// The archive window on real SQLite files in temporary folders: the points with their due states and
// the start window's count, a point's timeline, two events compared, hiding, opening an event into the
// configuration window, the audit trail as CSV and as PDF/A, and the texts in English.
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "AppFixture.h"
#include "archive/Snapshot.h"
#include "base/Language.h"
#include "document/ConfigDocument.h"
#include "report/engine/ReportPreview.h"
#include "store/Archive.h"
#include "ui/ArchiveView.h"
#include "ui/ArchiveWindow.h"
#include "ui/TMainForm.h"
#include "app/ProgramArchive.h"

namespace {

// 86,400,000 ms; append subtracts daysAgo of these from the current time, e.g. 2 days gives
// 172,800,000 ms.
constexpr std::int64_t kDay = 24LL * 3600 * 1000;

// Runs an external program and returns its standard output. If it does not finish within 30
// seconds, exits abnormally or returns a nonzero code, the test fails with the program's error
// output and an empty string comes back, so the checks on the text fail too.
QString tool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test gets a fresh SQLite archive in its own temporary folder, handed to createdWindows and
// the archive window, with the configuration window opened for device code 1.
class ArchiveWindowTest : public AppFixture {
protected:
    QTemporaryDir folder;
    std::unique_ptr<store::Archive> archive;

    void SetUp() override
    {
        AppFixture::SetUp();
        // CreateWindows must run first, since window() reads the archive window out of
        // createdWindows.
        create();
        archive = std::make_unique<store::Archive>((folder.path() + QStringLiteral("/archiv.sqlite")).toStdString());
        // A failed ASSERT in SetUp keeps the test body from running on an archive whose store
        // could not be opened.
        ASSERT_NE(archive->store(), nullptr);
        createdWindows().archive = archive.get();
        window()->SetArchive(archive.get());
        // Device code 1 is also the code that configuration() and append() use.
        start(1);
    }
    void TearDown() override
    {
        // The windows are destroyed before the archive they were given is released.
        AppFixture::TearDown();
        archive.reset();
    }

    static ArchiveWindow* window() { return createdWindows().archiveWindow; }

    /* The configuration window's configuration as an event keeps it, one item changed when asked. */
    static std::vector<archive::ItemValue> configuration(const std::string& control = {}, const std::string& value = {})
    {
        // Each item whose control name equals control gets value as its text; all other items keep
        // the current model's values.
        auto items = archive::snapshotOf(*config::deviceByCode(1), createdWindows().document->model().items());
        for (auto& v : items)
            if (v.control == control)
                v.value = value;
        return items;
    }

    archive::Event append(const std::string& point, archive::EventKind kind, std::int64_t daysAgo, int interval,
                          std::vector<archive::ItemValue> config = configuration(), std::string reason = {})
    {
        archive::Event e;
        e.kind = kind;
        e.point = point;
        e.plant = "Wasserwerk Süd";
        e.location = "Reinwasser Ablauf";
        e.deviceCode = 1;
        e.intervalMonths = interval;
        // The time is daysAgo whole days before now.
        e.at = {QDateTime::currentMSecsSinceEpoch() - daysAgo * kDay, 60};
        e.user = "mweber";
        e.userName = "M. Weber";
        e.host = "messwagen-3";
        e.reason = std::move(reason);
        e.configuration = std::move(config);
        // When the point already has an event, changes are taken from the configuration of the
        // last event that timeline(point, 1) returns to this one; a point's first event gets none.
        if (const auto last = archive->store()->timeline(point, 1); !std::get<std::vector<archive::Event>>(last).empty())
            e.changes = archive::changesBetween(std::get<std::vector<archive::Event>>(last).back().configuration, e.configuration);
        // If the store refuses the event, the EXPECT records it and std::get then throws
        // std::bad_variant_access.
        auto stored = archive->store()->append(std::move(e));
        EXPECT_TRUE(std::holds_alternative<archive::Event>(stored));
        return std::get<archive::Event>(stored);
    }

    // The first top-level row whose column 0 holds the tag, or null if there is none.
    static QTreeWidgetItem* pointRow(const QString& tag)
    {
        for (int i = 0; i < window()->Points->topLevelItemCount(); ++i)
            if (window()->Points->topLevelItem(i)->text(0) == tag)
                return window()->Points->topLevelItem(i);
        return nullptr;
    }

    /* A read and a written event of one point, the write changing "rot bis" with a reason. */
    std::pair<archive::Event, archive::Event> readThenWritten()
    {
        // The read is 2 days old and the write 1 day old, so the newest-first timeline shows the
        // write at row 0 and the read at row 1. Interval 0 gives neither event a due date.
        const archive::Event read = append("WW-LF-101", archive::EventKind::Read, 2, 0);
        const archive::Event written = append("WW-LF-101", archive::EventKind::Written, 1, 0,
                                              configuration("FloatSpinEdit_r_max", "42.5"), "Grenzwert angepasst");
        // Refresh comes before SelectPoint so that the window lists the events just appended.
        window()->Refresh();
        EXPECT_TRUE(window()->SelectPoint("WW-LF-101"));
        return {read, written};
    }

    static void selectEvents(std::initializer_list<int> rows)
    {
        // The selection is cleared first, so only the given rows end up selected.
        window()->Timeline->clearSelection();
        for (const int r : rows)
            window()->Timeline->topLevelItem(r)->setSelected(true);
    }
};

// Five points cover overdue, due, recently checked, never checked and no interval.
TEST_F(ArchiveWindowTest, ListsThePointsWithTheirNextCheckAndTheStartWindowCountsThoseDue)
{
    struct Case {
        const char* tag;
        std::int64_t checkedDaysAgo;   // < 0: no loop check
        int interval;
        QString marker;                // what the next check's cell ends with; empty: no mark
    };
    const Case cases[] = {
        {"WW-LF-101", 400, 12, QStringLiteral("(überfällig)")},
        {"WW-LF-102", 360, 12, QStringLiteral("(fällig)")},
        {"WW-LF-103", 10, 12, {}},
        {"WW-LF-104", -1, 6, QStringLiteral("nie geprüft (fällig)")},
        {"WW-LF-105", 30, 0, {}},
    };
    for (const Case& c : cases) {
        // Every point gets a read 500 days back, so even a never-checked point is listed with its
        // interval.
        append(c.tag, archive::EventKind::Read, 500, c.interval);
        if (c.checkedDaysAgo >= 0)
            append(c.tag, archive::EventKind::LoopCheck, c.checkedDaysAgo, c.interval);
    }
    // The menu action opens the archive window, which lists the points.
    MainForm->Archiv1->trigger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        QTreeWidgetItem* row = pointRow(QString::fromLatin1(c.tag));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(1), QStringLiteral("KRT-LED"));
        // The last-check column is empty only for the point with no loop check.
        EXPECT_EQ(row->text(3).isEmpty(), c.checkedDaysAgo < 0);
        if (c.marker.isEmpty())
            EXPECT_FALSE(row->text(4).contains(QStringLiteral("fällig")));
        else
            EXPECT_TRUE(row->text(4).endsWith(c.marker)) << row->text(4).toStdString();
        // The next-check column is empty exactly when the interval is 0.
        EXPECT_EQ(c.interval == 0, row->text(4).isEmpty());
    }
    window()->close();
    // The count is 3 because WW-LF-101, -102 and -104 are due; -103 was checked 10 days ago and
    // -105 has no interval.
    EXPECT_EQ(IntroForm->LabelDue->text(), QStringLiteral("3 Messstellen fällig"));
    EXPECT_FALSE(IntroForm->LabelDue->isHidden());
}

TEST_F(ArchiveWindowTest, ShowsNoDueLineWhenNothingIsDue)
{
    // A loop check 3 days old with a 12-month interval is not due, so ShowDuePoints hides the
    // line.
    append("WW-LF-103", archive::EventKind::LoopCheck, 3, 12);
    ShowDuePoints(createdWindows());
    EXPECT_TRUE(IntroForm->LabelDue->isHidden());
}

TEST_F(ArchiveWindowTest, ListsThePointsTimelineNewestFirstWithWhoAndWhy)
{
    readThenWritten();
    QTreeWidget* t = window()->Timeline;
    ASSERT_EQ(t->topLevelItemCount(), 2);
    // Row 0 is the newer written event with its user name, host and reason.
    EXPECT_EQ(t->topLevelItem(0)->text(1), QStringLiteral("geschrieben"));
    EXPECT_EQ(t->topLevelItem(0)->text(2), QStringLiteral("M. Weber"));
    EXPECT_EQ(t->topLevelItem(0)->text(3), QStringLiteral("messwagen-3"));
    EXPECT_EQ(t->topLevelItem(0)->text(4), QStringLiteral("Grenzwert angepasst"));
    EXPECT_EQ(t->topLevelItem(0)->text(5), QStringLiteral("1"));
    EXPECT_TRUE(t->topLevelItem(0)->text(0).endsWith(QStringLiteral("+01:00")));
    EXPECT_EQ(t->topLevelItem(1)->text(1), QStringLiteral("gelesen"));
}

TEST_F(ArchiveWindowTest, ComparesTwoEventsItemByItem)
{
    readThenWritten();
    selectEvents({0});
    // One selected event leaves Compare disabled; it needs two.
    EXPECT_FALSE(window()->BtnCompare->isEnabled());
    selectEvents({0, 1});
    ASSERT_TRUE(window()->BtnCompare->isEnabled());
    window()->BtnCompare->click();
    QTableWidget* table = window()->Compare->Table;
    QStringList differing;
    // Only rows marked ≠ are collected, as the old and new values from columns 3 and 4.
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == QStringLiteral("≠"))
            differing << table->item(r, 3)->text() + QStringLiteral(" → ") + table->item(r, 4)->text();
    // The one difference is the "rot bis" value, shown with a decimal comma.
    EXPECT_EQ(differing, QStringList{QStringLiteral("100,0 → 42,5")});
    EXPECT_TRUE(window()->Compare->SummaryLabel->text().startsWith(QStringLiteral("1 von ")));
    window()->Compare->close();
}

TEST_F(ArchiveWindowTest, HidingRecordsAnEventAndLeavesTheHiddenOneStored)
{
    const auto [read, written] = readThenWritten();
    // The question sink answers yes, so Hide goes ahead without a dialog; it is reset afterwards
    // so that no later test inherits it.
    setQuestionSink([](const QString&, const QString&) { return true; });
    // Row 1 is the older read event.
    selectEvents({1});
    window()->BtnHide->click();
    setQuestionSink({});
    ASSERT_EQ(window()->Timeline->topLevelItemCount(), 1);
    EXPECT_EQ(window()->Timeline->topLevelItem(0)->text(1), QStringLiteral("geschrieben"));
    const auto events = std::get<std::vector<archive::Event>>(archive->store()->timeline("WW-LF-101"));
    // Hiding adds a third event of kind Hidden that targets the read, while the read itself stays
    // in the store and verify finds no fault.
    ASSERT_EQ(events.size(), 3U);
    EXPECT_EQ(events[2].kind, archive::EventKind::Hidden);
    EXPECT_EQ(events[2].target, read.id);
    EXPECT_TRUE(archive->store()->contains(read.id));
    const auto verified = std::get<store::VerifyResult>(archive->store()->verify());
    EXPECT_FALSE(verified.fault.has_value());
}

TEST_F(ArchiveWindowTest, HidingAskedAboutAndRefusedChangesNothing)
{
    readThenWritten();
    // Answering no leaves both the timeline and the store at two events.
    setQuestionSink([](const QString&, const QString&) { return false; });
    selectEvents({0});
    window()->BtnHide->click();
    setQuestionSink({});
    EXPECT_EQ(window()->Timeline->topLevelItemCount(), 2);
    EXPECT_EQ(std::get<std::vector<archive::Event>>(archive->store()->timeline("WW-LF-101")).size(), 2U);
}

TEST_F(ArchiveWindowTest, OpensAnEventsConfigurationAsALoadedFileAfterAskingAboutChanges)
{
    readThenWritten();
    int asked = 0;
    setSaveChangesSink([&asked](const QString&, const QString&) {
        ++asked;
        return Answer::No;
    });
    // Changing the value gives the window unsaved changes, so opening must ask exactly once.
    MainForm->FloatSpinEdit_r_max->setValue(77.0);
    selectEvents({0});
    window()->BtnOpen->click();
    EXPECT_EQ(asked, 1);
    // With the answer No the changes are dropped and the written event's 42.5 is loaded, and
    // status bar panel 1 names the point.
    EXPECT_DOUBLE_EQ(MainForm->FloatSpinEdit_r_max->value(), 42.5);
    EXPECT_TRUE(MainForm->StatusBar1->panelText(1).contains(QStringLiteral("WW-LF-101")));
    /* Cancelled at the question: the window keeps what it had. */
    MainForm->FloatSpinEdit_r_max->setValue(66.0);
    // With Cancel nothing is loaded and the window keeps 66.0.
    setSaveChangesSink([](const QString&, const QString&) { return Answer::Cancel; });
    selectEvents({1});
    window()->BtnOpen->click();
    EXPECT_DOUBLE_EQ(MainForm->FloatSpinEdit_r_max->value(), 66.0);
}

TEST_F(ArchiveWindowTest, SavesTheAuditTrailAsCsvWithOldAndNewValues)
{
    readThenWritten();
    const QString csv = folder.path() + QStringLiteral("/pruefpfad.csv");
    ASSERT_TRUE(window()->SaveAuditTrailCsv(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CRLF: a header, the read with empty item columns, and the write's one change.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Zeit;Benutzer;Arbeitsplatz;Art;Element;Alt;Neu;Grund"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";M. Weber (mweber);messwagen-3;gelesen;;;;")));
    // Unlike the comparison table, the CSV writes values with a decimal point.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";geschrieben;rot bis;100.0;42.5;Grenzwert angepasst"))) << lines[2].toStdString();
}

TEST_F(ArchiveWindowTest, CsvIntoAFolderThatIsNotThereSaysSoAndWritesNothing)
{
    readThenWritten();
    // The folder does not exist, so saving returns false, shows one message naming the path and
    // writes no file.
    const QString csv = folder.path() + QStringLiteral("/fehlt/pruefpfad.csv");
    EXPECT_FALSE(window()->SaveAuditTrailCsv(csv));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(csv));
    EXPECT_FALSE(QFile::exists(csv));
}

TEST_F(ArchiveWindowTest, PrintsTheAuditTrailAndSavesItAsPdfA)
{
    readThenWritten();
    // PrintAuditTrail returns a preview whose report is written as PDF; pdftotext, qpdf and
    // pdfinfo must be installed.
    report::ReportPreview* preview = window()->PrintAuditTrail();
    ASSERT_NE(preview, nullptr);
    const QString pdf = folder.path() + QStringLiteral("/pruefpfad.pdf");
    QString error;
    ASSERT_TRUE(preview->report().writePdf(pdf, &error)) << error.toStdString();
    preview->close();
    const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Prüfpfad der Messstelle WW-LF-101")));
    EXPECT_TRUE(text.contains(QStringLiteral("Grenzwert angepasst")));
    EXPECT_TRUE(text.contains(QStringLiteral("42.5")));
    EXPECT_TRUE(text.contains(QStringLiteral("M. Weber (mweber)")));
    EXPECT_TRUE(tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).contains(QStringLiteral("No syntax or stream encoding errors")));
    // The pdfaid:part entry in the XMP metadata is where a PDF/A file states its conformance part.
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}).contains(QStringLiteral("pdfaid:part")));
}

TEST_F(ArchiveWindowTest, AnArchiveThatCannotBeOpenedIsNamedAndOffersNothing)
{
    // A path under folders that do not exist, so the archive opens with no store.
    const QString notThere = folder.path() + QStringLiteral("/kein/ordner/archiv.sqlite");
    store::Archive broken(notThere.toStdString());
    ASSERT_EQ(broken.store(), nullptr);
    window()->SetArchive(&broken);
    EXPECT_EQ(window()->Points->topLevelItemCount(), 0);
    EXPECT_TRUE(window()->StatusLabel->text().contains(notThere));
    EXPECT_FALSE(window()->BtnPrint->isEnabled());
    EXPECT_FALSE(window()->BtnCsv->isEnabled());
    // The fixture's archive is set back before the broken one goes out of scope.
    window()->SetArchive(archive.get());
}

TEST_F(ArchiveWindowTest, FollowsTheLanguage)
{
    readThenWritten();
    // The language source is the folder that KONFIG_LANGUAGES names, with the base name
    // "konfigsoftware".
    setLanguageSource({QStringLiteral(KONFIG_LANGUAGES), QStringLiteral("konfigsoftware")});
    MainForm->Archiv1->trigger();
    ASSERT_TRUE(SwitchLanguage(QStringLiteral("en")));
    // Processing events lets the windows handle the language change before their texts are read.
    QCoreApplication::processEvents();
    const QStringList english{window()->windowTitle(), window()->BtnHide->text(), window()->Timeline->headerItem()->text(1),
                              window()->Timeline->topLevelItem(0)->text(1), MainForm->Archiv1->text()};
    // The English texts are captured first and compared only after the reset, so the language and
    // source are restored whatever the comparison shows.
    ResetLanguage();
    setLanguageSource({});
    QCoreApplication::processEvents();
    EXPECT_EQ(english, (QStringList{"Archive", "&Hide", "Kind", "written", "&Archive…"}));
    // After the reset the title is back in German.
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Archiv"));
    window()->close();
}

} // namespace
