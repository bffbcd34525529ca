// Start-up against the simulated transmitter: from the device being opened to the first live-value
// request on the wire, and from the program's start to the first live value in the start window's chart.
// Each reports the median of its runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <qcustomplot.h>
#include <thread>

#include "BenchSupport.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "hid/HidPort.h"
#include "link/DeviceSession.h"
#include "sim/SimHidPort.h"
#include "sim/SimTransmitter.h"
#include "tests/support/ProgramWindows.h"

namespace {

/* The session alone: polling asked for before the device is there, then the reader started. Measures
   the device's opening (the connection event) to the "M" frame, and the reader's start to that frame. */
void BM_OpenedToFirstRequest(benchmark::State& state)
{
    sim::SimHidPort simulator(1);
    simulator.init();
    std::vector<double> opened, started;
    for (auto _ : state) {
        DeviceSession session;
        session.hid()->setPort(simulator);
        session.setSelectedCode(1);
        QElapsedTimer clock;
        qint64 openedAt = -1, sentAt = -1;
        QObject::connect(&session, &DeviceSession::connectionChanged, [&](bool c) {
            if (c && openedAt < 0)
                openedAt = clock.nsecsElapsed();
        });
        QObject::connect(&session, &DeviceSession::frameSent, [&](const protocol::HidReport& f, std::uint16_t) {
            if (f[6] == 'M' && sentAt < 0)
                sentAt = clock.nsecsElapsed();
        });
        session.startPolling();
        clock.start();
        session.open();
        while (sentAt < 0 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        session.close();
        if (sentAt < 0 || openedAt < 0) {
            state.SkipWithError("no request after the device opened");
            break;
        }
        opened.push_back(static_cast<double>(sentAt - openedAt) / 1e6);
        started.push_back(static_cast<double>(sentAt) / 1e6);
        state.SetIterationTime(static_cast<double>(sentAt) / 1e9);
    }
    state.counters["opened_to_request_ms_median"] = benchsupport::percentile(opened, 50);
    state.counters["opened_to_request_ms_max"] = benchsupport::percentile(opened, 100);
    state.counters["reader_start_to_request_ms_median"] = benchsupport::percentile(started, 50);
    simulator.exit();
}

/* The whole program, as RunProgram starts it with the simulated transmitter: from the call to the first
   live value drawn into the start window's chart; then the start window is closed and the next run starts. */
void BM_ProgramStartToFirstLiveValue(benchmark::State& state)
{
    qputenv("KONFIG_SIMULATOR", "1");
    qputenv("KONFIG_INSTANCE_KEY", QByteArray("konfig-bench-startup-") + QByteArray::number(QCoreApplication::applicationPid()));
    auto* app = static_cast<QApplication*>(QCoreApplication::instance());
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer clock;
        double firstValue = -1;
        clock.start();
        RunProgram(*app, [&] {
            auto* watch = new QTimer(app);
            watch->setInterval(1);
            QObject::connect(watch, &QTimer::timeout, [&, watch] {
                if (IntroForm && IntroForm->Chart1LineMesswert->dataCount() > 0) {
                    firstValue = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                    watch->stop();
                    watch->deleteLater();
                    IntroForm->close();
                } else if (clock.elapsed() > 10000) {
                    watch->stop();
                    watch->deleteLater();
                    IntroForm->close();
                }
            });
            watch->start();
        }, &createdWindows());
        if (firstValue < 0) {
            state.SkipWithError("no live value within 10 s");
            break;
        }
        samples.push_back(firstValue);
        state.SetIterationTime(firstValue / 1e3);
    }
    state.counters["start_to_first_value_ms_median"] = benchsupport::percentile(samples, 50);
    state.counters["start_to_first_value_ms_max"] = benchsupport::percentile(samples, 100);
}

/* A second start of the same user against a running instance: from its start() to its return, the file
   handed over and confirmed (the running instance answers from its main loop meanwhile). */
void BM_SecondStartHandsOver(benchmark::State& state)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString key = QStringLiteral("konfig-bench-handover-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(key);
    if (!first.start({QStringLiteral("konfigsoftware")}) || !first.isListening()) {
        state.SkipWithError("the first instance does not listen");
        return;
    }
    int received = 0;
    QObject::connect(&first, &SingleInstance::otherInstance, [&received] { ++received; });
    std::vector<double> samples;
    for (auto _ : state) {
        double ms = -1;
        bool handedOver = false;
        std::thread second([&] {
            QElapsedTimer clock;
            clock.start();
            handedOver = !SingleInstance(key).start({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/anlage.zav")});
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        });
        const int before = received;
        QElapsedTimer wait;
        wait.start();
        while (received == before && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        second.join();
        if (!handedOver) {
            state.SkipWithError("the second start did not hand over");
            break;
        }
        samples.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["hand_over_ms_median"] = benchsupport::percentile(samples, 50);
    state.counters["hand_over_ms_max"] = benchsupport::percentile(samples, 100);
}

} // namespace

BENCHMARK(BM_SecondStartHandsOver)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenedToFirstRequest)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartToFirstLiveValue)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
