// TEasyHID against a fake device: start-up, connect, reports, unplug/replug, odd reads, writes,
// restarting and stopping the reader (also from inside its own notifications).
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hid/TEasyHID.h"
#include "tests/hid/FakeHidDevice.h"

namespace {

using Events = std::vector<std::string>;

// Expected status texts, compared whole after the prefix that record adds.
const std::string kRunning = "status: easy HID USB Running... away";
const std::string kStarting = "status: ReadThread wird nun gestartet";
const std::string kAlreadyRunning = "status: ReadThread läuft schon und wird erst beendet.";
const std::string kKillingHandle = "status: EasyHIDDevice wird erst noch gekillt.";
// Produced by each successful connect; the two name lines come from the fake device's default
// strings.
const Events kOpenSequence = {
    "status: device is open, now going to read data from it",
    "status: Manufacturer: Messtechnik Süd",
    "status: Product: LF-Transmitter µ9",
    "connected",
};
// Upper bound for every wait in these tests; a wait that runs out fails its ASSERT.
constexpr int kWaitMs = 3000;

Events concat(Events a, const Events& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/* A wait that never returns would hang the whole run; abort with a message instead. */
class DeadlockWatchdog {
public:
    // Polls m_done every 10 ms for seconds*100 rounds; with 10 seconds that is 1000 rounds. If the
    // test has not finished by then, abort ends the whole run with a message instead of letting it
    // hang.
    explicit DeadlockWatchdog(int seconds)
        : m_thread([this, seconds] {
              for (int i = 0; i < seconds * 100 && !m_done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!m_done) {
                  std::fprintf(stderr, "deadlock: GUI thread still blocked after %d s\n", seconds);
                  std::abort();
              }
          })
    {
    }
    // Setting m_done lets the watchdog thread leave its loop within one 10 ms poll, so the join
    // returns promptly.
    ~DeadlockWatchdog()
    {
        m_done = true;
        m_thread.join();
    }

private:
    // Atomic because the watchdog thread reads it while the test thread sets it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Byte i is seed + 37*i truncated to 8 bits, so seed 1 gives 38 at index 1 and 4 at index 7. The
// first byte is then forced to 0 and the last to 0xFF, so every report starts and ends alike.
fakehid::Report patternReport(std::uint8_t seed)
{
    fakehid::Report r{};
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<std::uint8_t>(seed + i * 37);
    r[0] = 0x00;
    r[63] = 0xFF;
    return r;
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& c)
{
    // Each instantiated case is named by its name field.
    return c.param.name;
}

// Suite names start with "hid" so that ctest -R hid selects them.
class hidComponent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // current() is set before the component is built so that every port call it makes reaches
        // this test's device.
        fakehid::current() = &dev;
        hid = std::make_unique<TEasyHID>(nullptr, &fakehid::port());
        // link is a shared_ptr kept apart from the component, so TearDown can still read the
        // handle after hid.reset().
        link = hid->link();
        hid->OnShowStatus = [this](const QString& s) { record("status: " + s.toStdString()); };
        // The component may be half destroyed (hid already reset) when its last event comes.
        hid->OnConnectionEvent = [this, h = hid.get()](bool c) {
            // Both states are taken at the moment of the event, so tests can tell whether the flag
            // had flipped and whether the device was still open when the handler ran.
            isConnectedDuringEvent.push_back(h->IsConnected());
            deviceOpenDuringEvent.push_back(dev.isOpen());
            record(c ? "connected" : "disconnected");
        };
        hid->OnRecvData = [this](const std::uint8_t* data, qint64 length) {
            // Copies length bytes from the component's buffer.
            received.emplace_back(data, data + length);
            record("data " + std::to_string(length));
        };
        hid->OnRecvText = [this](const QString& text) {
            texts.push_back(text);
            record("text");
        };
    }

    void TearDown() override
    {
        /* A test's hook captures the test body's locals, which are gone when the component's last event comes. */
        onEvent = {};
        // Destroying the component must stop its reader and close the handle: afterwards the link
        // must hold no handle and the fake must have logged no misuse.
        hid.reset();
        EXPECT_EQ(deviceHandle(), nullptr);
        EXPECT_EQ(dev.misuse(), Events{});
        // Cleared only after the component is gone, because the reader reaches the device through
        // current().
        fakehid::current() = nullptr;
    }

    void record(std::string e)
    {
        events.push_back(e);
        if (onEvent)
            onEvent(e); // a copy: the hook may add to events
    }

    int count(const std::string& e) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    /// Waits until event e has been seen n times in total.
    bool waitFor(const std::string& e, int n = 1)
    {
        // qWaitFor runs the event loop while it polls, so handlers delivered to this thread keep
        // running. It returns false after kWaitMs.
        return QTest::qWaitFor([&] { return count(e) >= n; }, kWaitMs);
    }

    /// Starts the reader with the device plugged in and waits until it is connected; clears the record.
    void connectDevice()
    {
        // Plugging in before StartReader lets the first open succeed. Clearing events afterwards
        // leaves only what the test itself causes.
        dev.setPlugged(true);
        hid->StartReader();
        ASSERT_TRUE(waitFor("connected"));
        events.clear();
    }

    fakehid::Device dev;
    std::unique_ptr<TEasyHID> hid;
    /* The unit's handle, which the reader writes concurrently; it outlives the component. */
    std::shared_ptr<HidUnitLink> link;
    // Reads the handle atomically, since the reader thread may be setting it.
    hid_device* deviceHandle() const { return link->handle.load(); }
    Events events;
    std::function<void(const std::string&)> onEvent;
    std::vector<bool> isConnectedDuringEvent;
    std::vector<bool> deviceOpenDuringEvent;
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<QString> texts;
};

TEST_F(hidComponent, StartsIdleWithDefaultSettings)
{
    EXPECT_EQ(hid->USBSettings().VID, 1240);
    EXPECT_EQ(hid->USBSettings().PID, 63);
    EXPECT_EQ(hid->OutputReportByteLength, 64);
    EXPECT_FALSE(hid->IsConnected());
    EXPECT_EQ(hid->Version(), QStringLiteral("0.01b"));
    EXPECT_EQ(hid->reader(), nullptr);
    // 50 ms without StartReader must give no open attempt and no event.
    QTest::qWait(50);
    EXPECT_EQ(dev.openAttempts(), 0);
    EXPECT_EQ(events, Events{});
}

TEST_F(hidComponent, WithoutDeviceReportsDisconnectedOnceAfterAboutTheStartDelay)
{
    hid->USBSettings().VID = 58039;
    hid->USBSettings().PID = 9;
    qint64 firstEventMs = -1;
    QElapsedTimer clock;
    onEvent = [&](const std::string& e) {
        if (e == "disconnected" && firstEventMs < 0)
            firstEventMs = clock.elapsed();
    };
    clock.start();
    hid->StartReader();
    ASSERT_TRUE(waitFor("disconnected"));
    QTest::qWait(800);

    // The first disconnected event must come no earlier than 150 ms after StartReader.
    EXPECT_GE(firstEventMs, 150);
    EXPECT_EQ(events, (Events{kStarting, kRunning, "disconnected"}));
    EXPECT_FALSE(hid->IsConnected());
    // It keeps trying, quietly, with the settings taken at start.
    EXPECT_GE(dev.openAttempts(), 2);
    EXPECT_EQ(dev.lastVid(), 58039);
    EXPECT_EQ(dev.lastPid(), 9);
}

TEST_F(hidComponent, PluggingInConnectsAfterThreeStatusTexts)
{
    hid->StartReader();
    ASSERT_TRUE(waitFor("disconnected"));
    events.clear();
    // Cleared so that the only entry left comes from the connect event; true means IsConnected
    // already holds inside the handler.
    isConnectedDuringEvent.clear();

    dev.setPlugged(true);
    ASSERT_TRUE(waitFor("connected"));

    EXPECT_EQ(events, kOpenSequence);
    EXPECT_EQ(isConnectedDuringEvent, std::vector<bool>{true});
    EXPECT_TRUE(hid->IsConnected());
    EXPECT_EQ(deviceHandle(), dev.handle());
    EXPECT_EQ(hid->GetProductString(), QStringLiteral("LF-Transmitter µ9"));
}

TEST_F(hidComponent, DeliversEachReportAsDataThenText)
{
    connectDevice();
    const auto r1 = patternReport(1);
    const auto r2 = patternReport(200);
    dev.pushReport(r1);
    dev.pushReport(r2);
    ASSERT_TRUE(waitFor("text", 2));

    EXPECT_EQ(events, (Events{"data 64", "text", "data 64", "text"}));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::vector<std::uint8_t>(r1.begin(), r1.end()));
    EXPECT_EQ(received[1], std::vector<std::uint8_t>(r2.begin(), r2.end()));
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(texts[0].size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(texts[0][i].unicode(), r1[static_cast<std::size_t>(i)]) << "char " << i;
    EXPECT_EQ(dev.lastReadLength(), 64u);
    // The length and timeout of the component's last read, as the fake recorded them.
    EXPECT_EQ(dev.lastReadTimeout(), 100);
}

TEST_F(hidComponent, UnplugReportsLossBeforeClosingAndReplugReconnects)
{
    connectDevice();
    dev.pushReport(patternReport(3));
    ASSERT_TRUE(waitFor("text"));
    events.clear();
    deviceOpenDuringEvent.clear();

    dev.setPlugged(false);
    ASSERT_TRUE(waitFor("disconnected"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dev.isOpen(); }, kWaitMs));
    // The leading number counts reports delivered so far, here 1; -1 is what the fake's read
    // returns once unplugged.
    EXPECT_EQ(events, (Events{"status: 1, -1 : Device link broken / unpluged", "disconnected"}));
    // true means disconnected was reported while the handle was still open, before the close.
    EXPECT_EQ(deviceOpenDuringEvent, std::vector<bool>{true});
    EXPECT_FALSE(hid->IsConnected());
    EXPECT_EQ(deviceHandle(), nullptr);
    EXPECT_EQ(dev.ops(), (Events{"open", "close"}));
    const std::uint8_t out[65] = {};
    EXPECT_EQ(hid->WriteReport(out), -1);

