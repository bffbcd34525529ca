// The archive's SQLite store on real files: appending, reopening, migrating, the points' list, every
// fault of the file, and changes made behind the program's back with the sqlite3 tool.
#include <fstream>

#include "tests/store/StoreFixture.h"

using namespace storetest;
using archive::EventKind;
using store::StoreProblem;

namespace {

std::size_t eventsOf(store::ArchiveStore& s, std::string_view point)
{
    // An error from timeline counts as 0 events, the same as an empty timeline.
    auto t = s.timeline(point);
    return std::holds_alternative<std::vector<archive::Event>>(t) ? std::get<std::vector<archive::Event>>(t).size() : 0;
}

} // namespace

class ArchiveStoreTest : public StoreTest {
protected:
    std::optional<archive::ChainFault> verified(const std::string& file)
    {
        // A store that cannot be opened, or a failing verify, also returns a default ChainFault. A
        // test that expects no fault therefore fails in these cases too. nullopt means the chain
        // was checked without a fault.
        auto s = openStore(file);
        if (!s)
            return archive::ChainFault{};
        auto r = s->verify();
        if (auto* e = std::get_if<store::StoreError>(&r)) {
            ADD_FAILURE() << e->detail;
            return archive::ChainFault{};
        }
        return std::get<store::VerifyResult>(r).fault;
    }
};

TEST_F(ArchiveStoreTest, EventsChainUpAndSurviveReopening)
{
    std::string workstation;
    {
        // The block closes the store so the second openStore reads the file anew.
        auto s = openStore(archiveFile());
        ASSERT_TRUE(s);
        workstation = s->workstation();
        EXPECT_EQ(s->schemaVersion(), store::kSchemaVersion);
        const archive::Event a = stored(s->append(event("WW-LF-101")));
        const archive::Event b = stored(s->append(event("WW-LF-102", EventKind::Written, "Grenzwert")));
        EXPECT_EQ(a.sequence, 1u);
        EXPECT_EQ(b.sequence, 2u);
        EXPECT_EQ(a.workstation, workstation);
        EXPECT_NE(a.id, b.id);
        EXPECT_TRUE(s->contains(a.id));
    }
    auto s = openStore(archiveFile());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->workstation(), workstation);
    // Sequence numbers run across points and continue after reopening: after events 1 and 2 the
    // next is 3.
    EXPECT_EQ(stored(s->append(event("WW-LF-101", EventKind::LoopCheck))).sequence, 3u);
    const auto timeline = std::get<std::vector<archive::Event>>(s->timeline("WW-LF-101"));
    ASSERT_EQ(timeline.size(), 2u);
    EXPECT_EQ(timeline[0].kind, EventKind::Read);
    EXPECT_EQ(timeline[1].kind, EventKind::LoopCheck);
    EXPECT_EQ(timeline[1].configuration, event("x").configuration);
    // With a second argument of 1, the front event is the latest one, the LoopCheck.
    EXPECT_EQ(std::get<std::vector<archive::Event>>(s->timeline("WW-LF-101", 1)).front().kind, EventKind::LoopCheck);
    const auto entries = std::get<std::vector<store::TimelineEntry>>(s->entries("WW-LF-102"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].reason, "Grenzwert");
    EXPECT_EQ(entries[0].user, "M. Weber");
    EXPECT_EQ(entries[0].kind, EventKind::Written);
    EXPECT_EQ(entries[0].workstation, workstation);
    const auto last = std::get<std::optional<archive::Event>>(s->lastOf("WW-LF-102", {EventKind::Read, EventKind::Written}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->reason, "Grenzwert");
    EXPECT_FALSE(std::get<std::optional<archive::Event>>(s->lastOf("WW-LF-102", {EventKind::LoopCheck})));
    EXPECT_FALSE(std::get<store::VerifyResult>(s->verify()).fault);
    // verify checks all three events of both points.
    EXPECT_EQ(std::get<store::VerifyResult>(s->verify()).checked, 3u);
}

TEST_F(ArchiveStoreTest, PointsListTheirLatestTextsAndLastCheck)
{
    auto s = openStore(archiveFile());
    ASSERT_TRUE(s);
    archive::Event check = event("WW-LF-101", EventKind::LoopCheck);
    // Times 1 and 2 seconds later make `later` the point's last event and `check` its last check.
    check.at.utcMilliseconds += 1000;
    stored(s->append(check));
    archive::Event later = event("WW-LF-101", EventKind::Point);
    later.plant = "Wasserwerk Nord";
    later.intervalMonths = 12;
    later.at.utcMilliseconds += 2000;
    // With an empty display name, lastUser falls back to the login "mweber".
    later.userName = "";
    stored(s->append(later));
    // An event with an empty point tag is listed as its own point. It sorts first, and it has no
    // check.
    stored(s->append(event("")));
    const auto points = std::get<std::vector<store::PointSummary>>(s->points());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].tag, "");
    const store::PointSummary& p = points[1];
    EXPECT_EQ(p.tag, "WW-LF-101");
    EXPECT_EQ(p.plant, "Wasserwerk Nord");
    EXPECT_EQ(p.intervalMonths, 12);
    EXPECT_EQ(p.events, 2u);
    EXPECT_EQ(p.lastKind, EventKind::Point);
    EXPECT_EQ(p.lastUser, "mweber");   // without a display name, the login
    ASSERT_TRUE(p.lastCheck);
    EXPECT_EQ(p.lastCheck->utcMilliseconds, check.at.utcMilliseconds);
    EXPECT_FALSE(points[0].lastCheck);
}

