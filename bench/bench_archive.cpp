// The archive's pure work per event: the canonical form of a whole configuration, its chain hash, its
// parse, the changes against the previous event, and the chain check that `verify` runs over every
// event (the figure times 10^6 is the pure part of verifying a large archive).
#include <benchmark/benchmark.h>

#include "archive/Chain.h"
#include "archive/Event.h"
#include "archive/Snapshot.h"
#include "config/ConfigModel.h"

namespace {

archive::Event wholeEvent(std::uint64_t sequence)
{
    const config::DeviceTypeInfo& type = *config::deviceByCode(8);
    config::ItemStore items = config::defaultItems();
    archive::Event e;
    e.id = "0b6a4d1e-6f7e-4c1a-9a51-" + std::to_string(100'000'000'000 + sequence);
    e.workstation = "ws-5f2c9d0e";
    e.sequence = sequence;
    e.kind = archive::EventKind::Written;
    e.point = "WW-LF-" + std::to_string(sequence % 5000);
    e.plant = "Wasserwerk Süd";
    e.location = "Reinwasser Ablauf";
    e.deviceCode = type.code;
    e.port = "USB 1-2.3";
    e.at = {1'797'565'512'345 + static_cast<std::int64_t>(sequence) * 60'000, 60};
    e.user = "mweber";
    e.userName = "M. Weber";
    e.host = "laptop-7";
    e.reason = "Grenzwert angepasst";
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
        previous = archive::chainHash(previous, bytes);
        benchmark::DoNotOptimize(previous);
    }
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
    after[after.size() / 2].value = "changed";
    for (auto _ : state)
        benchmark::DoNotOptimize(archive::changesBetween(before, after));
}
BENCHMARK(BM_Changes);

/* The chain check per event, over a chain of 10,000 events held in memory. */
void BM_VerifyPerEvent(benchmark::State& state)
{
    struct Row {
        std::string bytes, id;
        archive::Hash previous, hash;
        std::uint64_t sequence;
    };
    std::vector<Row> rows;
    archive::Hash head{};
    for (std::uint64_t s = 1; s <= 10'000; ++s) {
        archive::Event e = wholeEvent(s);
        Row r{archive::canonicalBytes(e), e.id, head, {}, s};
        r.hash = archive::chainHash(head, r.bytes);
        head = r.hash;
        rows.push_back(std::move(r));
    }
    for (auto _ : state) {
        archive::ChainVerifier v;
        for (const Row& r : rows)
            v.add({r.bytes, r.previous, r.hash, r.id, "ws-5f2c9d0e", r.sequence});
        if (v.fault())
            state.SkipWithError("the chain does not hold");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_VerifyPerEvent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