    // Back in without any action; the report count runs on across reconnects.
    events.clear();
    dev.setPlugged(true);
    ASSERT_TRUE(waitFor("connected"));
    dev.pushReport(patternReport(4));
    ASSERT_TRUE(waitFor("text"));
    dev.setPlugged(false);
    ASSERT_TRUE(waitFor("disconnected"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dev.isOpen(); }, kWaitMs));
    // After one more report, the count reads 2.
    EXPECT_EQ(events, concat(kOpenSequence, {"data 64", "text", "status: 2, -1 : Device link broken / unpluged",
                                             "disconnected"}));
    EXPECT_EQ(dev.ops(), (Events{"open", "close", "open", "close"}));
}

struct OddRead {
    const char* name;
    // Full reports delivered before the odd read; the count appears first in the status text.
    int reportsBefore;
    fakehid::ScriptedRead read;
    std::string status;
};

void PrintTo(const OddRead& c, std::ostream* os) { *os << c.name; }

class hidOddRead : public hidComponent, public ::testing::WithParamInterface<OddRead> {};

TEST_P(hidOddRead, ReportsBytesInHexAndDropsThem)
{
    const OddRead& c = GetParam();
    connectDevice();
    for (int i = 0; i < c.reportsBefore; ++i)
        dev.pushReport(patternReport(static_cast<std::uint8_t>(i)));
    // Waits for exactly this many texts, so the status that follows carries a known count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("text") == c.reportsBefore; }, kWaitMs));
    events.clear();

    dev.scriptRead(c.read);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, kWaitMs));
    // The extra 150 ms shows that the odd read yields one status line and nothing else.
    QTest::qWait(150);
    EXPECT_EQ(events, Events{"status: " + c.status});

    // The link stays up and the next full report gets through.
    dev.pushReport(patternReport(9));
    ASSERT_TRUE(waitFor("text"));
    EXPECT_EQ(events, (Events{"status: " + c.status, "data 64", "text"}));
    EXPECT_TRUE(hid->IsConnected());
    EXPECT_EQ(dev.ops(), Events{"open"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, hidOddRead,
    ::testing::Values(
        OddRead{"TenBytes", 2,
                {10, {0x00, 0x01, 0x0A, 0x1F, 0x7F, 0x80, 0xAB, 0xCD, 0xEF, 0xFF, 0x99, 0x98}},
                "2, 10 : Read not ok 00 01 0A 1F 7F 80 AB CD EF FF"},
        OddRead{"OneByte", 0, {1, {0xC3, 0x11}}, "0, 1 : Read not ok C3"},
        OddRead{"SixtyFiveBytesShowsOnlyTheBuffer", 1, {65, std::vector<std::uint8_t>(64, 0x5A)},
                "1, 65 : Read not ok" + [] {
                    std::string s;
                    for (int i = 0; i < 64; ++i)
                        s += " 5A";
                    return s;
                }()},
        OddRead{"OtherNegativeResultHasNoBytes", 0, {-2, {0xAA}}, "0, -2 : Read not ok"}),
    caseName<OddRead>);

TEST_F(hidComponent, WriteWithoutDeviceSendsNothing)
{
    const std::uint8_t out[65] = {0, 1, 2, 3};
    // Before StartReader and while disconnected, WriteReport returns -1 and the fake sees no write
    // at all.
    EXPECT_EQ(hid->WriteReport(out), -1);
    hid->StartReader();
    ASSERT_TRUE(waitFor("disconnected"));
    EXPECT_EQ(hid->WriteReport(out), -1);
    EXPECT_TRUE(dev.writes().empty());
}

TEST_F(hidComponent, WriteHandsOutputReportByteLengthBytesToTheDevice)
{
    connectDevice();
    // The fake's write result must be passed back by WriteReport unchanged.
    dev.setWriteResult(42);
    std::uint8_t out[80] = {};
    for (std::size_t i = 0; i < sizeof out; ++i)
        out[i] = static_cast<std::uint8_t>(i);

    // The buffer is 80 bytes so both lengths can be taken from it. Each write must hand over
    // exactly OutputReportByteLength bytes from the start of out.
    for (qint64 length : {64, 65}) {
        SCOPED_TRACE(length);
        hid->OutputReportByteLength = length;
        EXPECT_EQ(hid->WriteReport(out), 42);
        const auto writes = dev.writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().length, static_cast<std::size_t>(length));
        EXPECT_EQ(writes.back().bytes, std::vector<std::uint8_t>(out, out + length));
    }
}

