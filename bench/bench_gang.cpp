// konfigsoftware-cli gang --verify over 1, 4 and 16 simulated units that each answer after 20 ms, as a
// real unit does: the wall time (and its ratio to one unit's), the tool's CPU per unit, and the peak
// memory each unit beyond the first adds. The runs go from 1 to 16 units, so the peak only grows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

#include "cli/Cli.h"

namespace {

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// One unit's time and the peak memory after it, for the runs with more units.
double g_oneUnitSeconds = 0;
double g_oneUnitCpu = 0;
double g_oneUnitPeakMb = 0;

void BM_GangVerify(benchmark::State& state)
{
    qputenv("KONFIG_SIM_LATENCY_MS", "20");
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
    QStringList codes;
    for (int k = 0; k < units; ++k)
        codes << QStringLiteral("8");
    cli::Hooks hooks;
    hooks.languageFolder = QStringLiteral(KONFIG_LANGUAGES);
    double seconds = 0, cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        ++runs;
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        const int code = cli::run({"gang", file, "--sim", codes.join(QLatin1Char(',')), "--verify", "--log", log, "--quiet"},
                                  out, err, hooks);
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpu += cpuSeconds() - cpu0;
        sink.clear();
        if (code != 0) {
            state.SkipWithError("gang failed");
            return;
        }
    }
    /* The mean of the runs. */
    seconds /= runs;
    cpu /= runs;
    if (units == 1) {
        g_oneUnitSeconds = seconds;
        g_oneUnitCpu = cpu;
        g_oneUnitPeakMb = peakMegabytes();
    }
    state.counters["seconds"] = seconds;
    state.counters["ratio_to_one_unit"] = g_oneUnitSeconds > 0 ? seconds / g_oneUnitSeconds : 0;
    state.counters["cpu_ms_per_unit"] = cpu * 1000.0 / units;
    state.counters["cpu_ms_per_extra_unit"] = units > 1 ? (cpu - g_oneUnitCpu) * 1000.0 / (units - 1) : 0;
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["mb_per_extra_unit"] = units > 1 ? (peakMegabytes() - g_oneUnitPeakMb) / (units - 1) : 0;
}
BENCHMARK(BM_GangVerify)->Arg(1)->Arg(4)->Arg(16)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