TEST_F(ArchiveStoreTest, TheDatabaseRefusesToChangeOrRemoveAnEvent)
{
    auto s = openStore(archiveFile());
    ASSERT_TRUE(s);
    stored(s->append(event("WW-LF-101")));
    // Each statement must fail: the database's triggers, such as events_keep_update and
    // events_keep_delete dropped in a later test, refuse updates and deletes.
    for (const char* sql : {"UPDATE events SET reason = 'x'", "UPDATE events SET point = 'WW-LF-999'", "DELETE FROM events"}) {
        char* message = nullptr;
        EXPECT_NE(sqlite3_exec(s->handle(), sql, nullptr, nullptr, &message), SQLITE_OK) << sql;
        sqlite3_free(message);
    }
    EXPECT_EQ(eventsOf(*s, "WW-LF-101"), 1u);
}

TEST_F(ArchiveStoreTest, AnOlderSchemaIsMigratedWithItsEventsKept)
{
    /* A file as the first schema left it, with one event an older program stored. */
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(archiveFile().c_str(), &db), SQLITE_OK);
        // migrateTo builds the version-1 schema and returns a false value on success.
        ASSERT_FALSE(store::migrateTo(db, archiveFile(), 1));
        archive::Event e = event("WW-LF-101", EventKind::LoopCheck);
        e.id = "old-1";
        e.workstation = "ws-old";
        e.sequence = 1;
        const std::string bytes = archive::canonicalBytes(e);
        const archive::Hash hash = archive::chainHash(archive::kNoHash, bytes);
        sqlite3_stmt* st = nullptr;
        // Row values are in version-1 column order. The three blobs are the canonical bytes, the
        // previous hash (kNoHash for the first event) and the event's own chain hash.
        sqlite3_prepare_v2(db, "INSERT INTO events VALUES('old-1','ws-old',1,'loopcheck','WW-LF-101','Werk','Halle',0,8,"
                               "1797565512345,60,'M. Weber','',0,?1,?2,?3)", -1, &st, nullptr);
        sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, archive::kNoHash.data(), 32, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 3, hash.data(), 32, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_exec(db, "INSERT INTO meta VALUES('workstation','ws-new')", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto s = openStore(archiveFile());
    ASSERT_TRUE(s);
    // Opening migrates the file to version 2. It keeps the row's plant "Werk", which differs from
    // the "Wasserwerk Süd" inside its canonical bytes, and keeps the stored workstation.
    EXPECT_EQ(s->schemaVersion(), 2);
    EXPECT_EQ(s->workstation(), "ws-new");
    const auto points = std::get<std::vector<store::PointSummary>>(s->points());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].plant, "Werk");
    EXPECT_TRUE(points[0].lastCheck);
    stored(s->append(event("WW-LF-101")));
    EXPECT_EQ(eventsOf(*s, "WW-LF-101"), 2u);
    // The migrated event and the new one chain without a fault.
    EXPECT_FALSE(std::get<store::VerifyResult>(s->verify()).fault);
}

