// The archive's SQLite database.
#include "store/ArchiveStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <thread>

namespace store {
namespace {

/* Each step brings the schema from the version before it to its own. */
struct Migration {
    // The user_version the database carries once this step's SQL has run; migrateTo applies the
    // steps in array order, so versions must rise from one entry to the next.
    int version;
    const char* sql;
};
// Step 2 fills the new points table from events already stored: for each tag the highest rowid
// becomes last_event, the highest rowid of a 'loopcheck' event becomes last_check (NULL when there
// is none), and the row count becomes events. From then on the two triggers make any UPDATE or
// DELETE on events abort.
constexpr std::array<Migration, 2> kMigrations{{
    {1, R"sql(
        CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
        CREATE TABLE events(
            id TEXT NOT NULL UNIQUE,
            workstation TEXT NOT NULL,
            sequence INTEGER NOT NULL,
            kind TEXT NOT NULL,
            point TEXT NOT NULL,
            plant TEXT NOT NULL,
            location TEXT NOT NULL,
            interval_months INTEGER NOT NULL,
            device INTEGER NOT NULL,
            time_utc INTEGER NOT NULL,
            offset_minutes INTEGER NOT NULL,
            user_name TEXT NOT NULL,
            reason TEXT NOT NULL,
            changes INTEGER NOT NULL,
            canonical BLOB NOT NULL,
            previous BLOB NOT NULL,
            hash BLOB NOT NULL,
            UNIQUE(workstation, sequence));
    )sql"},
    /* The points' list without a scan of every event, and events that the database itself keeps. */
    {2, R"sql(
        CREATE INDEX events_point ON events(point);
        CREATE TABLE points(
            tag TEXT PRIMARY KEY,
            last_event INTEGER NOT NULL,
            last_check INTEGER,
            events INTEGER NOT NULL);
        INSERT INTO points(tag, last_event, last_check, events)
            SELECT point, MAX(rowid), MAX(CASE WHEN kind = 'loopcheck' THEN rowid END), COUNT(*)
            FROM events GROUP BY point;
        CREATE TRIGGER events_keep_update BEFORE UPDATE ON events
            BEGIN SELECT RAISE(ABORT, 'archive events are never changed'); END;
        CREATE TRIGGER events_keep_delete BEFORE DELETE ON events
            BEGIN SELECT RAISE(ABORT, 'archive events are never removed'); END;
    )sql"},
}};

/* A prepared statement that finalizes itself. */
class Statement {
public:
    // A constructor cannot return the prepare result, so it is kept for prepared(); callers check
    // it before stepping. A length of -1 makes SQLite read the SQL up to its terminating zero.
    Statement(sqlite3* db, const char* sql) { m_code = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return m_code; }
    Statement& bind(int i, std::string_view text)
    {
        // The explicit length means a string_view need not end in a zero byte, and
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound text may go away before
        // step().
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(int i, const void* data, std::size_t size)
    {
        sqlite3_bind_blob(m_stmt, i, data, static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, std::int64_t value)
    {
        sqlite3_bind_int64(m_stmt, i, value);
        return *this;
    }
    // SQLITE_ROW for each row and SQLITE_DONE at the end; any other code is an error that callers
    // turn into a StoreError.
    int step() { return sqlite3_step(m_stmt); }
    std::int64_t integer(int c) const { return sqlite3_column_int64(m_stmt, c); }
    bool isNull(int c) const { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }
    std::string_view text(int c) const
    {
        // Reading through sqlite3_column_blob gives the raw bytes of TEXT and BLOB columns alike,
        // zero bytes included, and NULL comes back as an empty view. The view holds only until the
        // next step, so callers copy it into a std::string first.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(m_stmt, c));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, c))) : std::string_view();
    }
    // A stored hash is copied only when it has exactly the hash's length; a NULL or empty column
    // gets the 0xff fill as well.
    archive::Hash hash(int c) const
    {
        archive::Hash h{};
        const std::string_view b = text(c);
        if (b.size() == h.size())
            std::copy(b.begin(), b.end(), h.begin());
        else
            h.fill(0xff);   // a hash of another length never fits
        return h;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_code = SQLITE_OK;
};

// Extended result codes are on (see open), so the low eight bits give the primary code:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff = 5 = SQLITE_BUSY, which maps to Locked.
StoreError errorOf(sqlite3* db, int code, const std::string& file)
{
    const int primary = code & 0xff;
    StoreProblem p = StoreProblem::Failed;
    switch (primary) {
    case SQLITE_CANTOPEN: p = StoreProblem::CannotOpen; break;
    case SQLITE_NOTADB: p = StoreProblem::NotADatabase; break;
    case SQLITE_CORRUPT: p = StoreProblem::Damaged; break;
    case SQLITE_READONLY:
    case SQLITE_PERM: p = StoreProblem::ReadOnly; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: p = StoreProblem::Locked; break;
    case SQLITE_FULL: p = StoreProblem::DiskFull; break;
    default: break;
    }
    std::string detail = sqlite3_errstr(code);
    // The connection's own message is taken only when its last error is this very code, so a
    // message left over from an earlier failure is not attached; db is null when no handle was
    // made.
    if (db && sqlite3_errcode(db) == code)
        detail = sqlite3_errmsg(db);
    return {p, file, detail};
}

// Runs one or more statements without a callback; the message stays on the connection for errorOf
// to read.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int userVersion(sqlite3* db, int& version)
{
    Statement s(db, "PRAGMA user_version");
    if (s.prepared() != SQLITE_OK)
        return s.prepared();
    const int rc = s.step();
    if (rc != SQLITE_ROW)
        return rc;
    version = static_cast<int>(s.integer(0));
    return SQLITE_OK;
}

/* The event of a row's canonical bytes; a row whose bytes do not read is left to verify() to name. */
std::optional<archive::Event> eventOfRow(const Statement& s, int column)
{
    // A row whose bytes do not give an Event yields nothing: timeline then skips it and may return
    // fewer than `limit` events, and lastOf and event report it as if no event were there.
    const auto parsed = archive::parseCanonical(s.text(column), archive::FormCheck::Readable);
    if (const auto* e = std::get_if<archive::Event>(&parsed))
        return *e;
    return std::nullopt;
}

} // namespace

std::string newId()
{
    // Each draw is an unsigned int, of which only the low byte is kept.
    std::random_device random;
    std::array<std::uint8_t, 16> b{};
    for (auto& x : b)
        x = static_cast<std::uint8_t>(random());
    // The high nibble of byte 6 becomes 4, the UUID version: 0xa7 turns into 0x47.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    // The top two bits of byte 8 become 10, the variant: 0xff turns into 0xbf.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating zero.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

// Only files newer than kSchemaVersion are refused, not files newer than `version`. Steps run when
// current < step version <= version: a version 1 file brought to 2 gets step 2 only, and a new
// file brought to 1 gets step 1 only, which is how tests build older files. A target below the
// current version runs nothing and reports no error.
std::optional<StoreError> migrateTo(sqlite3* db, const std::string& file, int version)
{
    int current = 0;
    if (const int rc = userVersion(db, current); rc != SQLITE_OK)
        return errorOf(db, rc, file);
    if (current > kSchemaVersion)
        return StoreError{StoreProblem::NewerSchema, file, "schema version " + std::to_string(current)};
    for (const Migration& m : kMigrations) {
        if (m.version <= current || m.version > version)
            continue;
        /* Each step and its version number in one transaction: a step half done is never left behind. */
        int rc = exec(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = exec(db, m.sql);
        if (rc == SQLITE_OK)
            rc = exec(db, ("PRAGMA user_version = " + std::to_string(m.version)).c_str());
        if (rc == SQLITE_OK)
            rc = exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            // The error is read before ROLLBACK, which would otherwise replace the connection's
            // last error and its message.
            const StoreError e = errorOf(db, rc, file);
            exec(db, "ROLLBACK");
            return e;
        }
    }
    return std::nullopt;
}

ArchiveStore::ArchiveStore(sqlite3* db, std::string file) : m_db(db), m_file(std::move(file)) {}

// Also runs on each error return in open after the store is made, since the unique_ptr is
// destroyed there.
ArchiveStore::~ArchiveStore() { sqlite3_close_v2(m_db); }

StoreError ArchiveStore::error(int code) const { return errorOf(m_db, code, m_file); }

std::variant<std::unique_ptr<ArchiveStore>, StoreError> ArchiveStore::open(const std::string& file)
{
    sqlite3* db = nullptr;
    // CREATE makes the file when it is missing, NOFOLLOW refuses a path that is a symbolic link,
    // and FULLMUTEX serializes all use of the connection.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // A failed open can still hand back a handle that carries the message; errorOf reads it before
    // the handle is closed.
    if (rc != SQLITE_OK) {
        StoreError e = errorOf(db, rc, file);
        sqlite3_close_v2(db);
        return e;
    }
    // From here on each early return destroys the store and so closes the database.
    std::unique_ptr<ArchiveStore> store(new ArchiveStore(db, file));
    // Needed for the masking in errorOf, since error codes now carry their extended part.
    sqlite3_extended_result_codes(db, 1);
    /* Another program writing the file waits up to two seconds for us, and we for it. */
    sqlite3_busy_timeout(db, 2000);
    int version = 0;
    // The version is checked before WAL mode is set, which is kept in the file, so a newer
    // program's file is refused before anything is written to it.
    if (rc = userVersion(db, version); rc != SQLITE_OK)
        return store->error(rc);
    if (version > kSchemaVersion)
        return StoreError{StoreProblem::NewerSchema, file, "schema version " + std::to_string(version)};
    /* WAL with full sync: a committed event is on the disk. */
    if (rc = exec(db, "PRAGMA journal_mode = WAL"); rc != SQLITE_OK)
        return store->error(rc);
    if (rc = exec(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK)
        return store->error(rc);
    if (auto e = migrateTo(db, file, kSchemaVersion))
        return *e;
    /* The workstation id is made once, with the file. */
    Statement get(db, "SELECT value FROM meta WHERE key = 'workstation'");
    if (get.prepared() != SQLITE_OK)
        return store->error(get.prepared());
    // No row means the meta table has no workstation yet. A new id is inserted outside any
    // transaction, and if that insert fails, open fails and the next open makes a different id.
    rc = get.step();
    if (rc == SQLITE_ROW) {
        store->m_workstation = std::string(get.text(0));
    } else if (rc == SQLITE_DONE) {
        store->m_workstation = newId();
        Statement put(db, "INSERT INTO meta(key, value) VALUES('workstation', ?1)");
        put.bind(1, store->m_workstation);
        if (rc = put.step(); rc != SQLITE_DONE)
            return store->error(rc);
    } else {
        return store->error(rc);
    }
    return store;
}

int ArchiveStore::schemaVersion() const
{
    int version = 0;
    userVersion(m_db, version);
    return version;
}

bool ArchiveStore::contains(std::string_view id)
{
    Statement s(m_db, "SELECT 1 FROM events WHERE id = ?1");
    s.bind(1, id);
    // An error from step also gives false, the same answer as an id that is not stored.
    return s.step() == SQLITE_ROW;
}

std::variant<archive::Event, StoreError> ArchiveStore::append(archive::Event event)
{
    // An id the caller set is kept as it is; the workstation is always this store's own.
    if (event.id.empty())
        event.id = newId();
    event.workstation = m_workstation;
    /* The head is read and the event written in one write transaction, so two programs on one file
       never give out the same sequence number. */
    int rc = exec(m_db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return error(rc);
    // The error is built before ROLLBACK for the same reason as in migrateTo.
    const auto fail = [this](int code) {
        const StoreError e = error(code);
        exec(m_db, "ROLLBACK");
        return e;
    };
    // Left value-initialised when this workstation has no event yet, which then gets sequence 1.
    archive::Hash previous{};
    {
        // Only this workstation's chain counts: if its highest sequence is 41, the new event gets
        // 42 and is chained to event 41's hash, whatever other workstations have stored in the
        // same file.
        Statement head(m_db, "SELECT sequence, hash FROM events WHERE workstation = ?1 ORDER BY sequence DESC LIMIT 1");
        head.bind(1, m_workstation);
        rc = head.step();
        if (rc == SQLITE_ROW) {
            event.sequence = static_cast<std::uint64_t>(head.integer(0)) + 1;
            previous = head.hash(1);
        } else if (rc == SQLITE_DONE) {
            event.sequence = 1;
        } else {
            return fail(rc);
        }
    }
    // Computed only now, from the event with its id, workstation and sequence set.
    const std::string bytes = archive::canonicalBytes(event);
    const archive::Hash hash = archive::chainHash(previous, bytes);
    {
        // The columns are listed in a different order from the table, so the numbers in the binds
        // below must follow this list, not the CREATE TABLE.
        Statement insert(m_db, "INSERT INTO events(id, workstation, sequence, kind, point, device, time_utc, "
                               "offset_minutes, canonical, previous, hash, plant, location, interval_months, user_name, reason, changes) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
        if (insert.prepared() != SQLITE_OK)
            return fail(insert.prepared());
        insert.bind(1, event.id).bind(2, event.workstation).bind(3, static_cast<std::int64_t>(event.sequence));
        insert.bind(4, archive::kindKey(event.kind)).bind(5, event.point).bind(6, std::int64_t{event.deviceCode});
        insert.bind(7, event.at.utcMilliseconds).bind(8, std::int64_t{event.at.offsetMinutes});
        insert.bindBlob(9, bytes.data(), bytes.size()).bindBlob(10, previous.data(), previous.size());
        insert.bindBlob(11, hash.data(), hash.size()).bind(12, event.plant).bind(13, event.location);
        // The display name is stored when there is one, otherwise the login; entries reads this
        // column back as the user.
        insert.bind(14, std::int64_t{event.intervalMonths}).bind(15, event.userName.empty() ? event.user : event.userName);
        // Only the number of changes goes into a column; the changes themselves are in the
        // canonical bytes.
        insert.bind(16, event.reason).bind(17, static_cast<std::int64_t>(event.changes.size()));
        if (rc = insert.step(); rc != SQLITE_DONE)
            return fail(rc);
    }
    {
        const bool check = event.kind == archive::EventKind::LoopCheck;
        // last_insert_rowid() is the event just inserted on this connection. A new tag starts at 1
        // event. For a known tag, last_event moves on, and COALESCE keeps the old last_check
        // unless this event is a loop check: a note on a point with 3 events and its check at
        // rowid 7 leaves 4 events, with last_check still 7. This keeps the table in step with the
        // backfill of migration 2.
        Statement point(m_db, "INSERT INTO points(tag, last_event, last_check, events) VALUES(?1, last_insert_rowid(), "
                              "CASE WHEN ?2 THEN last_insert_rowid() END, 1) ON CONFLICT(tag) DO UPDATE SET "
                              "last_event = excluded.last_event, last_check = COALESCE(excluded.last_check, last_check), "
                              "events = events + 1");
        point.bind(1, event.point).bind(2, std::int64_t{check});
        if (rc = point.step(); rc != SQLITE_DONE)
            return fail(rc);
    }
    // With WAL and synchronous FULL the event is on the disk once COMMIT succeeds; a failed COMMIT
    // is rolled back.
    if (rc = exec(m_db, "COMMIT"); rc != SQLITE_OK)
        return fail(rc);
    return event;
}

std::variant<std::vector<PointSummary>, StoreError> ArchiveStore::points()
{
    Statement s(m_db, "SELECT p.tag, p.events, e.plant, e.location, e.device, e.interval_months, e.kind, e.time_utc, "
                      "e.offset_minutes, e.user_name, c.time_utc, c.offset_minutes "
                      "FROM points p JOIN events e ON e.rowid = p.last_event "
                      "LEFT JOIN events c ON c.rowid = p.last_check ORDER BY p.tag");
    if (s.prepared() != SQLITE_OK)
        return error(s.prepared());
    std::vector<PointSummary> out;
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW) {
        PointSummary p;
        p.tag = s.text(0);
        p.events = static_cast<std::uint64_t>(s.integer(1));
        p.plant = s.text(2);
        p.location = s.text(3);
        p.deviceCode = static_cast<int>(s.integer(4));
        p.intervalMonths = static_cast<int>(s.integer(5));
        // A kind key this program does not know is read as Note.
        p.lastKind = archive::kindOfKey(s.text(6)).value_or(archive::EventKind::Note);
        p.lastAt = {s.integer(7), static_cast<int>(s.integer(8))};
        p.lastUser = s.text(9);
        if (!s.isNull(10))
            p.lastCheck = archive::Moment{s.integer(10), static_cast<int>(s.integer(11))};
        out.push_back(std::move(p));
    }
    if (rc != SQLITE_DONE)
        return error(rc);
    return out;
}

std::variant<std::vector<archive::Event>, StoreError> ArchiveStore::timeline(std::string_view point, std::size_t limit)
{
    /* The last `limit` events, newest first in the query, given back oldest first. */
    Statement s(m_db, "SELECT canonical FROM events WHERE point = ?1 ORDER BY rowid DESC LIMIT ?2");
    if (s.prepared() != SQLITE_OK)
        return error(s.prepared());
    // LIMIT -1 means no limit to SQLite, so limit 0 returns all events. With limit 3 over rowids 1
    // to 10, the rows come as 10, 9, 8 and are reversed to 8, 9, 10.
    s.bind(1, point).bind(2, limit > 0 ? static_cast<std::int64_t>(limit) : std::int64_t{-1});
    std::vector<archive::Event> out;
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW)
        if (auto e = eventOfRow(s, 0))
            out.push_back(std::move(*e));
    if (rc != SQLITE_DONE)
        return error(rc);
    std::reverse(out.begin(), out.end());
    return out;
}

// Same selection and order as timeline, but read from the columns without parsing, so rows that
// timeline would skip are listed here too.
std::variant<std::vector<TimelineEntry>, StoreError> ArchiveStore::entries(std::string_view point, std::size_t limit)
{
    Statement s(m_db, "SELECT id, kind, time_utc, offset_minutes, user_name, reason, changes, workstation FROM events "
                      "WHERE point = ?1 ORDER BY rowid DESC LIMIT ?2");
    if (s.prepared() != SQLITE_OK)
        return error(s.prepared());
    s.bind(1, point).bind(2, limit > 0 ? static_cast<std::int64_t>(limit) : std::int64_t{-1});
    std::vector<TimelineEntry> out;
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW)
        out.push_back({std::string(s.text(0)), archive::kindOfKey(s.text(1)).value_or(archive::EventKind::Note),
                       {s.integer(2), static_cast<int>(s.integer(3))}, std::string(s.text(4)), std::string(s.text(5)),
                       static_cast<std::size_t>(s.integer(6)), std::string(s.text(7))});
    if (rc != SQLITE_DONE)
        return error(rc);
    std::reverse(out.begin(), out.end());
    return out;
}

std::variant<std::optional<archive::Event>, StoreError> ArchiveStore::lastOf(std::string_view point,
                                                                             std::initializer_list<archive::EventKind> kinds)
{
    std::string sql = "SELECT canonical FROM events WHERE point = ?1 AND kind IN (";
    // Placeholders start at ?2 because ?1 is the point: two kinds give "kind IN (?2, ?3)", and the
    // loop below binds the kinds in the same order.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        sql += i ? ", ?" + std::to_string(i + 2) : "?" + std::to_string(i + 2);
    sql += ") ORDER BY rowid DESC LIMIT 1";
    Statement s(m_db, sql.c_str());
    if (s.prepared() != SQLITE_OK)
        return error(s.prepared());
    s.bind(1, point);
    int i = 2;
    for (const archive::EventKind k : kinds)
        s.bind(i++, archive::kindKey(k));
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return eventOfRow(s, 0);
    if (rc != SQLITE_DONE)
        return error(rc);
    return std::optional<archive::Event>();
}

std::variant<std::optional<archive::Event>, StoreError> ArchiveStore::event(std::string_view id)
{
    // The id column is UNIQUE, so at most one row matches.
    Statement s(m_db, "SELECT canonical FROM events WHERE id = ?1");
    s.bind(1, id);
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return eventOfRow(s, 0);
    if (rc != SQLITE_DONE)
        return error(rc);
    return std::optional<archive::Event>();
}

std::variant<VerifyResult, StoreError> ArchiveStore::verify(const std::function<void(std::uint64_t)>& progress)
{
    /* Storage order: a workstation's events must come in sequence order, so swapped rows show. The
       hashes, the bulk of the work, are computed in parallel a batch at a time; the chain is then
       walked in order, so the first event that does not fit is the one named. */
    Statement s(m_db, "SELECT canonical, previous, hash, id, workstation, sequence FROM events ORDER BY rowid");
    if (s.prepared() != SQLITE_OK)
        return error(s.prepared());
    struct Row {
        std::string canonical, id, workstation;
        archive::Hash previous{}, hash{};
        std::uint64_t sequence = 0;
        archive::StoredEvent view() const { return {canonical, previous, hash, id, workstation, sequence}; }
    };
    constexpr std::size_t kBatch = 8192;
    // hardware_concurrency may report 0, so the clamp keeps at least one worker and at most eight.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Rows are reused from batch to batch; only the first n of each batch are filled and read.
    std::vector<Row> rows(kBatch);
    // char rather than vector<bool>, so threads writing neighbouring entries never share one
    // packed word.
    std::vector<char> fits(kBatch);
    archive::ChainVerifier v;
    // Starts as ROW to enter the loop. When the last batch is exactly full, the next pass reads
    // DONE at once with n = 0, its workers find nothing to do, and the loop ends.
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        std::size_t n = 0;
        while (n < kBatch && (rc = s.step()) == SQLITE_ROW) {
            Row& r = rows[n++];
            r.canonical = s.text(0);
            r.previous = s.hash(1);
            r.hash = s.hash(2);
            r.id = s.text(3);
            r.workstation = s.text(4);
            r.sequence = static_cast<std::uint64_t>(s.integer(5));
        }
        // An error partway through returns the StoreError rather than a partial result.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return error(rc);
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w)
            pool.emplace_back([&, w] {
                // Worker w takes rows w, w + workers, and so on: with 4 workers, worker 1 checks
                // 1, 5, 9.
                for (std::size_t i = w; i < n; i += workers)
                    fits[i] = archive::hashFits(rows[i].view());
            });
        // All workers are joined before the ordered pass reads fits, which also makes their writes
        // visible to it.
        for (std::thread& t : pool)
            t.join();
        for (std::size_t i = 0; i < n; ++i) {
            // The first event that does not fit ends the check; rows after it are never read.
            if (!v.add(rows[i].view(), fits[i] != 0))
                return VerifyResult{v.checked(), v.fault()};
            if (progress && v.checked() % 10'000 == 0)
                progress(v.checked());
        }
    }
    return VerifyResult{v.checked(), std::nullopt};
}

} // namespace store
