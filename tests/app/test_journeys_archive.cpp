// Journeys through the real program for the archive: the start window counts the points due, "Datei",
// "Archiv…" by keyboard lists them and opens an event's configuration into the window; an archive
// changed behind the program's back is named in the start window's log by the check at start.
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

#include "ProgramJourney.h"
#include "archive/Snapshot.h"
#include "base/Controls.h"
#include "config/ConfigModel.h"
#include "store/ArchiveStore.h"
#include "support/ProgramWindows.h"
#include "app/ProgramArchive.h"
#include "ui/ArchiveWindow.h"
#include "ui/TMainForm.h"

namespace {

// Fixture for the archive journeys. Each test gets its own archive file inside the base fixture's
// data folder.
class ArchiveJourneys : public ProgramJourney {
protected:
    ArchiveJourneys() : ProgramJourney("konfig-archive-journey-") {}

    // The base SetUp runs first because the file path is built from its data folder.
    void SetUp() override
    {
        ProgramJourney::SetUp();
        file = data.path() + QStringLiteral("/eigenes-archiv.sqlite");
        // The variable is set before any journey starts, and each test writes its archive to the
        // same path.
        qputenv("KONFIG_ARCHIVE", QFile::encodeName(file));
    }
    void TearDown() override
    {
        // The variable is removed before the base TearDown, the reverse of SetUp, so it does not
        // carry over into later tests.
        qunsetenv("KONFIG_ARCHIVE");
        ProgramJourney::TearDown();
    }

    /* An overdue point with a read event whose "rot bis" is 42.5, written before the program starts. */
    void archiveWithAnOverduePoint()
    {
        // open returns either the store or something else. ASSERT_TRUE returns from this void
        // helper on failure, so the dereference below only runs on a store.
        auto opened = store::ArchiveStore::open(file.toStdString());
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<store::ArchiveStore>>(opened));
        auto& s = *std::get<std::unique_ptr<store::ArchiveStore>>(opened);
        const config::ConfigModel model;
        // The configuration is a snapshot of device code 1 taken from a default model. Only the
        // "FloatSpinEdit_r_max" entry is changed, and the first journey later reads it back from
        // that control.
        auto values = archive::snapshotOf(*config::deviceByCode(1), model.items());
        for (auto& v : values)
            if (v.control == "FloatSpinEdit_r_max")
                v.value = "42.5";
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        // The two events are appended in this order. A loop check 400 days ago with a 12-month
        // interval is what the journeys expect to see counted as due and shown "(überfällig)". The
        // read 2 days ago is the newer event on the timeline.
        for (const auto& [kind, daysAgo] : {std::pair{archive::EventKind::LoopCheck, 400}, std::pair{archive::EventKind::Read, 2}}) {
            archive::Event e;
            e.kind = kind;
            e.point = "WW-LF-101";
            e.deviceCode = 1;
            e.intervalMonths = 12;
            // The 24LL keeps the product in 64 bits: 400 days is 400 * 86,400,000 = 34,560,000,000
            // ms, which is too large for int.
            e.at = {now - daysAgo * 24LL * 3600 * 1000, 60};
            e.user = "mweber";
            e.configuration = values;
            ASSERT_TRUE(std::holds_alternative<archive::Event>(s.append(e)));
        }
    }

    // Absolute path of the archive file, set in SetUp.
    QString file;
};

ArchiveWindow* archiveWindow() { return createdWindows().archiveWindow; }
// Returns null when no popup is open, or when the popup is not a QMenu.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Opens the "Datei" menu with Alt+D, then presses the entry's mnemonic once the menu is open.
void menuEntry(Qt::Key mnemonic)
{
    press(MainForm, Qt::Key_D, Qt::AltModifier);
    // The key is sent from a zero-delay timer so that it arrives after the menu has become the
    // active popup. If no menu is open by then, nothing is pressed.
    QTimer::singleShot(0, [mnemonic] {
        if (QMenu* menu = openMenu())
            QTest::keyClick(menu, mnemonic);
    });
}

