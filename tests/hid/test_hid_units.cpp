// Several units on one port, each with its own HID component and reader: each reads its own unit,
// never opens another, and enumeration, opening and closing happen one at a time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeHidUnits.h"
#include "hid/TEasyHID.h"

namespace {

using Events = std::vector<std::string>;
// Upper bound for every wait below; QTest::qWaitFor keeps processing events until the predicate
// holds or this many milliseconds have passed, and returns false on timeout.
constexpr int kWaitMs = 5000;

// Only the first byte is set, so a reader's firstBytes shows which push each report came from; the
// other bytes stay zero.
fakehid::Units::Report reportOf(std::uint8_t first)
{
    fakehid::Units::Report r{};
    r[0] = first;
    return r;
}

/* One component per unit, with what it received. */
struct Reader {
    // Resetting this destroys the component; the tests count on that closing its unit, which is
    // why the close counts in the log follow the resets.
    std::unique_ptr<TEasyHID> hid;
    // Appended by OnRecvData, one entry per report, in the order the reports arrived.
    std::vector<std::uint8_t> firstBytes;
    // Counted by OnConnectionEvent: a true event adds here, a false one adds to disconnects.
    int connects = 0;
    int disconnects = 0;
};

class hidUnits : public ::testing::Test {
protected:
    // Four fake units known by the paths u1 to u4; TheListNamesThePluggedUnitsByTheirPorts expects
    // their ports to read "USB " followed by the path.
    fakehid::Units port{{"u1", "u2", "u3", "u4"}};
    // One slot per unit, and the vector is never resized, so the element references captured by
    // the callbacks in start() stay valid.
    std::vector<Reader> readers{4};

    // The path is set before StartReader, so the reader only looks for that unit. The callbacks
    // hold a reference to the slot, so the component must go before readers does, as TearDown
    // does.
    void start(std::size_t i, const std::string& path)
    {
        Reader& r = readers[i];
        r.hid = std::make_unique<TEasyHID>(nullptr, &port);
        r.hid->SetUnitPath(path);
        r.hid->OnConnectionEvent = [&r](bool c) { (c ? r.connects : r.disconnects) += 1; };
        // Only the first byte is kept and the length is ignored; reportOf puts the tag there.
        r.hid->OnRecvData = [&r](const std::uint8_t* data, qint64) { r.firstBytes.push_back(data[0]); };
        r.hid->StartReader();
    }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }
    // Counts how often one exact entry, such as "open u1", appears in a log of the fake's
    // operations.
    static int count(const Events& ops, const std::string& op) { return static_cast<int>(std::count(ops.begin(), ops.end(), op)); }

    void TearDown() override
    {
        // Every component is destroyed before the check, so closes and any wrong use during
        // shutdown are already in the fake's record; misuse() must then be empty.
        for (auto& r : readers)
            r.hid.reset();
        EXPECT_EQ(port.misuse(), Events{});
    }
};

