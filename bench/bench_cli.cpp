// konfigsoftware-cli's batch against the simulated transmitter (no reply delay of its own): the time per
// unit, from waiting for it to its unplugging, with the write, the read-back and the log line;
// overhead_ms_per_unit leaves out the time spent waiting for the device (plugging, replies, unplugging).
// Argument 1: with the English catalog (--lang en), every message looked up in it; 0: German defaults.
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
    const bool english = state.range(1) != 0;
    /* One batch of one unit and one of units + 1: their difference is the cost per unit without the
       fixed cost of a batch (the reader's start, and its stop, which waits out a read of up to 100 ms). */
    auto batch = [&](int count, qint64& totalNs, qint64& waitedNs) {
        waitedNs = 0;
        cli::Hooks hooks;
        hooks.waitedNs = &waitedNs;
        hooks.languageFolder = QStringLiteral(KONFIG_LANGUAGES);
        QElapsedTimer clock;
        clock.start();
        const int code = cli::run({"batch", file, "--count", QString::number(count), "--sim", "8", "--log", log,
                                   "--quiet", "--lang", english ? "en" : "de"},
                                  out, err, hooks);
        totalNs = clock.nsecsElapsed();
        sink.clear();
        return code == 0;
    };
    for (auto _ : state) {
        qint64 oneTotal = 0, oneWaited = 0, manyTotal = 0, manyWaited = 0;
        if (!batch(1, oneTotal, oneWaited) || !batch(units + 1, manyTotal, manyWaited)) {
            state.SkipWithError("batch failed");
            return;
        }
        state.counters["ms_per_unit"] = static_cast<double>(manyTotal - oneTotal) / 1e6 / units;
        state.counters["overhead_ms_per_unit"] =
            static_cast<double>((manyTotal - manyWaited) - (oneTotal - oneWaited)) / 1e6 / units;
        state.counters["fixed_ms_per_batch"] = static_cast<double>(oneTotal - oneWaited) / 1e6;
    }
}
BENCHMARK(BM_BatchPerUnit)->Args({20, 0})->Args({20, 1})->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