TEST_F(hidComponent, RunsWithoutAnyHandlerAssigned)
{
    // With every handler null, connecting, a report, a 10-byte odd read and an unplug must all run
    // without a call into a handler.
    hid->OnShowStatus = nullptr;
    hid->OnConnectionEvent = nullptr;
    hid->OnRecvData = nullptr;
    hid->OnRecvText = nullptr;
    dev.setPlugged(true);
    hid->StartReader();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hid->IsConnected(); }, kWaitMs));
    dev.pushReport(patternReport(5));
    dev.scriptRead({10, {}});
    dev.setPlugged(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hid->IsConnected(); }, kWaitMs));
    hid->StopReader();
    EXPECT_EQ(dev.ops(), (Events{"open", "close"}));
}

TEST_F(hidComponent, StopReaderTwiceReportsDisconnectedOnce)
{
    // Stopping before any start must produce no event.
    hid->StopReader(); // nothing to stop yet
    EXPECT_EQ(events, Events{});

    connectDevice();
    hid->StopReader();
    hid->StopReader();
    QTest::qWait(300);

    // Two stops after a connect give one disconnected event and one close.
    EXPECT_EQ(events, Events{"disconnected"});
    EXPECT_FALSE(hid->IsConnected());
    EXPECT_EQ(hid->reader(), nullptr);
    EXPECT_EQ(dev.ops(), (Events{"open", "close"}));
}