TEST_F(ArchiveJourneys, StartWindowCountsTheDuePointAndTheArchiveOpensAnEventByKeyboard)
{
    archiveWithAnOverduePoint();
    Journey j;
    j.then("the start window says one point is due; Start",
           [] { return shown(IntroForm) && connected() && IntroForm->LabelDue->text() == QStringLiteral("1 Messstelle fällig"); },
           [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("Alt+D, A opens the archive", [] { return shown(MainForm); }, [] { menuEntry(Qt::Key_A); })
        .then("the point is listed overdue with its two events; Tab to the timeline, Enter opens the newest",
              [] {
                  // Column 4 of the point's row carries the overdue mark, and the timeline holds
                  // both appended events.
                  return shown(archiveWindow()) && archiveWindow()->Points->topLevelItemCount() == 1
                         && archiveWindow()->Points->topLevelItem(0)->text(4).endsWith(QStringLiteral("(überfällig)"))
                         && archiveWindow()->Timeline->topLevelItemCount() == 2;
              },
              [] {
                  // Focus starts on the point list so that one Tab lands on the timeline before
                  // Enter.
                  archiveWindow()->Points->setFocus();
                  press(archiveWindow(), Qt::Key_Tab);
                  press(archiveWindow(), Qt::Key_Return);
              })
        .then("its configuration is in the window; Escape closes the archive",
              [] { return MainForm->FloatSpinEdit_r_max->value() == 42.5; },
              [] { press(archiveWindow(), Qt::Key_Escape); })
        .then("close the configuration window", [] { return !shown(archiveWindow()); }, [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(ArchiveJourneys, AValueChangedBehindTheProgramsBackIsNamedInTheStartWindowsLog)
{
    archiveWithAnOverduePoint();
    // The checkpoint moves the log into the database file before the external tool writes to it.
    // The trigger is dropped first so the UPDATE runs without it. The UPDATE replaces "=42.5" with
    // "=99.5" inside the stored canonical bytes of one row; both strings have the same length.
    const QString sql = QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE); DROP TRIGGER events_keep_update; "
                                       "UPDATE events SET canonical = CAST(replace(CAST(canonical AS TEXT), "
                                       "'=42.5', '=99.5') AS BLOB) WHERE rowid = 2;");
    // QProcess::execute returns the tool's exit code, or a negative value if sqlite3 cannot be
    // started or crashes. The ASSERT stops the test before any journey runs in that case.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"), {file, sql}), 0);
    Journey j;
    j.then("the check at start names the changed event",
           [] {
               // Both phrases must appear in the start window's log.
               return shown(IntroForm) && IntroForm->MemoLog->text().contains(QStringLiteral("passt nicht in die Kette"))
                      && IntroForm->MemoLog->text().contains(QStringLiteral("sein Inhalt wurde verändert"));
           },
           [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(ArchiveJourneys, AnArchiveThatHoldsTogetherLeavesTheLogQuiet)
{
    archiveWithAnOverduePoint();
    Journey j;
    j.then("the check ends without a line", [] {
             // The verifier is found by type and object name. The null check keeps the condition
             // false until the start window exists.
             const auto* verifier = IntroForm ? IntroForm->findChild<ArchiveVerifier*>(QStringLiteral("ArchiveVerifier")) : nullptr;
             // The journey waits until the verifier reports done, so the log is not checked while
             // the check is still running.
             return shown(IntroForm) && verifier && verifier->done();
         },
           [] {
               // With an untouched archive, no line in the log may contain "Archiv".
               EXPECT_FALSE(IntroForm->MemoLog->text().contains(QStringLiteral("Archiv")));
               closeLikeWindowManager(IntroForm);
           });
    EXPECT_EQ(run(j), 0);
}

} // namespace
