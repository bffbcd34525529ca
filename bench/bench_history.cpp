// The configuration history and the compare rows: keeping a configuration after a read when the
// device type's folder already holds many entries (the repeat check reads the newest one), listing
// them all for "Verlauf", and comparing three configurations of each device type.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "config/Compare.h"
#include "config/ConfigModel.h"
#include "ui/HistoryStore.h"

namespace {

/* A folder with `count` entries of "KRT-LED", one a minute, each a different configuration. */
void fill(HistoryStore& store, int count)
{
    config::ConfigModel m;
    m.start(1);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        m.set(config::itemId("FloatSpinEdit_r_max"), 10 + (i % 900) / 10.0);
        m.set(config::itemId("FloatSpinEdit_gr_max"), (i / 900) % 50);
        store.record(*config::deviceByCode(1), m.items(), config::HistoryDirection::Read, start.addSecs(60LL * i));
    }
}

void BM_RecordAfterARead(benchmark::State& state)
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    fill(store, static_cast<int>(state.range(0)));
    config::ConfigModel m;
    m.start(1);
    QDateTime at(QDate(2027, 1, 1), QTime(0, 0));
    int i = 0;
    for (auto _ : state) {
        /* Every other one repeats the newest entry and is skipped. */
        m.set(config::itemId("FloatSpinEdit_r_min"), (i++ / 2) % 2 == 0 ? 1.0 : 2.0);
        at = at.addSecs(1);
        benchmark::DoNotOptimize(store.record(*config::deviceByCode(1), m.items(), config::HistoryDirection::Read, at));
    }
}
BENCHMARK(BM_RecordAfterARead)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ListEveryEntry(benchmark::State& state)
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    fill(store, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.entries());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListEveryEntry)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CompareRowsOfEveryType(benchmark::State& state)
{
    std::vector<config::ConfigModel> models(3);
    for (auto _ : state)
        for (const auto& type : config::kDeviceTypes)
            benchmark::DoNotOptimize(
                config::compareRows(type, {&models[0].items(), &models[1].items(), &models[2].items()}));
}
BENCHMARK(BM_CompareRowsOfEveryType)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
