// Dispatch of live-value replies with everything they update (labels, memos, chart), at the start and after
// a long run; memory per retained chart point and memo line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <qcustomplot.h>

#include "BenchSupport.h"
#include "tests/support/ProgramWindows.h"
#include "app/Program.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "hid/HidPort.h"
#include "hid/TEasyHID.h"
#include "protocol/Frame.h"
#include "sim/SimHidPort.h"
#include "sim/SimTransmitter.h"

namespace {
/* The simulated transmitter behind the benchmark's windows. */
sim::SimHidPort& benchSimulator()
{
    static sim::SimHidPort simulator;
    return simulator;
}

/* Replies as the simulated transmitter sends them, so that values move like a device's. */
std::vector<protocol::HidReport> liveReplies(std::size_t count)
{
    sim::SimTransmitter device(1);
    const std::uint8_t m[] = {'M'};
    const auto request = protocol::buildRequestFrame(1, m)->report;
    std::vector<protocol::HidReport> replies;
    replies.reserve(count);
    while (replies.size() < count)
        for (const auto& r : device.handleRequest(request))
            replies.push_back(r);
    return replies;
}

struct Windows {
    Windows()
    {
        benchSimulator().setPlugged(false); // nothing arrives except what the benchmark delivers
        CreateWindows(createdWindows(), benchSimulator());
        IntroForm->TimerAutoget->stop();
        IntroForm->show(); // the chart replots as it would on screen
        LogForm->show();
    }
    ~Windows()
    {
        DestroyWindows(createdWindows());
    }
};

void deliver(const protocol::HidReport& r) { IntroForm->EasyHID1RecvData(r.data(), 64); }

/* state.range(0): replies dispatched before measuring; state.range(1): 1 to let the chart replot between
   replies as on screen, 0 to measure the dispatcher with warm caches. Reports median and 99th percentile. */
void BM_DispatchLiveReply(benchmark::State& state)
{
    Windows windows;
    const auto replies = liveReplies(4096);
    const auto before = static_cast<std::size_t>(state.range(0));
    const long long rss0 = benchsupport::residentBytes();
    for (std::size_t i = 0; i < before; ++i) {
        deliver(replies[i % replies.size()]);
        if (i % 1000 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const long long grown = benchsupport::residentBytes() - rss0;

    std::vector<double> samples;
    std::size_t i = 0;
    for (auto _ : state) {
        const double s = benchsupport::timed([&] { deliver(replies[i++ % replies.size()]); });
        /* Queued replots run as they would between replies on screen, but outside the measured call. */
        if (state.range(1))
            QCoreApplication::processEvents();
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_us"] = benchsupport::percentile(samples, 50) * 1e6;
    state.counters["p99_us"] = benchsupport::percentile(samples, 99) * 1e6;
    if (before > 0) {
        const double lines = LogForm->MemoLog->lineCount() + IntroForm->MemoLog->lineCount();
        state.counters["memo_lines"] = lines;
        state.counters["chart_points"] = IntroForm->Chart1LineMesswert->dataCount() * 2.0;
        state.counters["rss_growth_MB"] = static_cast<double>(grown) / 1e6;
        /* What a reply leaves behind: all the process grew by, and the memos' share of it. */
        state.counters["bytes_per_reply"] = static_cast<double>(grown) / static_cast<double>(before);
        state.counters["memo_bytes_per_reply"] =
            static_cast<double>(LogForm->MemoLog->heldBytes() + IntroForm->MemoLog->heldBytes()) / static_cast<double>(before);
    }
}

/* The live chart zoomed out over the whole history (mouse wheel), after state.range(0) replies: a reply's
   dispatch (which fits the value axes to what is shown) and the chart's replot, each timed on its own. */
void BM_WholeHistoryLiveReply(benchmark::State& state)
{
    Windows windows;
    const auto replies = liveReplies(4096);
    const auto before = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < before; ++i) {
        deliver(replies[i % replies.size()]);
        if (i % 1000 == 0)
            QCoreApplication::processEvents();
    }
    IntroForm->Chart1->xAxis->setRange(0, static_cast<double>(before) + 1.5); // reaches the newest: keeps following
    QCoreApplication::processEvents();

    std::vector<double> dispatch, replot;
    std::size_t i = 0;
    for (auto _ : state) {
        const double s = benchsupport::timed([&] { deliver(replies[i++ % replies.size()]); });
        const double r = benchsupport::timed([] { IntroForm->Chart1->replot(); });
        QCoreApplication::processEvents();
        state.SetIterationTime(s + r);
        dispatch.push_back(s);
        replot.push_back(r);
    }
    state.counters["dispatch_median_us"] = benchsupport::percentile(dispatch, 50) * 1e6;
    state.counters["replot_median_us"] = benchsupport::percentile(replot, 50) * 1e6;
    state.counters["replot_p99_us"] = benchsupport::percentile(replot, 99) * 1e6;
}

/* A whole poll as on screen: the "M" request with its log lines, the reply with everything it updates.
   Reports what a million polls leave behind in the process and in all memos. */
void BM_PollMemory(benchmark::State& state)
{
    benchSimulator().setPlugged(true);
    benchSimulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; }); // the benchmark delivers
    CreateWindows(createdWindows(), benchSimulator());
    IntroForm->TimerAutoget->stop();
    IntroForm->show();
    LogForm->show();
    while (!IntroForm->EasyHID1->IsConnected())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto replies = liveReplies(4096);
    const auto polls = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const long long rss0 = benchsupport::residentBytes();
        for (std::size_t i = 0; i < polls; ++i) {
            IntroForm->SendFrame(protocol::RequestKind::LiveValues);
            deliver(replies[i % replies.size()]);
            if (i % 1000 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        std::size_t memoBytes = IntroForm->MemoLog->heldBytes();
        for (TMemo* memo : LogForm->findChildren<TMemo*>())
            memoBytes += memo->heldBytes();
        state.counters["bytes_per_poll"] = static_cast<double>(benchsupport::residentBytes() - rss0) / static_cast<double>(polls);
        state.counters["memo_bytes_per_poll"] = static_cast<double>(memoBytes) / static_cast<double>(polls);
    }
    DestroyWindows(createdWindows());
    benchSimulator().withDevice([](sim::SimTransmitter& t) { t.faults() = {}; });
}

/* Memory of the memo alone: bytes per retained line after a million hex-dump lines. */
void BM_MemoLineMemory(benchmark::State& state)
{
    for (auto _ : state) {
        TMemo memo;
        const long long rss0 = benchsupport::residentBytes();
        const auto lines = static_cast<int>(state.range(0));
        for (int i = 0; i < lines; ++i)
            memo.addLine(QStringLiteral(" 42 22 00 01 03 02 21 4D : B\"....!M"));
        state.counters["bytes_per_line"] = static_cast<double>(benchsupport::residentBytes() - rss0) / lines;
    }
}

/* Memory of the chart alone: bytes per retained point after a million replies (two points each). */
void BM_ChartPointMemory(benchmark::State& state)
{
    Windows windows;
    for (auto _ : state) {
        const long long rss0 = benchsupport::residentBytes();
        const auto replies = static_cast<int>(state.range(0));
        for (int i = 0; i < replies; ++i)
            IntroForm->AddLivePoints(20.0 + (i % 100) * 0.1, 50000.0 + i % 977);
        state.counters["bytes_per_point"] =
            static_cast<double>(benchsupport::residentBytes() - rss0) / (2.0 * replies);
    }
}

} // namespace

BENCHMARK(BM_DispatchLiveReply)
    ->Args({0, 1})
    ->Args({1000000, 1})
    ->Args({0, 0})
    ->Args({1000000, 0})
    ->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeHistoryLiveReply)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoLineMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPointMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
