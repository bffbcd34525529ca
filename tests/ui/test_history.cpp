// The configuration history and the compare window against the simulated transmitter: entries after
// reads and acknowledged writes only, repeats skipped, an unwritable folder, the "Verlauf" window's
// list, and "Vergleichen" with window, device and file side by side.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "AppFixture.h"
#include "base/ItemTexts.h"
#include "base/Language.h"
#include "base/Version.h"
#include "config/ConfigFile.h"
#include "link/DeviceSession.h"
#include "sim/SimHidPort.h"
#include "support/CaseNames.h"
#include "ui/CompareWindow.h"
#include "ui/ConfigFileWindow.h"
#include "ui/HistoryStore.h"
#include "ui/HistoryWindow.h"
#include "ui/TKommunikationForm.h"
#include "ui/TLogForm.h"
#include "ui/TMainForm.h"

namespace {

using config::HistoryDirection;
using config::itemId;

// Each test starts from a reset simulated transmitter, a store rooted under a private temporary
// folder, an established connection and type 1 started in the window.
class History : public AppFixture {
protected:
    // The "Verlauf" root under it is not created in advance, so tests can check whether the store
    // created it.
    QTemporaryDir folder;

    void SetUp() override
    {
        testport::capturingSimPort().reset(1);   // the transmitter keeps what earlier tests wrote
        AppFixture::SetUp();
        create();
        // The root is set before any request, so every entry of a test lands in this test's
        // temporary folder and no entries are present at the start.
        createdWindows().history->setRoot(folder.path() + QStringLiteral("/Verlauf"));
        // A failed connection stops the test here, before any request is sent.
        ASSERT_TRUE(waitConnected());
        start(1);
    }

    static HistoryStore& store() { return *createdWindows().history; }

    /* Sends "Lesen" or "Schreiben" and waits until the request ended, whichever way. */
    static bool request(QPushButton* button)
    {
        // Spies are set up before the click, so a request that ends at once is still counted.
        QSignalSpy finished(MainForm->Session, &DeviceSession::requestFinished);
        QSignalSpy failed(MainForm->Session, &DeviceSession::requestFailed);
        QSignalSpy timedOut(MainForm->Session, &DeviceSession::requestTimedOut);
        button->click();
        // Waits up to 6000 ms for any of the three endings and reports only that the request
        // ended, not that it succeeded; the fault tests rely on that.
        const bool ended = QTest::qWaitFor([&] { return finished.count() + failed.count() + timedOut.count() > 0; }, 6000);
        // Lets events queued when the request ended run before the caller checks entries, log
        // lines or windows.
        QCoreApplication::processEvents();
        return ended;
    }

    // Each entry as "type report name/direction word", in the store's order, newest first, as the
    // write test shows.
    static QStringList entryNames()
    {
        QStringList names;
        for (const auto& e : store().entries())
            names << QString::fromStdString(std::string(e.type->reportName) + "/"
                                            + std::string(config::directionWord(e.name.direction)));
        return names;
    }