TEST_F(hidComponent, StartReaderWhileRunningReplacesTheReaderAfterItClosedTheHandle)
{
    connectDevice();
    hid->StartReader();
    ASSERT_TRUE(waitFor("connected"));

    // The old reader reports disconnected and closes its handle before the new one opens, so ops
    // never shows two opens in a row.
    EXPECT_EQ(events, concat({kAlreadyRunning, kStarting, kRunning, "disconnected"}, kOpenSequence));
    EXPECT_EQ(dev.ops(), (Events{"open", "close", "open"}));
}

TEST_F(hidComponent, StartReaderClosesAHandleLeftOpenFirst)
{
    // markOpen together with the link's handle imitates a handle left open without a running
    // reader.
    dev.markOpen();
    link->handle = dev.handle();
    hid->StartReader();

    // Checked right after StartReader returns: the leftover handle is already closed and cleared,
    // and both status texts came before any reader status.
    EXPECT_EQ(deviceHandle(), nullptr);
    EXPECT_EQ(dev.ops(), (Events{"open", "close"}));
    EXPECT_EQ(events, (Events{kKillingHandle, kStarting}));
    ASSERT_TRUE(waitFor("disconnected"));
}

TEST_F(hidComponent, DestroyingTheComponentStopsTheReaderBeforeTheHandleIsClosed)
{
    connectDevice();
    // Destroying while connected must report disconnected and close once.
    hid.reset(); // TearDown checks for reads on or closes of a closed handle

    EXPECT_EQ(events, Events{"disconnected"});
    EXPECT_EQ(dev.ops(), (Events{"open", "close"}));
    EXPECT_EQ(deviceHandle(), nullptr);
}

