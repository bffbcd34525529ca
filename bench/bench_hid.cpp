// Reconnect time of the HID component: from plugging a fake device back in to OnConnectionEvent(true).
// The reader tries to open every 200 ms, so the figure depends on where in that cycle the plug
// lands; each iteration replugs after a random delay to sample the whole cycle.
#include "BenchSupport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "hid/TEasyHID.h"
#include "tests/hid/FakeHidDevice.h"

namespace {

bool processUntil(const bool& flag, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!flag && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return flag;
}

void BM_ReconnectAfterReplug(benchmark::State& state)
{
    fakehid::Device dev;
    fakehid::current() = &dev;
    {
        TEasyHID hid(nullptr, &fakehid::port());
        bool connected = false;
        bool lost = false;
        std::chrono::steady_clock::time_point connectedAt;
        hid.OnConnectionEvent = [&](bool c) {
            connected = c;
            lost = lost || !c;
            if (c)
                connectedAt = std::chrono::steady_clock::now();
        };
        static std::mt19937 rng(12345); // kept across repetitions, so each lands elsewhere in the cycle
        std::uniform_int_distribution<unsigned long> phaseMs(0, 200);

        dev.setPlugged(true);
        hid.StartReader();
        if (!processUntil(connected, 3000)) {
            state.SkipWithError("device never connected");
            return;
        }
        for (auto _ : state) {
            lost = false;
            dev.setPlugged(false);
            if (!processUntil(lost, 3000)) {
                state.SkipWithError("unplug not noticed");
                break;
            }
            QThread::msleep(phaseMs(rng));
            const auto pluggedAt = std::chrono::steady_clock::now();
            dev.setPlugged(true);
            if (!processUntil(connected, 3000)) {
                state.SkipWithError("no reconnect within 3 s");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(connectedAt - pluggedAt).count());
        }
        hid.StopReader();
    }
    fakehid::current() = nullptr;
}

double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_ReconnectAfterReplug)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    // One replug per repetition, so median and max are over single reconnects.
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max", maxOf)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWithQt<QCoreApplication>(argc, argv); }
