#pragma once
// Helpers shared by the GUI benchmarks: latency percentiles and resident memory.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace benchsupport {

/// Resident set size of this process in bytes (Linux).
inline long long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long long kb = 0;
            status >> kb;
            return kb * 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

/// The p-th percentile (0..100) of samples, in the samples' unit.
inline double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    const auto k = static_cast<std::size_t>(p / 100.0 * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
    return samples[k];
}

/// Seconds taken by fn.
template <typename Fn>
double timed(Fn&& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace benchsupport

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace benchsupport {

/// main() of a benchmark that needs Qt: an application object of type App (QApplication runs
/// headless unless QT_QPA_PLATFORM says otherwise), then the benchmarks named on the command line.
template <typename App = QApplication>
int runWithQt(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