// One report goes to u1 and two to u2, so any report read from the wrong unit changes both counts.
TEST_F(hidUnits, EachComponentOpensAndReadsItsOwnUnit)
{
    start(0, "u1");
    start(1, "u2");
    ASSERT_TRUE(waitFor([&] { return readers[0].hid->IsConnected() && readers[1].hid->IsConnected(); }));
    port.push("u1", reportOf(1));
    port.push("u2", reportOf(2));
    port.push("u2", reportOf(2));
    // The sizes are awaited first and the contents compared afterwards, so a report read by the
    // wrong reader shows up as a clear mismatch.
    ASSERT_TRUE(waitFor([&] { return readers[0].firstBytes.size() == 1 && readers[1].firstBytes.size() == 2; }));
    EXPECT_EQ(readers[0].firstBytes, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(readers[1].firstBytes, (std::vector<std::uint8_t>{2, 2}));
    EXPECT_EQ(count(port.ops(), "open u1"), 1);
    EXPECT_EQ(count(port.ops(), "open u2"), 1);
    // No reader names u3, so opening it would mean a component reached past its own path.
    EXPECT_EQ(count(port.ops(), "open u3"), 0);
    EXPECT_NE(readers[0].hid->reader(), readers[1].hid->reader()) << "one reader per unit";
}

TEST_F(hidUnits, AnUnpluggedUnitIsWaitedForAndNoOtherIsOpenedMeanwhile)
{
    start(0, "u1");
    start(1, "u2");
    ASSERT_TRUE(waitFor([&] { return readers[0].hid->IsConnected() && readers[1].hid->IsConnected(); }));
    port.setPlugged("u2", false);
    ASSERT_TRUE(waitFor([&] { return !readers[1].hid->IsConnected(); }));
    // Beyond seeing the disconnect, the handle of the lost unit must also be closed, exactly once.
    ASSERT_TRUE(waitFor([&] { return count(port.ops(), "close u2") == 1; }));
    /* The other unit goes on while the unplugged one is waited for. */
    port.push("u1", reportOf(1));
    ASSERT_TRUE(waitFor([&] { return readers[0].firstBytes.size() == 1; }));
    EXPECT_TRUE(readers[0].hid->IsConnected());
    // Snapshot taken while u2 is still unplugged, so an open of a free unit during the wait would
    // show up here.
    const Events whileGone = port.ops();
    EXPECT_EQ(count(whileGone, "open u3"), 0) << "the free units are never opened instead";
    EXPECT_EQ(count(whileGone, "open u4"), 0);
    port.setPlugged("u2", true);
    ASSERT_TRUE(waitFor([&] { return readers[1].hid->IsConnected(); }));
    // The second open is the reconnect, and connects reaches 2, one per successful open.
    EXPECT_EQ(count(port.ops(), "open u2"), 2);
    EXPECT_EQ(readers[1].connects, 2);
}

TEST_F(hidUnits, TheListNamesThePluggedUnitsByTheirPorts)
{
    // u3 is unplugged before the list is taken, so it must be missing while the remaining units
    // keep their order.
    port.setPlugged("u3", false);
    // The component is never started: Units() enumerates without a reader running.
    TEasyHID hid(nullptr, &port);
    std::vector<std::string> ports;
    for (const auto& u : hid.Units())
        ports.push_back(u.port);
    EXPECT_EQ(ports, (std::vector<std::string>{"USB u1", "USB u2", "USB u4"}));
}

TEST_F(hidUnits, EnumerationOpeningAndClosingHappenOneAtATime)
{
    std::atomic<bool> done{false};
    // Enumerates without pause on its own thread while the readers open and close their units;
    // whether these calls ever overlap is judged by misuse() in TearDown.
    std::thread lister([&] {
        while (!done)
            port.listUnits(0, 0);
    });
    // Three rounds of starting and destroying all four components, so every unit is opened and
    // closed three times, which the counts of close u1 and close u4 check.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < readers.size(); ++i)
            start(i, "u" + std::to_string(i + 1));
        ASSERT_TRUE(waitFor([&] {
            return std::all_of(readers.begin(), readers.end(), [](const Reader& r) { return r.hid->IsConnected(); });
        }));
        for (auto& r : readers)
            r.hid.reset();
    }
    // The lister stops only after the last round, so it has run alongside every open and close.
    done = true;
    lister.join();
    EXPECT_EQ(count(port.ops(), "close u1"), 3);
    EXPECT_EQ(count(port.ops(), "close u4"), 3);
}

TEST_F(hidUnits, AHandleIsNeverClosedWhileTheWindowWritesToIt)
{
    start(0, "u1");
    ASSERT_TRUE(waitFor([&] { return readers[0].hid->IsConnected(); }));
    std::atomic<bool> done{false};
    // Unplugs and replugs u1 up to 20 times at 15 ms intervals while the main thread keeps
    // writing, so writes meet handles that are being lost and reopened.
    std::thread plugger([&] {
        for (int i = 0; i < 20 && !done; ++i) {
            port.setPlugged("u1", false);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            port.setPlugged("u1", true);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        done = true;
    });
    // A zeroed 65-byte report; only where the writes land matters, not their content.
    const std::uint8_t buffer[65] = {};
    while (!done) {
        readers[0].hid->WriteReport(buffer);
        // Lets queued events, such as connection changes, run between writes on this thread.
        QCoreApplication::processEvents();
    }
    plugger.join();
    EXPECT_GT(port.writesTo("u1"), 0);
    // Without at least one close, the writes never met a lost handle and the test would prove
    // nothing.
    EXPECT_GT(count(port.ops(), "close u1"), 0) << "the unit was lost at least once";
}

} // namespace

