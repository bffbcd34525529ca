// konfigsoftware-cli's batch against the simulated transmitter (no reply delay of its own): the time per
// unit, from waiting for it to its unplugging, with the write, the read-back and the log line;
// overhead_ms_per_unit leaves out the time spent waiting for the device (plugging, replies, unplugging).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "cli/Cli.h"

namespace {

void BM_BatchPerUnit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("unit.zav");
    const QString log = dir.filePath("log.csv");
    QString sink;
    QTextStream out(&sink), err(&sink);
    if (cli::run({"read", file, "--sim", "8"}, out, err) != 0) {
        state.SkipWithError("read failed");
        return;
    }
    const int units = static_cast<int>(state.range(0));
    for (auto _ : state) {
        qint64 waited = 0;
        cli::Hooks hooks;
        hooks.waitedNs = &waited;
        QElapsedTimer clock;
        clock.start();
        const int code = cli::run({"batch", file, "--count", QString::number(units), "--sim", "8", "--log", log,
                                   "--quiet"},
                                  out, err, hooks);
        const double perUnitMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / units;
        state.counters["overhead_ms_per_unit"] = static_cast<double>(clock.nsecsElapsed() - waited) / 1e6 / units;
        if (code != 0) {
            state.SkipWithError("batch failed");
            return;
        }
        state.counters["ms_per_unit"] = perUnitMs;
        sink.clear();
    }
}
BENCHMARK(BM_BatchPerUnit)->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
