// The configuration window's range change with both chart redraws, and the start window's live chart
// replotting once it holds a million points per series.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <qcustomplot.h>

#include "BenchSupport.h"
#include "tests/support/ProgramWindows.h"
#include "app/Program.h"
#include "ui/TIntroForm.h"
#include "hid/HidPort.h"
#include "sim/SimHidPort.h"
#include "ui/TMainForm.h"

namespace {
/* The simulated transmitter behind the benchmark's windows. */
sim::SimHidPort& benchSimulator()
{
    static sim::SimHidPort simulator;
    return simulator;
}

struct Windows {
    Windows()
    {
        benchSimulator().setPlugged(false);
        CreateWindows(createdWindows(), benchSimulator());
        IntroForm->TimerAutoget->stop();
    }
    ~Windows()
    {
        DestroyWindows(createdWindows());
    }
};

/* A range change as the user makes it, drawn on screen at once: limits, labels, bands, markers, replots. */
void BM_ApplyMeasuringRangeWithChartRedraws(benchmark::State& state)
{
    Windows windows;
    IntroForm->BitBtn1Click(); // "KRT-LED": LEDs, relay, acoustic signal, analog output; shows the window
    QCoreApplication::processEvents();
    std::vector<double> samples;
    int range = 0;
    for (auto _ : state) {
        MainForm->CB_Messbereich->setCurrentIndex(range++ % 20);
        const double s = benchsupport::timed([] {
            MainForm->ApplyMeasuringRange();
            MainForm->ChartLF->replot(QCustomPlot::rpImmediateRefresh);
            MainForm->ChartTemp->replot(QCustomPlot::rpImmediateRefresh);
        });
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
    state.counters["p99_ms"] = benchsupport::percentile(samples, 99) * 1e3;
}

/* The live chart after a million replies: two series of a million points each. */
void BM_LiveChartReplotMillionPoints(benchmark::State& state)
{
    Windows windows;
    IntroForm->resize(849, 450);
    IntroForm->show();
    for (int i = 0; i < state.range(0); ++i)
        IntroForm->AddLivePoints(20.0 + (i % 1000) * 0.01, 50000.0 + (i % 977) * 10.0);
    std::vector<double> samples;
    for (auto _ : state) {
        const double s = benchsupport::timed([] { IntroForm->Chart1->replot(QCustomPlot::rpImmediateRefresh); });
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
    state.counters["points_per_series"] = static_cast<double>(IntroForm->Chart1LineMesswert->dataCount());
}

} // namespace

BENCHMARK(BM_ApplyMeasuringRangeWithChartRedraws)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveChartReplotMillionPoints)->Arg(1000000)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