/* A unit chosen by its port: only that port is opened, also after it was unplugged, and a hold opens none. */
TEST_F(hidUnits, AUnitChosenByItsPortIsTheOnlyOneOpened)
{
    // Built directly rather than through start(): no path and no callbacks are set.
    readers[0].hid = std::make_unique<TEasyHID>(nullptr, &port);
    TEasyHID& hid = *readers[0].hid;
    // The hold comes before StartReader, so the reader starts with no unit chosen.
    hid.HoldUnit();
    hid.StartReader();
    // A fixed wait, because the absence of an open cannot be awaited with a predicate.
    QTest::qWait(100);
    EXPECT_FALSE(hid.IsConnected()) << "held: no unit is opened until one is chosen";
    EXPECT_EQ(count(port.ops(), "open u1"), 0);

    // Chosen by port string rather than path; OpenUnitPort then reports the port of the open
    // handle.
    hid.SetUnitPort("USB u3");
    ASSERT_TRUE(waitFor([&] { return hid.IsConnected(); }));
    EXPECT_EQ(hid.OpenUnitPort(), "USB u3");
    port.setPlugged("u3", false);
    ASSERT_TRUE(waitFor([&] { return !hid.IsConnected(); }));
    // Again a fixed wait: with u3 gone, the reader must not fall back to another plugged unit.
    QTest::qWait(100);
    EXPECT_FALSE(hid.IsConnected()) << "the other units are there, but none of them was chosen";
    port.setPlugged("u3", true);
    ASSERT_TRUE(waitFor([&] { return hid.IsConnected(); }));
    const Events ops = port.ops();
    for (const char* other : {"open u1", "open u2", "open u4"})
        EXPECT_EQ(count(ops, other), 0) << other;
    // Exactly two opens of u3: the first connect and the reconnect after the replug.
    EXPECT_EQ(count(ops, "open u3"), 2);
}

/* hidraw numbers are handed out again: a node listed for the chosen port may belong to another unit by the
   time it is opened. The handle's own port decides, and such a handle is closed before any use. */
TEST_F(hidUnits, AUnitThatTurnsOutToBeOnAnotherPortIsClosedUnused)
{
    // A fake whose open handle for u2 reports another port, while the listing still shows u2 under
    // its usual port.
    class Moved : public fakehid::Units {
    public:
        using fakehid::Units::Units;
        std::optional<HidUnitInfo> device_info(hid_device* dev) override
        {
            auto info = fakehid::Units::device_info(dev);
            // Only u2 is altered; u1 keeps its true port and stays unchosen.
            if (info && info->path == "u2")
                info->port = "USB elsewhere";
            return info;
        }
    };
    Moved moved({"u1", "u2"});
    TEasyHID hid(nullptr, &moved);
    std::atomic<int> reads{0};
    hid.OnRecvData = [&reads](const std::uint8_t*, qint64) { ++reads; };
    // Matches u2 in the listing, but device_info on the opened handle names another port, so every
    // open is rejected.
    hid.SetUnitPort("USB u2");
    hid.StartReader();
    // At least two closes of u2 show that the unit is tried again and each mismatched handle is
    // closed.
    ASSERT_TRUE(waitFor([&] { return count(moved.ops(), "close u2") >= 2; }));
    EXPECT_FALSE(hid.IsConnected());
    // A report pushed to u2 now must not reach OnRecvData, because no handle to it was kept.
    moved.push("u2", reportOf(2));
    QTest::qWait(50);
    EXPECT_EQ(reads.load(), 0);
    EXPECT_EQ(count(moved.ops(), "open u1"), 0);
    // This component and fake are locals that TearDown never sees, so the reader is stopped and
    // this fake's misuse checked here.
    hid.StopReader();
    EXPECT_EQ(moved.misuse(), Events{});
}
