// Switching-point charts: rebuilding both charts from the window's state with a real replot, the pure band
// geometry alone, and a 1,000,000-point line graph replotting with adaptive sampling.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <qcustomplot.h>

#include "BenchSupport.h"
#include "charts/SwitchingCharts.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 300;

/* "KRT-LED" with every sheet in use and the relay inverted; shift moves the thresholds so that each
   iteration draws something new. */
charts::ChartInputs busyInputs(double shift)
{
    charts::ChartInputs in;
    in.rangeFullScale = 5000;
    in.leds = {true, 100 + shift, 900, 1000, 2000 + shift};
    in.relais = {true, charts::kSourceConductivity, charts::kFunctionSwitching, 1500, 3500 + shift, true};
    in.opto1 = {true, 1, 1, 10, 20, false};
    in.opto2 = {true, 1, 0, 30, 60 + shift / 100, true};
    in.piezo = {true, true, 500, 4500 - shift};
    in.analog1 = {true, charts::kSourceConductivity, charts::kCurrent4To20};
    in.analog2 = {true, 1, charts::kCurrent0To20};
    return in;
}

void showPlot(QCustomPlot& plot)
{
    plot.resize(kWidth, kHeight);
    plot.show();
}

void reportLatency(benchmark::State& state, const std::vector<double>& seconds)
{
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
    const ChartColours colours;
    const charts::LiveValues live{2500000, 25, 1000, 5000, false};
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        const auto in = busyInputs(n++ % 2 ? 50 : 0);
        samples.push_back(benchsupport::timed([&] {
            drawSwitchingCharts(*lf, *temp, in, colours);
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
    double shift = 0;
    for (auto _ : state) {
        auto bands = charts::switchingBands(busyInputs(shift));
        benchmark::DoNotOptimize(bands);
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
    graph->setAdaptiveSampling(true);
    graph->setData(x, y, true);
    plot.rescaleAxes();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(benchsupport::timed([&] { plot.replot(QCustomPlot::rpImmediateRefresh); }));
    reportLatency(state, samples);
}
BENCHMARK(BM_ReplotMillionPointGraph)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
