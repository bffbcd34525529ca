// Switching-point charts: rebuilding both charts from the window's state with a real replot, the pure band
// geometry alone, and a 1,000,000-point line graph replotting with adaptive sampling.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <utility>
#include <qcustomplot.h>

#include "BenchSupport.h"
#include "charts/SwitchingCharts.h"

namespace {

// A fixed plot size, so every run draws the same number of pixels.
constexpr int kWidth = 900;
constexpr int kHeight = 300;

namespace ids = config::ids;

/* "KRT-LED" with every sheet in use and the relay inverted, as the window's items hold it. */
struct BusyItems {
    config::ItemStore store;
    // A bit mask with every sheet in use.
    unsigned sheets = config::sheet::kLed | config::sheet::kRelay | config::sheet::kOpto1 | config::sheet::kOpto2 |
                      config::sheet::kPiezo | config::sheet::kAnalog1 | config::sheet::kAnalog2;

    BusyItems()
    {
        // Pairs of item id and value; 751 writes them into the store.
        const std::pair<config::ItemId, double> values[] = {
            {ids::kRedFrom, 100},         {ids::kRedTo, 900},          {ids::kGreenFrom, 1000},
            {ids::kGreenTo, 2000},        {ids::kRelaySource, charts::kSourceConductivity},
            {ids::kRelayFunction, charts::kFunctionSwitching},         {ids::kRelayFrom, 1500},
            {ids::kRelayTo, 3500},        {ids::kRelayInvert, 1},      {ids::kOpto1.source, 1},
            {ids::kOpto1.function, 1},    {ids::kOpto1.from, 10},      {ids::kOpto1.to, 20},
            {ids::kOpto2.source, 1},      {ids::kOpto2.function, 0},   {ids::kOpto2.from, 30},
            {ids::kOpto2.to, 60},         {ids::kOpto2.invert, 1},     {ids::kPiezoActive, 1},
            {ids::kPiezoFrom, 500},       {ids::kPiezoTo, 4500},
            {ids::kAnalog1Source, charts::kSourceConductivity},        {ids::kAnalog1Out, charts::kCurrent4To20},
            {ids::kAnalog2Source, 1},     {ids::kAnalog2Out, charts::kCurrent0To20},
        };
        for (const auto& [id, value] : values)
            store.value[id] = value;
    }

    /* Moves the thresholds so that each iteration draws something new, as an edit in the window does. */
    charts::ChartItems shifted(double shift)
    {
        // Only these five thresholds move, each by the shift, so a new shift gives new bands.
        store.value[ids::kRedFrom] = 100 + shift;
        store.value[ids::kGreenTo] = 2000 + shift;
        store.value[ids::kRelayTo] = 3500 + shift;
        // Divided by 100, so a shift of 50 moves this threshold by 0.5.
        store.value[ids::kOpto2.to] = 60 + shift / 100;
        store.value[ids::kPiezoTo] = 4500 - shift;
        return {store, sheets, 5000};
    }
};

void showPlot(QCustomPlot& plot)
{
    // Sized before it is shown, so the first replot already draws at 900 × 300.
    plot.resize(kWidth, kHeight);
    plot.show();
}

void reportLatency(benchmark::State& state, const std::vector<double>& seconds)
{
    // Median and 99th percentile of the timed rounds, converted from seconds to milliseconds.
    state.counters["median_ms"] = benchsupport::percentile(seconds, 50) * 1e3;
    state.counters["p99_ms"] = benchsupport::percentile(seconds, 99) * 1e3;
}

void BM_DrawSwitchingChartsWithReplot(benchmark::State& state)
{
    QCustomPlot lfPlot;
    QCustomPlot tempPlot;
    showPlot(lfPlot);
    showPlot(tempPlot);
    auto* lf = new SwitchingChart(&lfPlot, SwitchingChart::Kind::Conductivity);
    auto* temp = new SwitchingChart(&tempPlot, SwitchingChart::Kind::Temperature);
    fitConductivityAxis(*lf, 5000);
    BusyItems items;
    const charts::LiveValues live{2500000, 25, 1000, 5000, false};
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        // The shift alternates between 0 and 50, so no round draws the same state as the one
        // before.
        const auto in = items.shifted(n++ % 2 ? 50 : 0);
        // Times the drawing together with an immediate replot of both charts.
        samples.push_back(benchsupport::timed([&] {
            drawSwitchingCharts(*lf, *temp, in);
            drawLiveMarkers(*lf, *temp, live);
            lfPlot.replot(QCustomPlot::rpImmediateRefresh);
            tempPlot.replot(QCustomPlot::rpImmediateRefresh);
        }));
        // The queued replots the drawing asked for; on screen they are the only replot.
        QCoreApplication::processEvents();
    }
    reportLatency(state, samples);
}
BENCHMARK(BM_DrawSwitchingChartsWithReplot)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SwitchingBandsOnly(benchmark::State& state)
{
    BusyItems items;
    double shift = 0;
    for (auto _ : state) {
        auto bands = charts::switchingBands(items.shifted(shift));
        benchmark::DoNotOptimize(bands);
        // Toggles between 0 and 50, as at 793.
        shift = shift > 0 ? 0 : 50;
    }
}
BENCHMARK(BM_SwitchingBandsOnly);

void BM_ReplotMillionPointGraph(benchmark::State& state)
{
    constexpr int kPoints = 1'000'000;
    QCustomPlot plot;
    showPlot(plot);
    QVector<double> x(kPoints), y(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        x[i] = i;
        y[i] = std::sin(i / 5000.0) * 100 + (i % 97) * 0.5;
    }
    QCPGraph* graph = plot.addGraph();
    // Adaptive sampling draws fewer points than the million where many share a pixel.
    graph->setAdaptiveSampling(true);
    // True tells QCustomPlot the keys are sorted already, which holds since x counts up.
    graph->setData(x, y, true);
    plot.rescaleAxes();
    // A first replot outside the timing, so the rounds measure repeated drawing only.
    plot.replot(QCustomPlot::rpImmediateRefresh);
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(benchsupport::timed([&] { plot.replot(QCustomPlot::rpImmediateRefresh); }));
    reportLatency(state, samples);
}
BENCHMARK(BM_ReplotMillionPointGraph)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

// QApplication by default, offscreen unless QT_QPA_PLATFORM names another platform.
int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
