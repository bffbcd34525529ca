// Journeys through the real program with the measuring-point archive: the unit tagged from the
// configuration window's file menu, read, changed, written with its reason, and read again after
// someone else changed the unit behind the program (through the simulator): the notice says what
// changed since the last visit, and the archive holds every event with its old and new values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "ProgramJourney.h"
#include "app/Program.h"
#include "document/ArchiveRecorder.h"
#include "sim/SimHidPort.h"
#include "support/ProgramWindows.h"
#include "ui/ArchiveDialogs.h"
#include "ui/HistoryStore.h"
#include "ui/NoticeBar.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

namespace {

// Each test gets its own temporary settings folder, which the program finds through
// XDG_CONFIG_HOME, so settings such as whether a reason is required start from their defaults and
// never carry over from another test or from the user's account.
class RecordingJourneys : public ProgramJourney {
protected:
    RecordingJourneys() : ProgramJourney("konfig-archive-journey-") {}
    void SetUp() override
    {
        // The base set-up runs first; the environment below is then changed before the test body
        // calls run(), so the program started by the journeys sees these variables.
        ProgramJourney::SetUp();
        /* Settings of this journey alone: "Begründung erforderlich" as shipped. */
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // An inherited KONFIG_ARCHIVE is removed so every run starts from the same environment,
        // whatever the shell that launched the tests had set.
        qunsetenv("KONFIG_ARCHIVE");
    }
    // The folder lives as long as the fixture, so the settings path stays valid through all
    // journeys of one test and is deleted with it.
    QTemporaryDir config;
};

// Returns null when no popup is open or when the active popup is not a QMenu.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void menuEntry(Qt::Key mnemonic)
{
    // Alt+D opens the file menu; the mnemonic cannot be pressed in the same call because the popup
    // is not active yet.
    press(MainForm, Qt::Key_D, Qt::AltModifier);
    // The key is queued for the next pass of the event loop, when the menu has become the active
    // popup; if no menu is open by then, nothing is pressed and the journey's next condition will
    // not be met.
    QTimer::singleShot(0, [mnemonic] {
        if (QMenu* menu = openMenu())
            QTest::keyClick(menu, mnemonic);
    });
}

template <typename Dialog>
Dialog* shownDialog()
{
    // Yields null both when no modal window is open and when the open one is of another class, so
    // conditions can test the result directly.
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

// Collects the archive events recorded for the point WW-LF-101, or an empty list when no recorder
// exists yet, the archive has no store, or the timeline query returns a store error instead of
// events.
std::vector<archive::Event> pointEvents()
{
    store::ArchiveStore* s = createdWindows().recorder ? createdWindows().recorder->archive().store() : nullptr;
    if (!s)
        return {};
    // timeline() returns a variant; get_if gives null when it holds the error alternative.
    auto t = s->timeline("WW-LF-101");
    auto* list = std::get_if<std::vector<archive::Event>>(&t);
    return list ? *list : std::vector<archive::Event>{};
}

// A hidden notice counts as saying nothing, even if its text still contains the part from an
// earlier display.
bool noticeSays(const QString& part) { return MainForm->Notice->isVisible() && MainForm->Notice->text().contains(part); }

} // namespace

TEST_F(RecordingJourneys, TagReadWriteWithAReasonThenReadAChangeMadeBySomeoneElse)
{
    // Copy of the unit's stored configuration taken before the first read; restoring it later
    // plays the part of someone else changing the unit.
    std::vector<std::uint8_t> untouched;
    std::vector<archive::Event> events;
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("Datei, Messstelle…", [] { return shown(MainForm); }, [] { menuEntry(Qt::Key_M); })
        .then("a tag of blanks is refused", [] { return shownDialog<PointDialog>(); },
              [] {
                  shownDialog<PointDialog>()->tagBox()->setCurrentText(QStringLiteral("   "));
                  QTest::keyClick(shownDialog<PointDialog>(), Qt::Key_Return);
              })
        .then("the reason is shown; type the tag and its plant, Enter",
              [] { return shownDialog<PointDialog>() && shownDialog<PointDialog>()->problemLabel()->isVisible(); },
              [] {
                  PointDialog* d = shownDialog<PointDialog>();
                  EXPECT_EQ(d->problemLabel()->text(), QStringLiteral("Die Messstelle darf nicht leer sein."));
                  d->tagBox()->setCurrentText(QStringLiteral("WW-LF-101"));
                  d->plantEdit()->setText(QStringLiteral("Wasserwerk Süd"));
                  d->locationEdit()->setText(QStringLiteral("Reinwasser Ablauf"));
                  QTest::keyClick(d, Qt::Key_Return);
              })
        .then("the caption names the point; Alt+L reads",
              [] { return !shownDialog<PointDialog>() && MainForm->windowTitle().contains(QStringLiteral("WW-LF-101")); },
              [&untouched] {
                  // The copy is taken before the write, so it still holds the threshold the write
                  // will replace (100.0, as the expected changes below show).
                  simulator().withDevice([&untouched](sim::SimTransmitter& t) { untouched = t.storedConfig(1); });
                  press(MainForm, Qt::Key_L, Qt::AltModifier);
              })
        .then("the read is recorded; change a threshold, Alt+S", [] { return idle() && pointEvents().size() == 1; },
              [] {
                  // 80.0 differs from the 100.0 just read, so the write has exactly one item to
                  // record.
                  MainForm->FloatSpinEdit_r_max->setValue(80.0);
                  press(MainForm, Qt::Key_S, Qt::AltModifier);
              })
        .then("the reason is asked; without one nothing is written", [] { return shownDialog<ReasonDialog>(); },
              [] { QTest::keyClick(shownDialog<ReasonDialog>(), Qt::Key_Return); })
        .then("type the reason, Enter",
              [] { return shownDialog<ReasonDialog>() && shownDialog<ReasonDialog>()->problemLabel()->isVisible(); },
              [] {
                  ReasonDialog* d = shownDialog<ReasonDialog>();
                  EXPECT_EQ(d->problemLabel()->text(), QStringLiteral("Ohne Grund der Änderung wird nicht geschrieben."));
                  d->reasonBox()->setCurrentText(QStringLiteral("Grenzwert angepasst"));
                  QTest::keyClick(d, Qt::Key_Return);
              })
        .then("the write is recorded; someone else puts the old configuration back; Alt+L",
              [] { return idle() && !shownDialog<ReasonDialog>() && pointEvents().size() == 2; },
              [&untouched] {
                  // The old configuration goes straight into the simulated unit, bypassing the
                  // program, so the program's last known value (80.0) no longer matches the unit
                  // (100.0).
                  simulator().withDevice([&untouched](sim::SimTransmitter& t) { t.setStoredConfig(1, untouched); });
                  press(MainForm, Qt::Key_L, Qt::AltModifier);
              })
        .then("the notice says what changed since the last visit",
              [] { return idle() && noticeSays(QStringLiteral("Seit dem letzten Besuch am ")); },
              [&events] {
                  // The notice compares the previous visit with this read: the program last saw
                  // 80.0 and now reads 100.0.
                  EXPECT_TRUE(noticeSays(QStringLiteral("80.0 → 100.0"))) << MainForm->Notice->text().toStdString();
                  // The events are copied here, while the program is still running, because the
                  // assertions run after the journey has ended.
                  events = pointEvents();
                  closeLikeWindowManager(MainForm);
              })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);