/* Where StopReader is called from, relative to the reader's synchronous hand-overs. */
struct StopCase {
    const char* name;
    // The trigger event's handler calls StopReader from inside a notification; empty means calling
    // it straight after StartReader.
    std::string trigger; // event whose handler calls StopReader; empty: right after StartReader
    // Each handler call sleeps 40 ms, so hand-overs from the reader are still pending when
    // StopReader runs.
    bool slowHandlers;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class hidStop : public hidComponent, public ::testing::WithParamInterface<StopCase> {};

TEST_P(hidStop, StopDoesNotDeadlockAndHasTheLastWord)
{
    const StopCase& c = GetParam();
    DeadlockWatchdog watchdog(10);
    // QPointer becomes null once the reader's QThread object is deleted, which the test waits for.
    QPointer<QThread> reader;
    bool stopped = false;
    onEvent = [&](const std::string& e) {
        if (c.slowHandlers)
            QThread::msleep(40);
        if (!stopped && e == c.trigger) {
            stopped = true;
            reader = hid->reader();
            hid->StopReader();
            events.push_back("<stopped>");
        }
    };
    dev.setPlugged(true);
    hid->StartReader();
    if (c.trigger.empty()) {
        reader = hid->reader();
        hid->StopReader();
        events.push_back("<stopped>");
        stopped = true;
    }
    // Only the data trigger needs a report; the other triggers come from connecting.
    if (c.trigger == "data 64")
        dev.pushReport(patternReport(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));

    // The reader ends (and is freed) and closes the device on its own way out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.isNull(); }, kWaitMs));
    // A further 250 ms catches any event arriving after StopReader.
    QTest::qWait(250);
    const auto mark = std::find(events.begin(), events.end(), "<stopped>");
    ASSERT_NE(mark, events.begin());
    // disconnected must be the last event before the stop mark, and nothing may follow the mark.
    EXPECT_EQ(*(mark - 1), "disconnected");
    EXPECT_EQ(mark + 1, events.end()) << "event after StopReader: " << *(mark + 1);
    EXPECT_FALSE(hid->IsConnected());
    EXPECT_EQ(hid->reader(), nullptr);
    EXPECT_FALSE(dev.isOpen());
    EXPECT_EQ(deviceHandle(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, hidStop,
    ::testing::Values(StopCase{"WhileFirstHandOverIsPending", "", false},
                      StopCase{"WhileSlowHandlersArePending", "", true},
                      StopCase{"InsideStatusHandler", "status: device is open, now going to read data from it", false},
                      StopCase{"InsideConnectedHandler", "connected", false},
                      StopCase{"InsideDataHandlerWithSlowHandlers", "data 64", true}),
    caseName<StopCase>);

TEST_F(hidComponent, RestartFromInsideAHandlerReconnectsWithOneHandleAtATime)
{
    // StartReader runs inside the reader's own connected notification, which the watchdog guards
    // against blocking forever.
    DeadlockWatchdog watchdog(10);
    bool restarted = false;
    onEvent = [&](const std::string& e) {
        if (e == "connected" && !restarted) {
            restarted = true;
            hid->StartReader();
        }
    };
    dev.setPlugged(true);
    hid->StartReader();
    ASSERT_TRUE(waitFor("connected", 2));

    EXPECT_EQ(events, concat(concat({kStarting, kRunning, "disconnected"}, kOpenSequence),
                             concat({kAlreadyRunning, kStarting, kRunning, "disconnected"}, kOpenSequence)));
    // The first reader closes before the second opens, so the fake logs no second open and
    // TearDown finds no misuse.
    EXPECT_EQ(dev.ops(), (Events{"open", "close", "open"}));
}

} // namespace
