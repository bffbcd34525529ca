// Round trip through the HID component and the simulated transmitter: from WriteReport to the reply's
// OnRecvData handler on the GUI thread. Everything measured is our own overhead (thread hand-over,
// copying, event delivery); the simulated device answers at once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <array>

#include "BenchSupport.h"
#include "hid/TEasyHID.h"
#include "protocol/Frame.h"
#include "sim/SimHidPort.h"

namespace {

void BM_RoundTripWriteToRecvData(benchmark::State& state)
{
    sim::SimHidPort simulator(1);
    TEasyHID hid(nullptr, &simulator);
    hid.USBSettings().VID = 58039;
    hid.USBSettings().PID = 9;
    bool received = false;
    QEventLoop loop;
    hid.OnRecvData = [&](const std::uint8_t*, qint64) {
        received = true;
        loop.quit();
    };
    hid.StartReader();
    QElapsedTimer wait;
    wait.start();
    while (!hid.IsConnected() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!hid.IsConnected()) {
        state.SkipWithError("simulated transmitter did not connect");
        return;
    }

    const std::uint8_t m[] = {'M'};
    const auto frame = protocol::buildRequestFrame(1, m)->report;
    std::array<std::uint8_t, 65> buffer{};
    std::copy(frame.begin(), frame.end(), buffer.begin() + 1);

    std::vector<double> samples;
    for (auto _ : state) {
        received = false;
        const double s = benchsupport::timed([&] {
            hid.WriteReport(buffer.data());
            if (!received)
                loop.exec();
        });
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_us"] = benchsupport::percentile(samples, 50) * 1e6;
    state.counters["p99_us"] = benchsupport::percentile(samples, 99) * 1e6;
    hid.StopReader();
}

} // namespace

BENCHMARK(BM_RoundTripWriteToRecvData)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return benchsupport::runWithQt<QCoreApplication>(argc, argv); }