TEST_F(ArchiveStoreTest, FilesThatCannotServeAsTheArchiveAreNamedWithTheirProblem)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        StoreProblem problem;
    };
    const Case cases[] = {
        {"a text file", [](const std::string& f) { std::ofstream(f) << std::string(4096, 'x'); }, StoreProblem::NotADatabase},
        {"a newer schema", [](const std::string& f) { sqlite3Tool(f, "PRAGMA user_version = 99;"); }, StoreProblem::NewerSchema},
        {"a folder that is not there", [](const std::string&) {}, StoreProblem::CannotOpen},
        {"a damaged database", [this](const std::string& f) {
             {
                 auto s = openStore(f);
                 // Fifty events make the file large enough that overwriting 3000 bytes from offset
                 // 100 hits stored pages.
                 for (int i = 0; i < 50; ++i)
                     stored(s->append(event("P" + std::to_string(i))));
             }
             // The checkpoint moves the write-ahead log into the main file, so the overwrite
             // damages data the next open actually reads.
             sqlite3Tool(f, "PRAGMA wal_checkpoint(TRUNCATE);");
             /* The schema page overwritten in the middle of the file. */
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Offset 100 is just past SQLite's 100-byte file header.
             io.seekp(100);
             io << std::string(3000, '\x5a');
         }, StoreProblem::Damaged},
    };
    for (const Case& c : cases) {
        // The missing folder makes the path unreachable. Every other case gets its own file in the
        // test folder.
        const std::string file = std::string(c.name) == "a folder that is not there" ? path("missing/archiv.sqlite")
                                                                                   : path(std::string(c.name) + ".sqlite");
        c.make(file);
        auto opened = store::ArchiveStore::open(file);
        ASSERT_TRUE(std::holds_alternative<store::StoreError>(opened)) << c.name;
        const auto& e = std::get<store::StoreError>(opened);
        EXPECT_EQ(e.problem, c.problem) << c.name << ": " << e.detail;
        EXPECT_EQ(e.file, file);
    }
    /* A newer program's file is left as it is. */
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("a newer schema.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The failed open created no tables in the newer file.
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(ArchiveStoreTest, AFullDiskAndALockLeaveTheStoredEventsAsTheyAre)
{
    auto s = openStore(archiveFile());
    ASSERT_TRUE(s);
    stored(s->append(event("WW-LF-101")));
    /* No page more than the file has: every insert runs out of room. */
    sqlite3_exec(s->handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    archive::Event big = event("WW-LF-101");
    big.note = std::string(20'000, 'n');
    auto full = s->append(big);
    ASSERT_TRUE(std::holds_alternative<store::StoreError>(full));
    EXPECT_EQ(std::get<store::StoreError>(full).problem, StoreProblem::DiskFull);
    sqlite3_exec(s->handle(), "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr);

    /* Another program holds the file for writing. */
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(archiveFile().c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection makes the append report Locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto locked = s->append(event("WW-LF-101"));
    ASSERT_TRUE(std::holds_alternative<store::StoreError>(locked));
    EXPECT_EQ(std::get<store::StoreError>(locked).problem, StoreProblem::Locked);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(eventsOf(*s, "WW-LF-101"), 1u);
    // Sequence 2 shows that neither failed append used up a sequence number.
    EXPECT_EQ(stored(s->append(event("WW-LF-101"))).sequence, 2u);
    EXPECT_FALSE(std::get<store::VerifyResult>(s->verify()).fault);
}

TEST_F(ArchiveStoreTest, ChangesWithTheSqliteToolOnACopyAreFoundByVerify)
{
    std::vector<std::string> ids;
    {
        auto s = openStore(archiveFile());
        ASSERT_TRUE(s);
        for (int i = 0; i < 4; ++i)
            ids.push_back(stored(s->append(event("WW-LF-101", EventKind::Written, "Schritt " + std::to_string(i)))).id);
    }
    // copy_file copies only the main file, so the checkpoint first moves all four events into it.
    sqlite3Tool(archiveFile(), "PRAGMA wal_checkpoint(TRUNCATE);");
    struct Case {
        const char* name;
        std::string sql;
        archive::ChainProblem problem;
        std::size_t event;
    };
    // Case "a value changed" alters rowid 2, which holds ids[1], and gives a HashMismatch there.
    // Deleting rowid 3 makes ids[3] the event after the gap. For the swap, rowids are first
    // negated so the two updates never collide; ids[2] then sits before ids[1], and the gap is
    // reported at ids[2]. Each case runs on its own copy so the changes do not add up.
    const Case cases[] = {
        {"a value changed", "DROP TRIGGER events_keep_update; UPDATE events SET canonical = CAST(replace(CAST(canonical AS TEXT), "
                            "'r_min=120.0', 'r_min=150.0') AS BLOB) WHERE rowid = 2;",
         archive::ChainProblem::HashMismatch, 1},
        {"an event removed", "DROP TRIGGER events_keep_delete; DELETE FROM events WHERE rowid = 3;",
         archive::ChainProblem::SequenceGap, 3},
        {"two swapped", "DROP TRIGGER events_keep_update; UPDATE events SET rowid = -rowid WHERE rowid IN (2, 3); "
                        "UPDATE events SET rowid = 3 WHERE rowid = -2; UPDATE events SET rowid = 2 WHERE rowid = -3;",
         archive::ChainProblem::SequenceGap, 2},
    };
    // The original file must verify without a fault before any copy is changed.
    EXPECT_FALSE(verified(archiveFile()));
    for (const Case& c : cases) {
        const std::string copy = path(std::string(c.name) + ".sqlite");
        std::filesystem::copy_file(archiveFile(), copy);
        sqlite3Tool(copy, c.sql);
        const auto fault = verified(copy);
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(fault->problem, c.problem) << c.name;
        EXPECT_EQ(fault->id, ids[c.event]) << c.name;
    }
}
