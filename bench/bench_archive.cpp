// The archive: the pure work per event (canonical form of a whole configuration, chain hash, parse,
// changes against the previous event, chain check), and the store on a synthetic archive of 10^6
// events over 5,000 points: storing one event durably, listing a point's 1,000 events, the due list,
// verifying every event, and the database's size per event.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "archive/DueDate.h"
#include "store/ArchiveStore.h"

#include "archive/Chain.h"
#include "archive/Event.h"
#include "archive/Snapshot.h"
#include "config/ConfigModel.h"

namespace {

// A fully filled written event for device code 8 with the default items; only id, point and time
// depend on `sequence`.
archive::Event wholeEvent(std::uint64_t sequence)
{
    const config::DeviceTypeInfo& type = *config::deviceByCode(8);
    config::ItemStore items = config::defaultItems();
    archive::Event e;
    // The 100,000,000,000 offset keeps a twelve-digit tail, e.g. sequence 7 gives
    // "...-100000000007".
    e.id = "0b6a4d1e-6f7e-4c1a-9a51-" + std::to_string(100'000'000'000 + sequence);
    e.workstation = "ws-5f2c9d0e";
    e.sequence = sequence;
    e.kind = archive::EventKind::Written;
    // Points repeat every 5,000 sequences, e.g. 5,003 gives "WW-LF-3".
    e.point = "WW-LF-" + std::to_string(sequence % 5000);
    e.plant = "Wasserwerk Süd";
    e.location = "Reinwasser Ablauf";
    e.deviceCode = type.code;
    e.port = "USB 1-2.3";
    // Each step of sequence adds 60,000 ms, one minute.
    e.at = {1'797'565'512'345 + static_cast<std::int64_t>(sequence) * 60'000, 60};
    e.user = "mweber";
    e.userName = "M. Weber";
    e.host = "laptop-7";
    e.reason = "Grenzwert angepasst";
    // The whole configuration, so the canonical form has the size of a real event.
    e.configuration = archive::snapshotOf(type, items);
    e.changes = {{"FloatSpinEdit_r_min", "100.0", "120.0"}};
    return e;
}

void BM_CanonicalAndHash(benchmark::State& state)
{
    const archive::Event e = wholeEvent(7);
    archive::Hash previous{};
    for (auto _ : state) {
        const std::string bytes = archive::canonicalBytes(e);
        // Each hash feeds the next, so every round hashes onto a new previous hash, as consecutive
        // events do.
        previous = archive::chainHash(previous, bytes);
        benchmark::DoNotOptimize(previous);
    }
    // Reports the size of one canonical form beside the time.
    state.counters["bytes"] = static_cast<double>(archive::canonicalBytes(e).size());
}
BENCHMARK(BM_CanonicalAndHash);

void BM_ParseCanonical(benchmark::State& state)
{
    const std::string bytes = archive::canonicalBytes(wholeEvent(7));
    for (auto _ : state)
        benchmark::DoNotOptimize(archive::parseCanonical(bytes));
}
BENCHMARK(BM_ParseCanonical);

void BM_Changes(benchmark::State& state)
{
    const auto before = wholeEvent(1).configuration;
    auto after = before;
    // One value in the middle differs, so changesBetween must compare its way to it.
    after[after.size() / 2].value = "changed";
    for (auto _ : state)
        benchmark::DoNotOptimize(archive::changesBetween(before, after));
}
BENCHMARK(BM_Changes);

/* The chain check per event, over a chain of 10,000 events held in memory. */
void BM_VerifyPerEvent(benchmark::State& state)
{
    // What the store keeps per event for the check.
    struct Row {
        std::string bytes, id;
        archive::Hash previous, hash;
        std::uint64_t sequence;
    };
    std::vector<Row> rows;
    archive::Hash head{};
    // Each row's previous is the hash before it and its own hash is chainHash(previous, bytes), so
    // the rows form one unbroken chain.
    for (std::uint64_t s = 1; s <= 10'000; ++s) {
        archive::Event e = wholeEvent(s);
        Row r{archive::canonicalBytes(e), e.id, head, {}, s};
        r.hash = archive::chainHash(head, r.bytes);
        head = r.hash;
        rows.push_back(std::move(r));
    }
    for (auto _ : state) {
        // A fresh verifier each round, so every round checks the chain from its start.
        archive::ChainVerifier v;
        for (const Row& r : rows)
            v.add({r.bytes, r.previous, r.hash, r.id, "ws-5f2c9d0e", r.sequence});
        if (v.fault())
            state.SkipWithError("the chain does not hold");
    }
    // Items are events: iterations × 10,000, so the rate is per event.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_VerifyPerEvent)->Unit(benchmark::kMillisecond);

/* The synthetic archive, made once per run in the temporary folder: 10^6 events of one workstation over
   5,000 points, and one point with 1,000 events; every tenth event a loop check, every point with an
   interval. Written in one transaction, as a migration of old records would. */
constexpr std::uint64_t kEvents = 1'000'000;
constexpr int kPoints = 5000;

std::string makeArchive()
{
    // The process id in the name keeps simultaneous runs apart.
    const std::string file = (std::filesystem::temp_directory_path() / ("konfig-bench-archive-" + std::to_string(::getpid()) + ".sqlite")).string();
    {
        auto opened = store::ArchiveStore::open(file);
        // std::get throws std::bad_variant_access if the open did not yield a store.
        auto& s = std::get<std::unique_ptr<store::ArchiveStore>>(opened);
        sqlite3* db = s->handle();
        // All inserts in one transaction, committed once at 608.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // The placeholder numbers follow the binds, not the column order: reason takes ?16,
        // changes ?17 and the canonical bytes ?13.
        sqlite3_prepare_v2(db, "INSERT INTO events(id, workstation, sequence, kind, point, plant, location, interval_months, "
                               "device, time_utc, offset_minutes, user_name, reason, changes, canonical, previous, hash) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?16, ?17, ?13, ?14, ?15)", -1, &insert, nullptr);
        // One event is reused; only the fields below change per row.
        archive::Event e = wholeEvent(1);
        archive::Hash head{};
        for (std::uint64_t n = 1; n <= kEvents; ++n) {
            e.id = store::newId();
            e.workstation = s->workstation();
            e.sequence = n;
            // The first 1,000 events all go to "Messstelle-1000"; later ones spread by n mod
            // 5,000, e.g. n = 1,001 gives "WW-LF-1001".
            e.point = n <= 1000 ? "Messstelle-1000" : "WW-LF-" + std::to_string(n % kPoints);
            // Every tenth event is a loop check, e.g. n = 10, 20 and 30.
            e.kind = n % 10 == 0 ? archive::EventKind::LoopCheck : archive::EventKind::Written;
            e.intervalMonths = 12;
            // One minute apart, from 1,600,000,000,000 ms on.
            e.at.utcMilliseconds = 1'600'000'000'000 + static_cast<std::int64_t>(n) * 60'000;
            const std::string bytes = archive::canonicalBytes(e);
            const archive::Hash hash = archive::chainHash(head, bytes);
            sqlite3_bind_text(insert, 1, e.id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, e.workstation.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, static_cast<std::int64_t>(n));
            // SQLITE_TRANSIENT makes SQLite copy the temporary string before it is destroyed at
            // the end of the statement.
            sqlite3_bind_text(insert, 4, std::string(archive::kindKey(e.kind)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, e.point.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 6, e.plant.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 7, e.location.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 8, e.intervalMonths);
            sqlite3_bind_int(insert, 9, e.deviceCode);
            sqlite3_bind_int64(insert, 10, e.at.utcMilliseconds);
            sqlite3_bind_int(insert, 11, e.at.offsetMinutes);
            sqlite3_bind_text(insert, 12, e.userName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 13, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            // Then head moves to this hash, so the next row links to it.
            sqlite3_bind_blob(insert, 14, head.data(), 32, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 15, hash.data(), 32, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 16, e.reason.c_str(), -1, SQLITE_TRANSIENT);
            // The changes column receives only the number of changes.
            sqlite3_bind_int(insert, 17, static_cast<int>(e.changes.size()));
            sqlite3_step(insert);
            // Reset readies the statement for the next row; the new binds overwrite the old.
            sqlite3_reset(insert);
            head = hash;
        }
        sqlite3_finalize(insert);
        // Rebuilds the points table from the events, one row per point with its last event, last
        // loop check and event count. It then commits and truncates the WAL, so the main file
        // alone holds the data whose size is measured.
        sqlite3_exec(db, "DELETE FROM points; INSERT INTO points(tag, last_event, last_check, events) SELECT point, MAX(rowid), "
                         "MAX(CASE WHEN kind = 'loopcheck' THEN rowid END), COUNT(*) FROM events GROUP BY point; COMMIT; "
                         "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }
    // The store opened at 566 is closed at the end of the block above, before the path is
    // returned.
    return file;
}

// The synthetic archive reopened for the benchmarks; the members initialise in order, so the file
// exists before it is opened.
struct Synthetic {
    std::string file = makeArchive();
    std::unique_ptr<store::ArchiveStore> store =
        std::move(std::get<std::unique_ptr<store::ArchiveStore>>(store::ArchiveStore::open(file)));
    ~Synthetic()
    {
        // The store is closed first, so the database, WAL and shared-memory files can be removed.
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file + suffix);
    }
};
Synthetic& synthetic()
{
    // A function-local static: built by the first benchmark that asks for it, destroyed at exit.
    static Synthetic s;
    return s;
}

void BM_StoreBytesPerEvent(benchmark::State& state)
{
    Synthetic& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::filesystem::file_size(s.file));
    // The file size divided by 10^6 events.
    state.counters["bytes_per_event"] = static_cast<double>(std::filesystem::file_size(s.file)) / kEvents;
}
BENCHMARK(BM_StoreBytesPerEvent)->Iterations(1);

void BM_AppendDurable(benchmark::State& state)
{
    Synthetic& s = synthetic();
    archive::Event e = wholeEvent(1);
    e.point = "WW-LF-17";
    for (auto _ : state) {
        // The id is cleared before each append; a stored event comes back as an Event in the
        // result.
        e.id.clear();
        auto r = s.store->append(e);
        if (!std::holds_alternative<archive::Event>(r))
            state.SkipWithError("not stored");
    }
}
// 200 durable appends in each of five repetitions, reported as aggregates.
BENCHMARK(BM_AppendDurable)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly();

/* The list the archive window shows, and the whole events (configurations) as the audit trail reads them. */
void BM_PointTimeline1000(benchmark::State& state)
{
    Synthetic& s = synthetic();
    for (auto _ : state) {
        // entries gives the rows the archive window lists, while timeline at 671 gives the whole
        // events.
        auto t = s.store->entries("Messstelle-1000");
        if (std::get<std::vector<store::TimelineEntry>>(t).size() != 1000)
            state.SkipWithError("not 1,000 events");
    }
}
BENCHMARK(BM_PointTimeline1000)->Unit(benchmark::kMillisecond);

void BM_PointEvents1000(benchmark::State& state)
{
    Synthetic& s = synthetic();
    for (auto _ : state) {
        auto t = s.store->timeline("Messstelle-1000");
        if (std::get<std::vector<archive::Event>>(t).size() != 1000)
            state.SkipWithError("not 1,000 events");
    }
}
BENCHMARK(BM_PointEvents1000)->Unit(benchmark::kMillisecond);

void BM_DueList(benchmark::State& state)
{
    using namespace std::chrono;
    Synthetic& s = synthetic();
    // A fixed day, so the due count does not change between runs.
    const year_month_day today{2026y / December / 18};
    for (auto _ : state) {
        auto points = std::get<std::vector<store::PointSummary>>(s.store->points());
        std::size_t due = 0;
        for (const store::PointSummary& p : points) {
            // A point never checked passes nullopt as its last check.
            const auto last = p.lastCheck ? std::optional(archive::localDate(p.lastCheck->utcMilliseconds, p.lastCheck->offsetMinutes))
                                          : std::nullopt;
            // Counts states at or above Due in the enum's order.
            due += archive::dueStatus(last, p.intervalMonths, today).state >= archive::DueState::Due;
        }
        benchmark::DoNotOptimize(due);
        state.counters["points"] = static_cast<double>(points.size());
    }
}
BENCHMARK(BM_DueList)->Unit(benchmark::kMillisecond);

void BM_VerifyAll(benchmark::State& state)
{
    Synthetic& s = synthetic();
    for (auto _ : state) {
        auto r = std::get<store::VerifyResult>(s.store->verify());
        // Appends from BM_AppendDurable may run first and raise the count, so only a shortfall
        // below 10^6 counts as a fault.
        if (r.fault || r.checked < kEvents)
            state.SkipWithError("the chain does not hold");
    }
}
BENCHMARK(BM_VerifyAll)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// Runs without a Qt application object; these benchmarks need none.
BENCHMARK_MAIN();