    // Three events: the first read, the write and the read that found the outside change.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, archive::EventKind::Read);
    EXPECT_EQ(events[0].plant, "Wasserwerk Süd");
    EXPECT_EQ(events[0].location, "Reinwasser Ablauf");
    EXPECT_EQ(events[1].kind, archive::EventKind::Written);
    EXPECT_EQ(events[1].reason, "Grenzwert angepasst");
    // Each change is name, old value, new value: the write took r_max from 100.0 to 80.0.
    EXPECT_EQ(events[1].changes, (std::vector<archive::ItemChange>{{"FloatSpinEdit_r_max", "100.0", "80.0"}}));
    EXPECT_EQ(events[2].kind, archive::EventKind::Read);
    // The last read sees the reverse, 80.0 back to 100.0, though the program never wrote it.
    EXPECT_EQ(events[2].changes, (std::vector<archive::ItemChange>{{"FloatSpinEdit_r_max", "80.0", "100.0"}}));
    EXPECT_EQ(events[2].port, "SIM 1");
}

TEST_F(RecordingJourneys, WithoutATagTheWriteAsksNoReasonAndGoesToNoPoint)
{
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("change a threshold, Alt+S writes at once", [] { return shown(MainForm); },
              [] {
                  MainForm->FloatSpinEdit_r_max->setValue(80.0);
                  press(MainForm, Qt::Key_S, Qt::AltModifier);
              })
        .then("the write is recorded without a point; close the configuration window",
              [] {
                  // The recorder is dereferenced without a null check; this condition is only
                  // evaluated once the configuration window is shown.
                  store::ArchiveStore* s = createdWindows().recorder->archive().store();
                  // A write without a tag is filed under the empty point name.
                  auto t = s->timeline("");
                  auto* list = std::get_if<std::vector<archive::Event>>(&t);
                  // Exactly one Written event and no reason dialog: without a tag no reason is
                  // asked.
                  return idle() && !shownDialog<ReasonDialog>() && list && list->size() == 1
                         && list->front().kind == archive::EventKind::Written;
              },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

TEST_F(RecordingJourneys, TheHistoryFolderIsTakenOverOnceIntoANewArchiveAndLeftAsItIs)
{
    /* A first run leaves an entry in the history folder; its archive is then taken away. */
    Journey first;
    first.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("Alt+L reads", [] { return shown(MainForm); }, [] { press(MainForm, Qt::Key_L, Qt::AltModifier); })
        .then("close the configuration window", [] { return idle() && createdWindows().history->entries().size() == 1; },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm); }, [] { closeLikeWindowManager(IntroForm); });
    ASSERT_EQ(run(first), 0);
    // The pattern also removes any side files of the database next to archiv.sqlite, so the next
    // start finds no archive at all.
    const QDir archiveFolder(data.filePath(QStringLiteral("ZAV/Konfigsoftware")));
    for (const QString& name : archiveFolder.entryList({QStringLiteral("archiv.sqlite*")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(archiveFolder.filePath(name)));
    const QDir history(data.filePath(QStringLiteral("ZAV/Konfigsoftware/Verlauf/KRT-LED")));
    const QStringList entries = history.entryList(QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    // Snapshot of the single history entry, compared after the import to prove the file was only
    // read.
    const QByteArray bytes = [&] {
        QFile f(history.filePath(entries[0]));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const auto imported = [] {
        store::ArchiveStore* s = createdWindows().recorder ? createdWindows().recorder->archive().store() : nullptr;
        // A default-constructed variant holds its first alternative, an empty event list, so a
        // missing store yields no events.
        auto t = s ? s->timeline("") : std::variant<std::vector<archive::Event>, store::StoreError>{};
        auto* list = std::get_if<std::vector<archive::Event>>(&t);
        return list ? *list : std::vector<archive::Event>{};
    };
    std::vector<archive::Event> events;
    Journey second;
    // The second run only starts the program; the takeover happens during start-up, before the
    // start window is shown and connected.
    second.then("the entry is in the new archive; close the start window", [] { return shown(IntroForm) && connected(); },
                [&] {
                    events = imported();
                    closeLikeWindowManager(IntroForm);
                });
    ASSERT_EQ(run(second), 0);
    ASSERT_EQ(events.size(), 1u);
    // The imported event is marked as Imported, unlike events the program records itself.
    EXPECT_EQ(events[0].origin, archive::Origin::Imported);
    EXPECT_EQ(events[0].kind, archive::EventKind::Read);
    EXPECT_EQ(events[0].deviceCode, 1);
    // Same file names and, below, the same bytes: the takeover neither moves, renames nor rewrites
    // the history entry.
    EXPECT_EQ(history.entryList(QDir::Files), entries) << "the history folder is only read";
    QFile again(history.filePath(entries[0]));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);

    /* A third start finds events in the archive: nothing is taken over twice. */
    Journey third;
    // The archive now holds an event, so this start must not import the history entry again; the
    // count stays at one.
    third.then("nothing imported twice; close the start window", [] { return shown(IntroForm) && connected(); },
               [&] {
                   events = imported();
                   closeLikeWindowManager(IntroForm);
               });
    ASSERT_EQ(run(third), 0);
    EXPECT_EQ(events.size(), 1u);
}