    // Lines of the log window that contain the given text; failed history writes are logged with
    // the folder's path.
    static QStringList logLines(const QString& containing)
    {
        QStringList lines;
        for (const QString& line : LogForm->MemoLog->lines())
            if (line.contains(containing))
                lines << line;
        return lines;
    }
};

TEST_F(History, AReadAndAnAcknowledgedWriteAreKeptRepeatsAreNot)
{
    // A first read stores one "gelesen" entry for the type.
    ASSERT_TRUE(request(MainForm->BtnLesen));
    EXPECT_EQ(entryNames(), QStringList{"KRT-LED/gelesen"});
    ASSERT_TRUE(request(MainForm->BtnLesen));
    EXPECT_EQ(entryNames(), QStringList{"KRT-LED/gelesen"}) << "the same configuration again is no new entry";

    MainForm->FloatSpinEdit_r_max->setValue(42.5);
    // A changed value written and acknowledged adds a "geschrieben" entry in front of the older
    // one.
    ASSERT_TRUE(request(MainForm->BtnSchreiben));
    EXPECT_EQ(entryNames(), (QStringList{"KRT-LED/geschrieben", "KRT-LED/gelesen"}));
    ASSERT_TRUE(request(MainForm->BtnLesen));
    EXPECT_EQ(entryNames().size(), 2) << "reading back what was written repeats the newest entry";

    /* The newest entry is a configuration file that loads as what was written. */
    const auto entries = store().entries();
    QFile f(QString::fromStdString(entries.front().path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The newest entry is loaded with the current program version, so a version warning cannot
    // spoil the check.
    const auto loaded = config::loadConfigFile(*config::deviceByCode(1), bytes.toStdString(), GetFileVersion().toStdString());
    ASSERT_TRUE(loaded.items);
    config::ConfigModel m;
    m.start(1);
    // Applied to a fresh type 1 model, the entry must give the written red maximum.
    m.applyFile(*config::deviceByCode(1), *loaded.items);
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_r_max")), 42.5);
    EXPECT_TRUE(f.fileName().contains(QStringLiteral("/Verlauf/KRT-LED/"))) << f.fileName().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // No log line mentions "Verlauf", so no history write failed.
    EXPECT_TRUE(logLines(QStringLiteral("Verlauf")).isEmpty());
}

// name becomes the test name's suffix, fault sets the simulator's fault flags, and write chooses
// "Schreiben" over "Lesen".
struct FaultCase {
    const char* name;
    void (*fault)(sim::Faults&);
    bool write;
};

class HistoryFaults : public History, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HistoryFaults, KeepNothing)
{
    // The fault is set on the simulated transmitter before the request is sent.
    simulator().withDevice([](sim::SimTransmitter& t) { GetParam().fault(t.faults()); });
    // The request still ends, through failure or time-out, so request() returns true.
    ASSERT_TRUE(request(GetParam().write ? MainForm->BtnSchreiben : MainForm->BtnLesen));
    EXPECT_TRUE(entryNames().isEmpty()) << entryNames().join(',').toStdString();
    // A failed request not only stores no entry but does not create the root folder either.
    EXPECT_FALSE(QDir(store().root()).exists()) << "nothing was even begun";
}

// Checksum errors in both directions, a silent device on read and an error reply on write.
INSTANTIATE_TEST_SUITE_P(
    Faults, HistoryFaults,
    ::testing::Values(FaultCase{"ReadChecksumError", [](sim::Faults& f) { f.badConfigCrc = true; }, false},
                      FaultCase{"WriteChecksumError", [](sim::Faults& f) { f.badConfigCrc = true; }, true},
                      FaultCase{"ReadTimeOut", [](sim::Faults& f) { f.silent = true; }, false},
                      FaultCase{"WriteErrorReply", [](sim::Faults& f) { f.errorReply = true; }, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(History, AnUnwritableFolderGivesOneLogLineAndTheReadStillCompletes)
{
    /* A file where the folder should be: no one, not even the superuser, can create the folder. */
    const QString blocked = folder.path() + QStringLiteral("/Verlauf");
    // An empty file takes the folder's path, so creating the folder fails.
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // A value different from the device's shows whether the read reached the window.
    MainForm->FloatSpinEdit_r_max->setValue(77.0);
    ASSERT_TRUE(request(MainForm->BtnLesen));
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 100.0) << "the device's configuration is shown";
    // The progress window is closed, so the read completed without an error shown.
    EXPECT_FALSE(KommunikationForm->isVisible());
    const QStringList lines = logLines(QStringLiteral("Verlauf"));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // The single log line names the blocked path with the platform's separators.
    EXPECT_TRUE(lines.front().contains(QDir::toNativeSeparators(blocked))) << lines.front().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << "no message box stops the technician";

    MainForm->FloatSpinEdit_r_max->setValue(60.0);
    // The write also completes, and its failed history write adds a second log line.
    ASSERT_TRUE(request(MainForm->BtnSchreiben));
    EXPECT_FALSE(KommunikationForm->isVisible()) << "the write completes too";
    EXPECT_EQ(logLines(QStringLiteral("Verlauf")).size(), 2);
}

TEST_F(History, TheWindowListsNewestFirstOpensAndDeletes)
{
    HistoryStore& s = store();
    config::ConfigModel older;
    older.start(1);
    older.set(itemId("FloatSpinEdit_r_max"), 12.5);
    config::ConfigModel newer = older;
    newer.set(itemId("FloatSpinEdit_r_max"), 33.0);
    const QDateTime t0(QDate(2026, 12, 1), QTime(8, 0, 0));
    // Entries are stored directly with explicit times: type 1 read, type 9 read one minute later,
    // and type 1 written one day later.
    ASSERT_EQ(s.record(*config::deviceByCode(1), older.items(), HistoryDirection::Read, t0), HistoryStore::Outcome::Stored);
    ASSERT_EQ(s.record(*config::deviceByCode(9), older.items(), HistoryDirection::Read, t0.addSecs(60)),
              HistoryStore::Outcome::Stored);
    ASSERT_EQ(s.record(*config::deviceByCode(1), newer.items(), HistoryDirection::Written, t0.addDays(1)),
              HistoryStore::Outcome::Stored);

    HistoryWindow* w = createdWindows().historyWindow;
    MainForm->Verlauf1->trigger();
    ASSERT_TRUE(w->isVisible());
    // The list holds every type's entries, newest first, with the type's display name, the time as
    // day.month.year hours:minutes:seconds and the direction word.
    ASSERT_EQ(w->List->topLevelItemCount(), 3);
    const auto row = [w](int i) {
        const QTreeWidgetItem* item = w->List->topLevelItem(i);
        return QStringList{item->text(0), item->text(1), item->text(2)};
    };
    EXPECT_EQ(row(0), (QStringList{"KRT-LED", "02.12.2026 08:00:00", "geschrieben"}));
    EXPECT_EQ(row(1), (QStringList{"TQ47 / TQRB58", "01.12.2026 08:01:00", "gelesen"}));
    EXPECT_EQ(row(2), (QStringList{"KRT-LED", "01.12.2026 08:00:00", "gelesen"}));

    /* "Öffnen" loads the chosen entry into the configuration window. */
    w->List->setCurrentItem(w->List->topLevelItem(2));
    w->BtnOpen->click();
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 12.5);

    /* "Löschen" asks first; No keeps the entry, Yes deletes it. */
    QStringList questions;
    bool answer = false;
    // A local sink records each question and answers with answer, which is false for the first
    // click.
    setQuestionSink([&](const QString&, const QString& text) {
        questions << text;
        return answer;
    });
    w->BtnDelete->click();
    EXPECT_EQ(w->List->topLevelItemCount(), 3);
    answer = true;
    // Answered Yes, the entry is deleted from both the list and the store; the question named the
    // entry's time.
    w->BtnDelete->click();
    setQuestionSink({});
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions.back().contains(QStringLiteral("01.12.2026 08:00:00"))) << questions.back().toStdString();
    ASSERT_EQ(w->List->topLevelItemCount(), 2);
    EXPECT_EQ(s.entries().size(), 2U);

    /* Escape closes it. */
    QTest::keyClick(w->List, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(History, EntriesOfOneSecondGetTheirOwnNames)
{
    config::ConfigModel m;
    m.start(1);
    const QDateTime at(QDate(2026, 12, 1), QTime(8, 0, 0));
    // Both entries are stored in the same second, the second one with another value and another
    // direction.
    ASSERT_EQ(store().record(*config::deviceByCode(1), m.items(), HistoryDirection::Read, at), HistoryStore::Outcome::Stored);
    m.set(itemId("FloatSpinEdit_r_max"), 50);
    ASSERT_EQ(store().record(*config::deviceByCode(1), m.items(), HistoryDirection::Written, at),
              HistoryStore::Outcome::Stored);
    const auto entries = store().entries();
    ASSERT_EQ(entries.size(), 2U);
    // The newer entry gets serial 2, and its file name ends in " (2)" after the time and the
    // direction word.
    EXPECT_EQ(entries[0].name.serial, 2);
    EXPECT_EQ(entries[0].name.direction, HistoryDirection::Written);
    EXPECT_TRUE(QString::fromStdString(entries[0].path).endsWith(QStringLiteral("08-00-00 geschrieben (2).zav")));
}

/* The mode bits of a file or folder, without following a link. */
int modeOf(const QString& path)
{
    struct stat info {};
    // lstat reports a link's own mode, not its target's; the mask keeps the permission bits only
    // (0700 for a private folder), and -1 means the path could not be examined.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST_F(History, FoldersAndEntriesAreTheUsersAlone)
{
    /* A folder left readable by everyone from an earlier version becomes private too. */
    ASSERT_TRUE(QDir().mkpath(store().root()));
    // A root created with 0755 beforehand checks that the store narrows an existing folder's mode,
    // not just new ones.
    ASSERT_EQ(::chmod(QFile::encodeName(store().root()).constData(), 0755), 0);
    config::ConfigModel m;
    m.start(1);
    const auto& type = *config::deviceByCode(1);
    ASSERT_EQ(store().record(type, m.items(), HistoryDirection::Read), HistoryStore::Outcome::Stored);
    // A loop check entry is the second file in the type's folder.
    ASSERT_EQ(store().recordLoopCheck(type, config::LoopCheck{}), HistoryStore::Outcome::Stored);
    EXPECT_EQ(modeOf(store().root()), 0700);
    EXPECT_EQ(modeOf(store().folderOf(type)), 0700);
    // Hidden files are listed too, so a leftover temporary file would make the count exceed two.
    const QStringList names = QDir(store().folderOf(type)).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(names.size(), 2) << names.join(',').toStdString() << ": no temporary file is left";
    for (const QString& name : names)
        EXPECT_EQ(modeOf(store().folderOf(type) + QLatin1Char('/') + name), 0600) << name.toStdString();
}

TEST_F(History, NothingIsWrittenThroughASymbolicLink)
{
    const auto& type = *config::deviceByCode(1);
    config::ConfigModel m;
    m.start(1);
    // The first entry creates the type's folder, so the link can be planted in it.
    ASSERT_EQ(store().record(type, m.items(), HistoryDirection::Read), HistoryStore::Outcome::Stored);
    // The spy starts after the first entry, so it counts only the failures that follow.
    QSignalSpy failed(&store(), &HistoryStore::failed);

    /* A link planted under the name the next entry gets. */
    const QString victim = folder.filePath(QStringLiteral("fremd.txt"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("bleibt");
    v.close();
    const QDateTime at(QDate(2026, 12, 2), QTime(9, 30, 0));
    const config::HistoryTime time{2026, 12, 2, 9, 30, 0};
    // The planted name is the one historyFileName gives for the written entry at the same time as
    // at, so the next record meets the link.
    const QString planted = store().folderOf(type) + QLatin1Char('/') + QString::fromStdString(config::historyFileName(time, HistoryDirection::Written));
    ASSERT_TRUE(QFile::link(victim, planted));
    m.set(itemId("FloatSpinEdit_r_max"), 50);
    // The record fails with a message about a symbolic link; the victim keeps "bleibt" and the
    // link stays in place.
    EXPECT_EQ(store().record(type, m.items(), HistoryDirection::Written, at), HistoryStore::Outcome::Failed);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("symbolischer Verweis"))) << failed.at(0).at(0).toString().toStdString();
    QFile back(victim);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("bleibt"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());

    /* A link in place of a type's folder. */
    const QString elsewhere = folder.filePath(QStringLiteral("anderswo"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto& tq = *config::deviceByCode(9);
    // Type 9's folder is a link to another folder before it is ever created.
    ASSERT_TRUE(QFile::link(elsewhere, store().folderOf(tq)));
    config::ConfigModel t;
    t.start(9);
    EXPECT_EQ(store().record(tq, t.items(), HistoryDirection::Read), HistoryStore::Outcome::Failed);
    EXPECT_EQ(store().recordLoopCheck(tq, config::LoopCheck{}), HistoryStore::Outcome::Failed);
    // The store refuses both the entry and the loop check: together with the first failure, three
    // in all, and the link's target stays empty.
    EXPECT_EQ(failed.count(), 3);
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(History, ARepeatIsToldByTheEntryWrittenLastNotByAFutureDate)
{
    const auto& type = *config::deviceByCode(1);
    config::ConfigModel other;
    other.start(1);
    other.set(itemId("FloatSpinEdit_r_max"), 50);
    /* An entry whose name lies in the future, written an hour ago. */
    ASSERT_EQ(store().record(type, other.items(), HistoryDirection::Read, QDateTime(QDate(2099, 1, 1), QTime(0, 0))),
              HistoryStore::Outcome::Stored);
    const QString future = QString::fromStdString(store().entries().front().path);
    QFile f(future);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The future-named entry's modification time is set one hour back, so by time on disk it is
    // older than the entry written next.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();

    config::ConfigModel m;
    m.start(1);
    ASSERT_EQ(store().record(type, m.items(), HistoryDirection::Read), HistoryStore::Outcome::Stored);
    // The same configuration again right away is a repeat of the entry just written.
    EXPECT_EQ(store().record(type, m.items(), HistoryDirection::Read), HistoryStore::Outcome::Repeated);
    /* A new start knows the last entry by its time on disk. */
    HistoryStore fresh(store().root());
    // A store opened on the same root picks its last entry by modification time, not by name, so
    // the current configuration counts as a repeat.
    EXPECT_EQ(fresh.record(type, m.items(), HistoryDirection::Read), HistoryStore::Outcome::Repeated);
    // After that, the future entry's content is new again, so it is stored as the third entry.
    EXPECT_EQ(fresh.record(type, other.items(), HistoryDirection::Read), HistoryStore::Outcome::Stored)
        << "the future entry's content is new again after another one";
    EXPECT_EQ(store().entries().size(), 3U);
}

class Compare : public History {
protected:
    static CompareWindow* window() { return createdWindows().compare; }

    // Searches the window's rows by control name; null when the window has no row for it.
    static const config::CompareRow* rowOf(const char* control)
    {
        for (const auto& row : window()->Rows())
            if (config::itemName(row.item) == control)
                return &row;
        return nullptr;
    }

    // Finds a table row by the item's caption in column 1, because "Nur Unterschiede" hides rows
    // and changes indices; -1 when the row is hidden. The control must name a known item.
    static int tableRowOf(const char* control)
    {
        const QString caption = itemCaption(*config::findItem(control));
        for (int r = 0; r < window()->Table->rowCount(); ++r)
            if (window()->Table->item(r, 1) && window()->Table->item(r, 1)->text() == caption)
                return r;
        return -1;
    }
};

TEST_F(Compare, ShowsWindowDeviceAndFileAndTakesOneRowOver)
{
    // The first read fills the device column; the saved file then differs from the device only in
    // the two green thresholds.
    ASSERT_TRUE(request(MainForm->BtnLesen));
    /* The file: the device's configuration with other LED thresholds. */
    MainForm->FloatSpinEdit_gr_max->setValue(45.0);
    MainForm->FloatSpinEdit_gr_min->setValue(5.0);
    const QString file = folder.filePath(QStringLiteral("anlage.zav"));
    ASSERT_TRUE(SaveConfigFile(*MainForm, *config::deviceByCode(1), file));
    // A second read puts the device's values back in the window before the window's own change.
    ASSERT_TRUE(request(MainForm->BtnLesen));
    MainForm->FloatSpinEdit_r_max->setValue(80.0);

    MainForm->Vergleichen1->trigger();
    CompareWindow* c = window();
    ASSERT_TRUE(c->isVisible());
    ASSERT_TRUE(c->SetFile(file));
    // Type 1 has 26 rows; columns are 0 marker, 1 caption, 2 unit, 3 window, 4 device, 5 file,
    // with decimal commas.
    ASSERT_EQ(c->Rows().size(), 26U);
    ASSERT_EQ(c->Table->rowCount(), 26);
    const auto shown = [&](const char* control, int column) {
        return c->Table->item(tableRowOf(control), column)->text();
    };
    EXPECT_EQ(shown("FloatSpinEdit_r_max", 3), QStringLiteral("80,0"));
    EXPECT_EQ(shown("FloatSpinEdit_r_max", 4), QStringLiteral("100,0"));
    EXPECT_EQ(shown("FloatSpinEdit_r_max", 2), QStringLiteral("µS"));
    EXPECT_EQ(shown("FloatSpinEdit_gr_max", 5), QStringLiteral("45,0"));
    EXPECT_EQ(shown("cbPiezoAktiv", 3), QStringLiteral("ja"));
    EXPECT_EQ(shown("CB_Messbereich", 3), MainForm->CB_Messbereich->currentText());
    // A row whose values differ gets "≠" and a coloured caption; the red minimum is the same in
    // all three, so its marker is empty.
    EXPECT_EQ(shown("FloatSpinEdit_r_max", 0), QStringLiteral("≠"));
    EXPECT_TRUE(c->Table->item(tableRowOf("FloatSpinEdit_r_max"), 1)->background() != QBrush());
    EXPECT_EQ(shown("FloatSpinEdit_r_min", 0), QString());

    /* "Nur Unterschiede": the red maximum (window) and both green thresholds (file). */
    c->OnlyDifferences->setChecked(true);
    EXPECT_EQ(c->Table->rowCount(), 3);

    /* The file's green maximum taken over alone. */
    c->TakeOverSource->setCurrentIndex(1);
    c->Table->selectRow(tableRowOf("FloatSpinEdit_gr_max"));
    ASSERT_TRUE(c->BtnTakeOver->isEnabled());
    c->BtnTakeOver->click();
    EXPECT_EQ(MainForm->FloatSpinEdit_gr_max->value(), 45.0);
    EXPECT_EQ(MainForm->FloatSpinEdit_gr_min->value(), 0.0);
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 80.0);
    EXPECT_EQ(MainForm->model().value(itemId("FloatSpinEdit_gr_max")), 45.0);
    EXPECT_EQ(c->Table->rowCount(), 3) << "the green maximum now differs between window and device";
    EXPECT_EQ(c->Rows().size(), 26U);

    /* From the device: the red maximum back to what was read. */
    c->TakeOverSource->setCurrentIndex(0);
    c->Table->selectRow(tableRowOf("FloatSpinEdit_r_max"));
    c->BtnTakeOver->click();
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 100.0);
    EXPECT_EQ(c->Table->rowCount(), 2) << "the red maximum is the same everywhere again";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    QTest::keyClick(c->Table, Qt::Key_Escape);
    EXPECT_FALSE(c->isVisible());
}

/* The device column after a read and after an acknowledged write: what the device holds, how and when. */
TEST_F(Compare, TheDeviceColumnShowsTheLastReadOrAcknowledgedWrite)
{
    MainForm->Vergleichen1->trigger();
    CompareWindow* c = window();
    // Column 4's header names the device's last known state and its time, taken from the
    // document's device state.
    const auto deviceTitle = [c] { return c->Table->horizontalHeaderItem(4)->text(); };
    const auto deviceValue = [c](const char* control) { return c->Table->item(tableRowOf(control), 4)->text(); };
    const auto at = [] { return MainForm->document().deviceState()->at.toString(QStringLiteral("HH:mm:ss")); };
    EXPECT_EQ(deviceTitle(), QStringLiteral("Gerät"));

    ASSERT_TRUE(request(MainForm->BtnLesen));
    ASSERT_TRUE(MainForm->document().deviceState());
    EXPECT_EQ(deviceTitle(), QStringLiteral("Gerät (gelesen %1)").arg(at())) << "the open window follows the read";
    EXPECT_EQ(deviceValue("FloatSpinEdit_r_max"), QStringLiteral("100,0"));
    EXPECT_FALSE(c->SummaryLabel->text().contains(QStringLiteral("noch keine")));

    MainForm->FloatSpinEdit_r_max->setValue(42.5);
    ASSERT_TRUE(request(MainForm->BtnSchreiben));
    EXPECT_EQ(MainForm->document().deviceState()->direction, HistoryDirection::Written);
    EXPECT_EQ(deviceTitle(), QStringLiteral("Gerät (geschrieben %1)").arg(at()));
    EXPECT_EQ(deviceValue("FloatSpinEdit_r_max"), QStringLiteral("42,5")) << "what the device now holds, not the last read";

    /* A write the device does not acknowledge changes nothing. */
    MainForm->FloatSpinEdit_r_max->setValue(60.0);
    // The device answers the write with an error; the faults are cleared once the request has
    // ended.
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults().errorReply = true; });
    ASSERT_TRUE(request(MainForm->BtnSchreiben));
    simulator().withDevice([](sim::SimTransmitter& t) { t.faults() = {}; });
    KommunikationForm->close(); // the person closes the progress window showing the error
    // The unacknowledged write leaves the device column at the last acknowledged value.
    EXPECT_EQ(deviceValue("FloatSpinEdit_r_max"), QStringLiteral("42,5"));
    EXPECT_TRUE(deviceTitle().startsWith(QStringLiteral("Gerät (geschrieben ")));

    /* Reading again: the read is the newest. */
    ASSERT_TRUE(request(MainForm->BtnLesen));
    EXPECT_EQ(deviceTitle(), QStringLiteral("Gerät (gelesen %1)").arg(at()));
    EXPECT_EQ(deviceValue("FloatSpinEdit_r_max"), QStringLiteral("42,5"));
    c->close();
}

TEST_F(Compare, AWriteWithoutAReadFillsTheDeviceColumn)
{
    MainForm->FloatSpinEdit_r_max->setValue(33.0);
    ASSERT_TRUE(request(MainForm->BtnSchreiben));
    // The window opens only after the acknowledged write, so it reads the device state from the
    // document.
    MainForm->Vergleichen1->trigger();
    CompareWindow* c = window();
    EXPECT_TRUE(c->Table->horizontalHeaderItem(4)->text().startsWith(QStringLiteral("Gerät (geschrieben ")));
    EXPECT_EQ(c->Table->item(tableRowOf("FloatSpinEdit_r_max"), 4)->text(), QStringLiteral("33,0"));
    EXPECT_FALSE(c->SummaryLabel->text().contains(QStringLiteral("noch keine"))) << c->SummaryLabel->text().toStdString();
    /* The device's rows can be taken over as after a read. */
    MainForm->FloatSpinEdit_r_max->setValue(70.0);
    c->TakeOverSource->setCurrentIndex(0);
    c->Table->selectRow(tableRowOf("FloatSpinEdit_r_max"));
    ASSERT_TRUE(c->BtnTakeOver->isEnabled());
    // Taking over from the device restores the written 33 over the window's 70.
    c->BtnTakeOver->click();
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 33.0);
    c->close();
}

TEST_F(Compare, WithoutAReadOrAFileOnlyTheWindowsColumnIsFilled)
{
    MainForm->Vergleichen1->trigger();
    CompareWindow* c = window();
    ASSERT_EQ(c->Table->rowCount(), 26);
    for (int r = 0; r < c->Table->rowCount(); ++r) {
        EXPECT_FALSE(c->Table->item(r, 3)->text().isEmpty());
        // Device and file columns are empty for every row, the summary says nothing has been read,
        // and take-over stays disabled.
        EXPECT_TRUE(c->Table->item(r, 4)->text().isEmpty());
        EXPECT_TRUE(c->Table->item(r, 5)->text().isEmpty());
    }
    EXPECT_TRUE(c->SummaryLabel->text().contains(QStringLiteral("noch keine Konfiguration vom Gerät gelesen")));
    c->Table->selectRow(0);
    EXPECT_FALSE(c->BtnTakeOver->isEnabled());
    /* A file of another program is refused with its reason in the window, not a box. */
    const QString foreign = folder.filePath(QStringLiteral("fremd.zav"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A header with another Type marks the file as foreign.
    f.write("[Prog]\r\nType=Anderes\r\n");
    f.close();
    // The file is refused; the reason and the file name appear in the summary label, and no
    // message box is shown.
    EXPECT_FALSE(c->SetFile(foreign));
    EXPECT_TRUE(c->SummaryLabel->text().contains(QStringLiteral("fremd.zav"))) << c->SummaryLabel->text().toStdString();
    EXPECT_TRUE(messages.isEmpty());
    c->close();
}

TEST_F(Compare, TheKeyboardReachesEveryControl)
{
    MainForm->Vergleichen1->trigger();
    CompareWindow* c = window();
    // The window is made active so it holds the focus the chain starts from.
    QApplication::setActiveWindow(c);
    c->OnlyDifferences->setFocus();
    QList<QWidget*> order;
    QWidget* w = c->OnlyDifferences;
    // Seven steps along the focus chain, skipping widgets without Tab focus, must pass the six
    // controls and come back to the first.
    for (int i = 0; i < 7; ++i) {
        order << w;
        w = w->nextInFocusChain();
        while (w && !(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, (QList<QWidget*>{c->OnlyDifferences, c->BtnChooseFile, c->Table, c->TakeOverSource, c->BtnTakeOver,
                                      c->BtnClose, c->OnlyDifferences}));
    /* Mnemonics: Alt+N toggles "Nur Unterschiede". */
    EXPECT_TRUE(c->OnlyDifferences->text().contains(QStringLiteral("&N")));
    EXPECT_TRUE(c->BtnTakeOver->text().contains(QLatin1Char('&')));
    c->close();
}

TEST_F(Compare, FollowTheLanguageWithTheirTextsAndItemCaptions)
{
    setLanguageSource({QStringLiteral(KONFIG_LANGUAGES), QStringLiteral("konfigsoftware")});
    MainForm->Vergleichen1->trigger();
    MainForm->Verlauf1->trigger();
    // Both windows are open when the language switches, so the check covers open windows following
    // the change.
    ASSERT_TRUE(SwitchLanguage(QStringLiteral("en")));
    // Delivers the language change events before the texts are read.
    QCoreApplication::processEvents();
    CompareWindow* c = window();
    HistoryWindow* h = createdWindows().historyWindow;
    const QString englishCaption = c->Table->item(tableRowOf("FloatSpinEdit_r_max"), 1)->text();
    const QString menu = MainForm->Verlauf1->text();
    const QStringList english{c->windowTitle(), c->OnlyDifferences->text(), c->Table->horizontalHeaderItem(3)->text(),
                              h->windowTitle(), h->BtnDelete->text(), menu};
    // The language is reset before the checks, so a failure does not leave English for the
    // following tests.
    ResetLanguage();
    setLanguageSource({});
    QCoreApplication::processEvents();
    EXPECT_EQ(english, (QStringList{"Compare", "&Only differences", "Window", "History", "&Delete", "&History…"}));
    EXPECT_EQ(tableRowOf("FloatSpinEdit_r_max") >= 0, true);
    // The row is still found after switching back, and its English caption differed from the
    // German one.
    EXPECT_NE(englishCaption, QStringLiteral("rot bis"));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Vergleichen"));
    EXPECT_EQ(MainForm->Verlauf1->text(), QStringLiteral("&Verlauf…"));
    c->close();
    h->close();
}

} // namespace
