// Several simulated units on one port object: each on its own simulated port, with its own stored
// configuration and fault switches; the device-code list and the fault list with unit numbers.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/Crc16.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"
#include "tests/sim/SimTestHelpers.h"

using namespace simtest;

namespace {

/* A configuration payload whose checksum fits again after a change. */
Bytes withChecksum(Bytes p)
{
    // The checksum covers the bytes from index 1 up to, but not including, the last two. It is
    // written low byte first into those two. For a 12-byte payload, bytes 1..9 give the crc, with
    // its low byte in p[10] and its high byte in p[11]. The payload needs at least three bytes.
    const std::uint16_t crc = protocol::crc16Modbus(std::span(p).subspan(1, p.size() - 3));
    p[p.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    p[p.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    return p;
}

class SimUnits : public ::testing::Test {
protected:
    // Three units are built from the code list {8, 8, 1}. The tests expect them listed as "SIM 1",
    // "SIM 2" and "SIM 3" in that order. Units 1 and 2 answer with code 8 and unit 3 with code 1.
    sim::SimHidPort simulator{std::vector<std::uint8_t>{8, 8, 1}};
    // The tests talk through the HidPort reference, so opening, writing and reading go through
    // that interface. `simulator` is kept for reaching the units directly.
    HidPort& port = simulator;

    int send(hid_device* dev, const Bytes& payload, std::uint8_t code)
    {
        // Byte 0 stays zero as the report number, as hidapi writes expect. The request built from
        // code and payload is copied in from index 1.
        std::array<unsigned char, 65> buffer{};
        const auto report = request(code, payload);
        std::copy(report.begin(), report.end(), buffer.begin() + 1);
        return port.write(dev, buffer.data(), 64);
    }
    /* The device code the unit behind dev answers "M" with; 0 when it does not answer. */
    int answeringCode(hid_device* dev, std::uint8_t asked)
    {
        // A write that does not return 64 counts as no answer. So does a read that returns
        // anything but 64 within 200 ms, including a timeout. Byte 3 of the reply is the code the
        // tests compare with.
        if (send(dev, text("M"), asked) != 64)
            return 0;
        protocol::HidReport reply{};
        return port.read_timeout(dev, reply.data(), reply.size(), 200) == 64 ? reply[3] : 0;
    }
    // Keeps only the port names in enumeration order, so one comparison checks both which units
    // are listed and their order.
    static std::vector<std::string> ports(const std::vector<HidUnitInfo>& units)
    {
        std::vector<std::string> out;
        for (const auto& u : units)
            out.push_back(u.port);
        return out;
    }
};

TEST_F(SimUnits, EnumerationListsEachUnitOnItsOwnPort)
{
    const auto units = port.enumerate(sim::kSimVendorId, sim::kSimProductId);
    EXPECT_EQ(ports(units), (std::vector<std::string>{"SIM 1", "SIM 2", "SIM 3"}));
    for (const auto& u : units) {
        // Each unit's path is its port name, which is why open_path("SIM 3") reaches the third
        // unit.
        EXPECT_EQ(u.path, u.port);
        EXPECT_EQ(u.vendorId, sim::kSimVendorId);
        EXPECT_EQ(u.productId, sim::kSimProductId);
        EXPECT_EQ(u.product, L"KRT Simulator (simulierter Transmitter)");
    }
    EXPECT_TRUE(port.enumerate(0x04D8, 0x003F).empty()) << "other IDs list nothing";
}

TEST_F(SimUnits, OpeningByPathTalksToThatUnitAndTellsWhichItIs)
{
    // The units are opened out of order, to show that the handle follows the path and not the
    // order of opening.
    hid_device* third = port.open_path("SIM 3");
    hid_device* second = port.open_path("SIM 2");
    ASSERT_NE(third, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(answeringCode(third, 1), 1);
    EXPECT_EQ(answeringCode(second, 8), 8);
    ASSERT_TRUE(port.device_info(third));
    EXPECT_EQ(port.device_info(third)->port, "SIM 3");
    EXPECT_EQ(port.open_path("SIM 4"), nullptr);
    EXPECT_EQ(port.open_path("/dev/hidraw0"), nullptr);
    port.close(third);
    // After close the handle reaches no unit, so answeringCode falls back to 0 instead of reading
    // a reply.
    EXPECT_EQ(answeringCode(third, 1), 0) << "a closed handle reaches no unit";
    EXPECT_EQ(answeringCode(second, 8), 8) << "closing one unit leaves the other open";
    port.close(second);
}

TEST_F(SimUnits, EachUnitKeepsItsOwnStoredConfiguration)
{
    // Units are numbered from 1, as in "SIM 1" to "SIM 3". Flipping the lowest bit of byte 3
    // changes the configuration, and withChecksum then makes its trailer fit again.
    auto changed = simulator.unit(2).device().storedConfig(8);
    ASSERT_GT(changed.size(), 10u);
    changed[3] ^= 1;
    changed = withChecksum(changed);
    // With a fitting Modbus trailer, the CRC over the data and the stored checksum together comes
    // out as 0.
    ASSERT_EQ(protocol::crc16Modbus(std::span(changed).subspan(1)), 0);
    hid_device* second = port.open_path("SIM 2");
    ASSERT_EQ(send(second, changed, 8), 64);
    protocol::HidReport reply{};
    // The reply is read before closing so the write is known to have been handled.
    ASSERT_EQ(port.read_timeout(second, reply.data(), reply.size(), 200), 64);
    port.close(second);
    EXPECT_EQ(simulator.unit(2).device().storedConfig(8), changed);
    // Unit 1 has the same code 8 but keeps its own configuration, so stored configurations belong
    // to units, not to codes.
    EXPECT_NE(simulator.unit(1).device().storedConfig(8), changed);
}

TEST_F(SimUnits, AnUnpluggedUnitIsNotListedNotOpenedAndTheFirstDeviceIsTheNextOne)
{
    simulator.unit(1).setPlugged(false);
    simulator.unit(2).setPlugged(false);
    EXPECT_EQ(ports(port.enumerate(sim::kSimVendorId, sim::kSimProductId)), (std::vector<std::string>{"SIM 3"}));
    EXPECT_EQ(port.open_path("SIM 2"), nullptr);
    // With units 1 and 2 unplugged, opening by vendor and product ID lands on the first unit still
    // listed, here "SIM 3".
    hid_device* first = port.open(sim::kSimVendorId, sim::kSimProductId, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(port.device_info(first)->port, "SIM 3");
    port.close(first);
}

TEST_F(SimUnits, AFaultSwitchedOnOneUnitLeavesTheOthersAnswering)
{
    // withDevice passes the unit's transmitter to the callback. Switching silent on there affects
    // unit 2 only.
    simulator.unit(2).withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
    hid_device* first = port.open_path("SIM 1");
    hid_device* second = port.open_path("SIM 2");
    EXPECT_EQ(answeringCode(second, 8), 0);
    EXPECT_EQ(answeringCode(first, 8), 8);
    port.close(first);
    port.close(second);
}

TEST_F(SimUnits, TheEnvironmentsFaultListReachesTheUnitsItNames)
{
    // "N:" entries reach only unit N. An entry without a number, here other=9, reaches all three
    // units. The variable is removed at once so later tests do not see it.
    setenv("KONFIG_SIM_FAULTS", "2:silent, 3:unplugged, other=9", 1);
    sim::applyFaultsFromEnvironment(simulator);
    unsetenv("KONFIG_SIM_FAULTS");
    EXPECT_FALSE(simulator.unit(1).device().faults().silent);
    EXPECT_TRUE(simulator.unit(2).device().faults().silent);
    EXPECT_FALSE(simulator.unit(3).isPlugged());
    EXPECT_TRUE(simulator.unit(1).isPlugged());
    for (std::size_t n = 1; n <= 3; ++n)
        EXPECT_EQ(simulator.unit(n).device().faults().otherDeviceCode, 9) << "unit " << n;
}

TEST(SimUnitPort, OneCodeIsOneUnitAsBefore)
{
    // A single device code gives one unit, reached through device().
    sim::SimHidPort single(8);
    EXPECT_EQ(single.unitCount(), 1u);
    EXPECT_EQ(single.device().deviceCode(), 8);
    EXPECT_EQ(single.enumerate(sim::kSimVendorId, sim::kSimProductId).size(), 1u);
}

// A fault list, the unit it is parsed for, and the expected result, silent flag and
// otherDeviceCode.
struct UnitFaultCase {
    const char* list;
    std::size_t unit;
    bool ok;
    bool silent;
    int other;
};

TEST(SimUnitFaults, EntriesWithAUnitNumberCountForThatUnitOnly)
{
    // Unit numbers outside 1..3, a non-number and an empty number are rejected. A bad entry aimed
    // at another unit still makes the parse fail, yet the valid "silent" entry is applied as well.
    const UnitFaultCase cases[] = {
        {"2:silent", 1, true, false, 0},
        {"2:silent", 2, true, true, 0},
        {"silent", 3, true, true, 0},
        {" 2 : silent ,other=9", 1, true, false, 9},
        {"2:silent,1:other=3", 1, true, false, 3},
        {"4:silent", 1, false, false, 0},      // no unit 4 of three
        {"0:silent", 1, false, false, 0},
        {"x:silent", 1, false, false, 0},
        {":silent", 1, false, false, 0},
        {"2:bogus,silent", 1, false, true, 0}, // another unit's bad entry is named all the same
        {"2:other=500", 2, false, false, 0},
    };
    for (const auto& c : cases) {
        sim::FaultSettings s;
        std::string error;
        // The third argument, 3, is the unit count that the numbers are checked against. The error
        // text is filled exactly when the parse fails.
        EXPECT_EQ(sim::parseUnitFaultList(c.list, c.unit, 3, s, &error), c.ok) << c.list << " / unit " << c.unit;
        EXPECT_EQ(s.faults.silent, c.silent) << c.list << " / unit " << c.unit;
        EXPECT_EQ(s.faults.otherDeviceCode, c.other) << c.list << " / unit " << c.unit;
        EXPECT_EQ(error.empty(), c.ok) << c.list;
    }
}

TEST(SimUnitCodes, ParsesTheListOfDeviceCodes)
{
    using Codes = std::optional<std::vector<std::uint8_t>>;
    // Spaces around entries are allowed. Empty entries, a trailing comma, an empty list, a word
    // and code 5 give no list.
    const std::pair<const char*, Codes> cases[] = {
        {"8", Codes{{8}}},         {"8,8,1", Codes{{8, 8, 1}}}, {" 8 , 1 ", Codes{{8, 1}}},
        {"8,,1", std::nullopt},    {"8,5", std::nullopt},       {"", std::nullopt},
        {"8,", std::nullopt},      {"eins", std::nullopt},
    };
    for (const auto& [list, codes] : cases)
        EXPECT_EQ(sim::parseDeviceCodes(list), codes) << '"' << list << '"';
}

} // namespace

namespace {

TEST_F(SimUnits, ALatencyHoldsEachReplyBackAndLeavesTheOtherUnitsAtOnce)
{
    hid_device* slow = port.open_path("SIM 1");
    hid_device* quick = port.open_path("SIM 2");
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(quick, nullptr);
    // With 10000 ms latency on unit 1, a zero-timeout read returns 0 at once. Unit 2 still answers
    // within its 200 ms.
    simulator.unit(1).setLatencyMs(10000);
    ASSERT_EQ(send(slow, text("M"), 8), 64);
    protocol::HidReport reply{};
    EXPECT_EQ(port.read_timeout(slow, reply.data(), reply.size(), 0), 0) << "the reply is not due yet";
    EXPECT_EQ(answeringCode(quick, 8), 8) << "another unit answers without the latency";
    /* Reopened (the held reply dropped) with a latency of 1 ms: a blocking read gets the reply. */
    simulator.unit(1).setLatencyMs(1);
    // Closing drops the held reply. After reopening with 1 ms latency, the timeout of -1 blocks
    // until the reply arrives.
    port.close(slow);
    slow = port.open_path("SIM 1");
    ASSERT_EQ(send(slow, text("M"), 8), 64);
    EXPECT_EQ(port.read_timeout(slow, reply.data(), reply.size(), -1), 64);
    EXPECT_EQ(reply[3], 8);
}

TEST_F(SimUnits, TheLatencyComesFromTheEnvironment)
{
    struct Case {
        const char* value;
        bool accepted;
    };
    // Plain whole numbers from 0 up and the empty text are accepted. Signs, suffixes and 10001 are
    // rejected. Each rejection names the variable in the error.
    for (const Case& c : {Case{"20", true}, Case{"0", true}, Case{"", true}, Case{"x", false}, Case{"-5", false},
                          Case{"20ms", false}, Case{"10001", false}}) {
        SCOPED_TRACE(c.value);
        ::setenv("KONFIG_SIM_LATENCY_MS", c.value, 1);
        std::string error;
        EXPECT_EQ(simulator.applyLatencyFromEnvironment(&error), c.accepted);
        EXPECT_EQ(error.empty(), c.accepted) << error;
        if (!c.accepted)
            EXPECT_NE(error.find("KONFIG_SIM_LATENCY_MS"), std::string::npos);
    }
    ::unsetenv("KONFIG_SIM_LATENCY_MS");
}

} // namespace
