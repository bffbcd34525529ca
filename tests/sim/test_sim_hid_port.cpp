/*
 * Drives the simulated HID port through the same HidPort interface the program uses: a written
 * request frame is answered by one or more queued reply reports, which read_timeout hands back one
 * per call. The fixture binds a HidPort reference to a SimHidPort, so tests call the interface
 * through port and reach simulator-only switches (plugging, short reads, reset, device access, log
 * sink) through simulator. Reads return 0 on timeout and -1 on a closed or unplugged handle, and a
 * reader blocked in another thread is woken by a reply or an unplug.
 */
#include <array>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "sim/SimHidPort.h"
#include "tests/sim/SimTestHelpers.h"

using namespace simtest;

namespace {

class SimPort : public ::testing::Test {
protected:
    sim::SimHidPort simulator;
    // Interface calls go through this reference, so the tests exercise the simulator only as the
    // program sees it.
    HidPort& port = simulator;

    hid_device* open() { return port.open(sim::kSimVendorId, sim::kSimProductId, nullptr); }

    /// Writes a request the way the program does: report ID 0, the 64 report bytes, length 64.
    int send(hid_device* dev, const Bytes& payload, std::uint8_t code = 1, std::size_t length = 64)
    {
        // Byte 0 stays the report ID 0 and the 64 report bytes follow at 1..64.
        std::array<unsigned char, 65> buffer{};
        const auto report = request(code, payload);
        std::copy(report.begin(), report.end(), buffer.begin() + 1);
        // The length counts the report ID byte, so the default 64 hands over report bytes 0..62
        // and a length of 8 only bytes 0..6.
        return port.write(dev, buffer.data(), length);
    }

    int read(hid_device* dev, protocol::HidReport& into, int ms = 1000)
    {
        // Filling with 0xEE shows which bytes a read actually wrote, as the short-read test
        // checks.
        into.fill(0xEE);
        return port.read_timeout(dev, into.data(), into.size(), ms);
    }
};

TEST_F(SimPort, WriteIsAnsweredThroughRead)
{
    ASSERT_EQ(port.init(), 0);
    hid_device* dev = open();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(send(dev, text("M")), 64);
    protocol::HidReport reply{};
    ASSERT_EQ(read(dev, reply), 64);
    EXPECT_TRUE(frameOk(reply));
    EXPECT_EQ(kindOf(reply), "M");
    // Report byte 3 carries the transmitter's device code, here 1.
    EXPECT_EQ(reply[3], 1);
    port.close(dev);
    EXPECT_EQ(port.exit(), 0);
}

TEST_F(SimPort, CheckSumRequestQueuesTwoReplies)
{
    hid_device* dev = open();
    ASSERT_EQ(send(dev, text("C")), 64);
    protocol::HidReport reply{};
    ASSERT_EQ(read(dev, reply), 64);
    EXPECT_EQ(kindOf(reply), "C");
    ASSERT_EQ(read(dev, reply), 64);
    EXPECT_EQ(kindOf(reply), "OK");
    // Both queued replies are consumed, so a 10 ms read finds nothing and returns 0.
    EXPECT_EQ(read(dev, reply, 10), 0);
}

TEST_F(SimPort, OnlyTheGivenLengthIsHandedOver)
{
    hid_device* dev = open();
    // The longest configuration still fits into report offsets 0..62.
    ASSERT_EQ(send(dev, simulator.device().storedConfig(1)), 64);
    protocol::HidReport reply{};
    ASSERT_EQ(read(dev, reply), 64);
    EXPECT_EQ(kindOf(reply), "W");
    // Cutting off the checksum of an "M" frame leaves zeros there: no valid request, no reply.
    ASSERT_EQ(send(dev, text("M"), 1, 8), 8);
    EXPECT_EQ(read(dev, reply, 20), 0);
}

TEST_F(SimPort, ReadTimesOutWithZero)
{
    hid_device* dev = open();
    protocol::HidReport reply{};
    EXPECT_EQ(read(dev, reply, 20), 0);
    // A zero timeout returns at once with 0 when no reply is queued.
    EXPECT_EQ(read(dev, reply, 0), 0);
}

TEST_F(SimPort, OpenNeedsThePluggedDeviceAndItsIds)
{
    EXPECT_EQ(port.open(0x1234, sim::kSimProductId, nullptr), nullptr);
    EXPECT_EQ(port.open(sim::kSimVendorId, 10, nullptr), nullptr);
    simulator.setPlugged(false);
    EXPECT_EQ(open(), nullptr);
    simulator.setPlugged(true);
    EXPECT_NE(open(), nullptr);
}

TEST_F(SimPort, UnplugFailsTheOpenHandleAndReplugOpensAgain)
{
    hid_device* dev = open();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(send(dev, text("M")), 64); // a queued reply is lost with the device
    simulator.setPlugged(false);
    protocol::HidReport reply{};
    // -1 rather than 0 tells a lost device apart from a timeout.
    EXPECT_EQ(read(dev, reply), -1);
    EXPECT_EQ(read(dev, reply), -1) << "the handle stays invalid";
    EXPECT_EQ(send(dev, text("M")), -1);
    EXPECT_EQ(open(), nullptr);

    simulator.setPlugged(true);
    hid_device* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, dev) << "a fresh handle";
    EXPECT_EQ(read(dev, reply, 10), -1) << "the old handle does not come back";
    ASSERT_EQ(send(again, text("R")), 64);
    ASSERT_EQ(read(again, reply), 64);
    EXPECT_EQ(kindOf(reply), "R");
}

