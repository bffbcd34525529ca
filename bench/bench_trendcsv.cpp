// The live trend's CSV export: 10^6 recorded live values into the text of the file, in both styles.
#include <benchmark/benchmark.h>

#include <vector>

#include "report/TrendCsv.h"

namespace {

void BM_TrendCsvMillion(benchmark::State& state)
{
    std::vector<report::TrendSample> samples;
    samples.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        samples.push_back({1767323045000LL + i * 1000LL, 100 + (i % 977) * 1.37, 20 + (i % 311) * 0.05});
    const auto style = state.range(0) == 0 ? report::CsvStyle::German : report::CsvStyle::International;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string csv = report::trendCsv(samples, "µS/cm", style);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TrendCsvMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
