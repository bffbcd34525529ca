// Recording into the archive: an event the store cannot take waits in the journal beside it and is
// stored first at the next chance, once, in its order.
#include <fstream>

#include "store/Archive.h"
#include "tests/store/StoreFixture.h"

using namespace storetest;
using archive::EventKind;

class ArchiveRecordTest : public StoreTest {};

TEST_F(ArchiveRecordTest, AnArchiveThatCannotBeOpenedKeepsEveryEventForLater)
{
    const std::string file = archiveFile();
    std::ofstream(file) << std::string(4096, 'x');   // not a database (yet)
    store::Archive a(file);
    ASSERT_TRUE(a.openProblem());
    EXPECT_EQ(a.openProblem()->problem, store::StoreProblem::NotADatabase);
    for (const char* reason : {"eins", "zwei"}) {
        const store::Recorded r = a.record(event("WW-LF-101", EventKind::Written, reason));
        EXPECT_FALSE(r.stored);
        EXPECT_TRUE(r.problem);
        EXPECT_FALSE(r.lost);
    }
    EXPECT_EQ(a.pending(), 2u);

    /* The file is made usable again: the kept events come first, in their order, and the journal goes. */
    std::filesystem::remove(file);
    const store::Recorded r = a.record(event("WW-LF-101", EventKind::Written, "drei"));
    ASSERT_TRUE(r.stored);
    EXPECT_EQ(r.stored->sequence, 3u);
    EXPECT_EQ(a.pending(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file + ".pending"));
    const auto timeline = std::get<std::vector<archive::Event>>(a.store()->timeline("WW-LF-101"));
    ASSERT_EQ(timeline.size(), 3u);
    EXPECT_EQ(timeline[0].reason, "eins");
    EXPECT_EQ(timeline[1].reason, "zwei");
    EXPECT_EQ(timeline[2].reason, "drei");
}

TEST_F(ArchiveRecordTest, AFullDiskSendsTheEventToTheJournalAndRetryStoresItOnce)
{
    store::Archive a(archiveFile());
    ASSERT_TRUE(a.store());
    ASSERT_TRUE(a.record(event("WW-LF-101")).stored);
    sqlite3_exec(a.store()->handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    archive::Event big = event("WW-LF-101", EventKind::Note);
    big.note = std::string(20'000, 'n');
    const store::Recorded r = a.record(big);
    EXPECT_FALSE(r.stored);
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->problem, store::StoreProblem::DiskFull);
    EXPECT_EQ(a.pending(), 1u);
    /* Still full: it stays kept. */
    EXPECT_TRUE(a.retry());
    EXPECT_EQ(a.pending(), 1u);
    sqlite3_exec(a.store()->handle(), "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr);
    EXPECT_FALSE(a.retry());
    EXPECT_EQ(a.pending(), 0u);
    EXPECT_EQ(std::get<std::vector<archive::Event>>(a.store()->timeline("WW-LF-101")).size(), 2u);
}

TEST_F(ArchiveRecordTest, AJournalLeftByACrashIsStoredWithoutTwiceAndWithoutItsCutTail)
{
    archive::Event first = event("WW-LF-101", EventKind::Written, "schon gespeichert");
    archive::Event second = event("WW-LF-101", EventKind::Written, "wartet");
    {
        store::Archive a(archiveFile());
        first = *a.record(first).stored;
    }
    /* The program stored `first` and died before it removed the journal; `third` was cut off. */
    store::PendingEvents journal(archiveFile());
    archive::Event firstAgain = first;
    firstAgain.sequence = 0;
    firstAgain.workstation.clear();
    ASSERT_FALSE(journal.add(firstAgain));
    second.id = store::newId();
    ASSERT_FALSE(journal.add(second));
    {
        std::ofstream tail(journal.file(), std::ios::app | std::ios::binary);
        tail << "500\nkonfig-event 1\nid=cut";
    }
    std::size_t damaged = 0;
    EXPECT_EQ(journal.read(&damaged).size(), 2u);
    EXPECT_EQ(damaged, 1u);

    store::Archive a(archiveFile());
    EXPECT_FALSE(a.retry());
    const auto timeline = std::get<std::vector<archive::Event>>(a.store()->timeline("WW-LF-101"));
    ASSERT_EQ(timeline.size(), 2u);
    EXPECT_EQ(timeline[1].reason, "wartet");
    EXPECT_EQ(timeline[1].id, second.id);
}