TEST_F(SimPort, ShortReadReturnsTheGivenCountOnce)
{
    hid_device* dev = open();
    // Only the next read is shortened to 10 bytes; the read at the end of the test gets the full
    // 64 again.
    simulator.setShortRead(10);
    ASSERT_EQ(send(dev, text("M")), 64);
    protocol::HidReport reply{};
    ASSERT_EQ(read(dev, reply), 10);
    // The first 10 bytes still hold the frame start and the kind byte at offset 7.
    EXPECT_EQ(reply[0], 'B');
    EXPECT_EQ(reply[7], 'M');
    EXPECT_EQ(reply[10], 0xEE) << "nothing beyond the count is written";
    ASSERT_EQ(send(dev, text("M")), 64);
    EXPECT_EQ(read(dev, reply), 64);
}

TEST_F(SimPort, ClosedHandleIsRefused)
{
    hid_device* dev = open();
    port.close(dev);
    protocol::HidReport reply{};
    EXPECT_EQ(read(dev, reply, 10), -1);
    EXPECT_EQ(send(dev, text("M")), -1);
    std::array<wchar_t, 64> name{};
    EXPECT_EQ(port.get_product_string(dev, name.data(), name.size()), -1);
}

TEST_F(SimPort, NamesTheSimulator)
{
    hid_device* dev = open();
    std::array<wchar_t, 64> name{};
    ASSERT_EQ(port.get_product_string(dev, name.data(), name.size()), 0);
    EXPECT_NE(std::wstring(name.data()).find(L"Simulator"), std::wstring::npos);
    ASSERT_EQ(port.get_manufacturer_string(dev, name.data(), name.size()), 0);
    EXPECT_EQ(std::wstring(name.data()), L"ZAV");
    std::array<wchar_t, 4> tiny{};
    // Four wide characters hold three letters plus the terminator.
    ASSERT_EQ(port.get_product_string(dev, tiny.data(), tiny.size()), 0);
    EXPECT_EQ(std::wstring(tiny.data()), L"KRT") << "cut to fit, terminated";
}

TEST_F(SimPort, BlockedReaderWakesForAReplyFromAnotherThread)
{
    hid_device* dev = open();
    // The reader waits up to 10 s; the 20 ms pause lets it start waiting before the reply is
    // queued, so the write must wake it.
    auto reader = std::async(std::launch::async, [&] {
        protocol::HidReport reply{};
        const int n = port.read_timeout(dev, reply.data(), reply.size(), 10000);
        return std::pair{n, kindOf(reply)};
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(send(dev, text("R")), 64);
    const auto [n, kind] = reader.get();
    EXPECT_EQ(n, 64);
    EXPECT_EQ(kind, "R");
}

TEST_F(SimPort, UnplugWakesABlockedReader)
{
    hid_device* dev = open();
    auto reader = std::async(std::launch::async, [&] {
        std::array<unsigned char, 64> reply{};
        return port.read_timeout(dev, reply.data(), reply.size(), 10000);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unplugging must end the wait with -1 well before the 10 s timeout.
    simulator.setPlugged(false);
    EXPECT_EQ(reader.get(), -1);
}

TEST_F(SimPort, DeviceCodeAndFaultsComeFromTheTransmitter)
{
    // The simulator now stands for device code 9, so requests are sent under code 9 as well.
    simulator.reset(9);
    hid_device* dev = open();
    protocol::HidReport reply{};
    ASSERT_EQ(send(dev, text("M"), 9), 64);
    ASSERT_EQ(read(dev, reply), 64);
    EXPECT_EQ(reply[3], 9);

    // withDevice reaches the transmitter behind the port; the silent fault drops replies, so the
    // read times out with 0.
    simulator.withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    ASSERT_EQ(send(dev, text("M"), 9), 64);
    EXPECT_EQ(read(dev, reply, 20), 0);
}

} // namespace

TEST_F(SimPort, TellsTheOutputTestsThroughItsLogSink)
{
    std::vector<std::string> lines;
    // Each line the simulator reports goes to this sink; the output test gives one line, and the
    // poll gives a line with the current output state.
    simulator.setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    hid_device* dev = open();
    ASSERT_NE(dev, nullptr);
    send(dev, {'T', 'A', 1, 200});
    send(dev, {'M'});
    // Clearing the sink before the check stops further lines from reaching the local vector.
    simulator.setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Ausgangstest: Analogausgang 1 auf 20 mA",
                         "Zustand: Analogausgang 1: 20 mA, Analogausgang 2: Messwert, Relais: Messwert"}));
}
