/*
 * Tests that turn configuration item values into device payloads and back again. `Items` holds
 * item values for one device type, and `encode()` produces the payload. `readFields` splits a
 * payload of the right length into wire fields and compares the stored checksum with a
 * CRC-16/Modbus over the bytes between the first byte and the last two. `writeFields` joins those
 * fields back into bytes, and `decodeItems` writes payload values into an `ItemValues` that starts
 * at the defaults. The cases pin byte offsets, rounding rules, flag-bit handling and the round
 * trip from encode through read and decode to encode.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/Conversion.h"
#include "config/Payload.h"
#include "protocol/Crc16.h"
#include "support/TestItems.h"

using namespace config;
using Bytes = std::vector<std::uint8_t>;
using testitems::Items;

namespace {

// Looks up a device type by code and throws for an unknown code, so a wrong code in a case stops
// the test instead of dereferencing null.
const DeviceTypeInfo& type(int code)
{
    const DeviceTypeInfo* t = deviceByCode(code);
    if (!t)
        throw std::invalid_argument("no device code " + std::to_string(code));
    return *t;
}

/// "KRT-LED" with every item at its default, as the device stores it.
const Bytes kKrtLedDefault{
    0x57, 0x08, 0x00, 0x0A, 0xE8, 0x03, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x02, 0xB6, 0x03, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x08, 0x00, 0x00,
    0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0xE8, 0x03, 0x00, 0x00, 0x1A, 0x66,
};

// Requires at least the first byte plus two checksum bytes. A CRC-16/Modbus over everything after
// the first byte, the stored checksum included, leaves zero exactly when that checksum matches the
// bytes before it.
bool checksumFits(const Bytes& payload)
{
    return payload.size() >= 3 && protocol::crc16Modbus(std::span(payload).subspan(1)) == 0;
}

TEST(Payload, KrtLedDefaultsGiveTheKnownBytes)
{
    // Default items for code 1 must encode to the 53 stored bytes.
    const Bytes p = Items{type(1)}.encode();
    EXPECT_EQ(p, kKrtLedDefault);
    // Offset 1 with length 52 covers every byte after the first, the two checksum bytes included,
    // so the result must be zero.
    EXPECT_EQ(protocol::crc16Modbus(std::span(kKrtLedDefault).subspan(1, 52)), 0);
    // The checksum is read from the last two bytes, low byte first: 0x1A then 0x66 give 0x661A.
    EXPECT_EQ(configChecksum(kKrtLedDefault), 0x661A);
}

// The lengths the device firmware expects; the wire layouts must add up to them.
TEST(Payload, EachLayoutsFieldsAddUpToTheDevicesLength)
{
    const struct {
        Layout layout;
        int length;
    } cases[] = {{Layout::LedRelay, 53}, {Layout::LedAnalog, 36}, {Layout::Opto, 32}, {Layout::Analog, 20}};
    // The layout's field table alone must give the length, independent of any device type entry.
    for (const auto& c : cases)
        EXPECT_EQ(payloadLength(c.layout), c.length) << static_cast<int>(c.layout);
}

// The derived sets hold exactly the table's switching points, and those limited by the range.
TEST(Payload, TheThresholdSetsFollowTheItemTable)
{
    using namespace ids;
    // The sets are compared as vectors, so both their members and their order are fixed.
    const std::vector<ItemId> thresholds(kThresholdItems.begin(), kThresholdItems.end());
    EXPECT_EQ(thresholds, (std::vector<ItemId>{kRedFrom, kRedTo, kGreenFrom, kGreenTo, kPiezoFrom, kPiezoTo, kRelayFrom,
                                               kRelayTo, kOpto1.from, kOpto1.to, kOpto2.from, kOpto2.to}));
    const std::vector<ItemId> limited(kRangeLimitedItems.begin(), kRangeLimitedItems.end());
    // Only the LED and acoustic points are limited by the range; the relay and opto points are
    // not.
    EXPECT_EQ(limited, (std::vector<ItemId>{kRedFrom, kRedTo, kGreenFrom, kGreenTo, kPiezoFrom, kPiezoTo}));
}

TEST(Payload, EveryTypeHasItsLengthAndAFittingChecksum)
{
    // Each type's default payload must have the type's length, start with 'W' and carry a matching
    // checksum.
    for (const auto& t : kDeviceTypes) {
        const Bytes p = Items{t}.encode();
        EXPECT_EQ(static_cast<int>(p.size()), t.payloadLength()) << t.listText;
        EXPECT_EQ(payloadLength(t.layout), t.payloadLength()) << t.listText;
        EXPECT_EQ(p.front(), 'W') << t.listText;
        EXPECT_TRUE(checksumFits(p)) << t.listText;
    }
}

TEST(Payload, RangeIndexWithoutEntryIsRefused)
{
    // Covers a negative index and indexes past each type's range table. In each case encode
    // refuses with an empty payload instead of writing a missing end value.
    for (const auto& [code, index] : {std::pair{1, 20}, std::pair{1, -1}, std::pair{11, 7}, std::pair{9, 255}}) {
        Items v{type(code)};
        v.range(index);
        EXPECT_TRUE(v.encode().empty()) << code << " index " << index;
    }
}

// `offset` is the payload index where `expected` starts; `change` is applied to the defaults
// before encoding.
struct EncodeCase {
    const char* name;
    int code;
    std::function<void(Items&)> change;
    std::size_t offset;
    Bytes expected;
};

const std::vector<EncodeCase>& encodeCases()
{
    // Worked numbers for the cases below. LED 95.5 stays as 955 (0x3BB). Acoustic 95.5 and 96.5
    // both round half to even to 96, giving 960 (0x3C0). Relay LF rounds 20.5 to 20 (200) and 21.5
    // to 22 (220). Relay temperature 37.5 gives 375 and 80.25 gives 802. Delays keep their low
    // byte, so 300 gives 44, -1 gives 255 and 263 gives 7. Cell constant 0.01 turns the default
    // LED point 200 into 20000 (0x4E20).
    static const std::vector<EncodeCase> cases{
        // Header flags and bytes.
        {"ZK 0.01 sets bit 1", 1, [](Items& v) { v.cell(CellConstant::K001); }, 1, {0x0A}},
        {"ZK 0.01 scales LEDs by 100", 1, [](Items& v) { v.cell(CellConstant::K001); }, 8,
         {0x20, 0x4E, 0x00, 0x00}},
        {"ZK 0.1 and TK-Lin", 8, [](Items& v) { v.cell(CellConstant::K01); v.tkLinear(true); }, 1, {0x0D}},
        {"NTC is no bit outside the TQ types", 1, [](Items& v) { v.ntc(true); }, 1, {0x08}},
        {"TQ47 NTC", 9, [](Items&) {}, 1, {0x18}},
        {"TQ47 Pt1000", 9, [](Items& v) { v.ntc(false); }, 1, {0x08}},
        {"TQ47-1000mS NTC and TK-Lin", 10, [](Items& v) { v.tkLinear(true); }, 1, {0x07}},
        {"1S form ignores the cell constant", 11, [](Items& v) { v.cell(CellConstant::K001); }, 1, {0x02}},
        {"TK coefficient 6.0", 1, [](Items& v) { v.tkCoefficient(6.0); }, 2, {60}},
        {"TK coefficient 2.5", 1, [](Items& v) { v.tkCoefficient(2.5); }, 2, {25}},
        {"TK coefficient 0.25 rounds to even", 1, [](Items& v) { v.tkCoefficient(0.25); }, 2, {2}},
        {"range index and end value 10mS", 1, [](Items& v) { v.range(4); }, 3,
         {0x04, 0xA0, 0x86, 0x01, 0x00}},
        {"1S 1000mS end value", 7, [](Items& v) { v.range(0); }, 3, {0x00, 0x80, 0x96, 0x98, 0x00}},
        // LED and acoustic thresholds.
        {"LED 95.5 is not rounded first", 1, [](Items& v) { v[ids::kRedFrom] = 95.5; }, 8, {0xBB, 0x03, 0x00, 0x00}},
        {"acoustic 95.5 -> 96", 1, [](Items& v) { v[ids::kPiezoFrom] = 95.5; }, 25, {0xC0, 0x03, 0x00, 0x00}},
        {"acoustic 96.5 -> 96", 1, [](Items& v) { v[ids::kPiezoTo] = 96.5; }, 29, {0xC0, 0x03, 0x00, 0x00}},
        {"acoustic flags latching, off", 1, [](Items& v) { v[ids::kPiezoActive] = 0; v[ids::kPiezoAlarm] = 1; },
         24, {0x04}},
        {"delays keep their low 8 bits", 1, [](Items& v) { v[ids::kPiezoOn] = 300; v[ids::kPiezoOff] = -1; },
         33, {44, 0xFF}},
        // Relay.
        {"relay pulses send the full scale", 1,
         [](Items& v) { v[ids::kRelayFunction] = 1; v[ids::kRelayFrom] = 55; v[ids::kRelayTo] = 77; }, 35,
         {0x02, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00}},
        {"relay pulses never invert", 1,
         [](Items& v) { v[ids::kRelayFunction] = 1; v[ids::kRelayInvert] = 1; }, 35, {0x02}},
        {"relay pulses LF at 10mS", 1,
         [](Items& v) { v.range(4); v[ids::kRelayFunction] = 1; }, 35,
         {0x02, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00}},
        {"relay pulses temperature", 1,
         [](Items& v) {
             // With pulses, the relay points are replaced by 0 and the full scale. A temperature
             // source keeps 1000 as that scale even at range 4, where the LF scale is 100000.
             v.range(4);
             v[ids::kRelayFunction] = 1;
             v[ids::kRelaySource] = 1;
         },
         35, {0x03, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00}},
        {"relay inverted switching points", 1, [](Items& v) { v[ids::kRelayInvert] = 1; }, 35, {0x08}},
        {"relay temperature 37.5", 1,
         [](Items& v) { v[ids::kRelaySource] = 1; v[ids::kRelayFrom] = 37.5; v[ids::kRelayTo] = 80.25; }, 35,
         {0x01, 0x77, 0x01, 0x00, 0x00, 0x22, 0x03, 0x00, 0x00}},
        {"relay LF rounds to whole first", 1, [](Items& v) { v[ids::kRelayFrom] = 20.5; v[ids::kRelayTo] = 21.5; }, 36,
         {0xC8, 0x00, 0x00, 0x00, 0xDC, 0x00, 0x00, 0x00}},
        {"relay delays", 1, [](Items& v) { v[ids::kRelayOn] = 256 + 7; v[ids::kRelayOff] = 9; }, 44, {7, 9}},
        // Analog outputs.
        {"analog 1 LF 4..20mA at 10mS", 1,
         [](Items& v) {
             // At range 4 the analog 1 end value is 100000 (A0 86 01 00), the same end value that
             // range 4 writes at offset 3.
             v.range(4);
             v[ids::kAnalog1Source] = 0;
             v[ids::kAnalog1Out] = 1;
         },
         46, {0x02, 0xA0, 0x86, 0x01, 0x00}},
        {"2x Analog outputs", 8,
         [](Items& v) {
             // For code 8 the two analog blocks start at offset 24. Each carries an end value of
             // 1000 after its flag byte.
             v[ids::kAnalog1Source] = 1;
             v[ids::kAnalog1Out] = 1;
             v[ids::kAnalog2Source] = 0;
             v[ids::kAnalog2Out] = 0;
         },
         24, {0x03, 0xE8, 0x03, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00}},
        {"TQ47-1000mS outputs", 10, [](Items&) {}, 8,
         {0x01, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x40, 0x42, 0x0F, 0x00}},
        // Opto-couplers.
        {"opto inverted 1kHz switching points LF", 3, [](Items& v) { v[ids::kOpto1.invert] = 1; }, 8, {0x18}},
        {"opto pulses inverted 100Hz temperature", 3,
         [](Items& v) {
             // Opto thresholds round to whole numbers before the tenfold: 37.5 gives 38, written
             // as 380 (0x17C), and 40.0 gives 400 (0x190).
             v[ids::kOpto2.source] = 1;
             v[ids::kOpto2.function] = 1;
             v[ids::kOpto2.invert] = 1;
             v.check(ids::kOpto2.at100Hz);
             v[ids::kOpto2.from] = 37.5;
             v[ids::kOpto2.to] = 40.0;
             v[ids::kOpto2.on] = 1;
             v[ids::kOpto2.off] = 2;
         },
         19, {0x0B, 0x7C, 0x01, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00, 0x01, 0x02}},
        {"opto defaults at 100uS", 3, [](Items&) {}, 8,
         {0x10, 0x40, 0x9C, 0x00, 0x00, 0x50, 0xC3, 0x00, 0x00, 0x00, 0x00}},
    };
    return cases;
}

TEST(Payload, ItemsLandAtTheirOffsets)
{
    // The length is asserted before slicing so the offsets index real bytes. The checksum must
    // still fit after every change.
    for (const auto& c : encodeCases()) {
        const auto& t = type(c.code);
        Items v{t};
        c.change(v);
        const Bytes p = v.encode();
        ASSERT_EQ(static_cast<int>(p.size()), t.payloadLength()) << c.name;
        ASSERT_LE(c.offset + c.expected.size(), p.size()) << c.name;
        EXPECT_EQ(Bytes(p.begin() + static_cast<long>(c.offset),
                        p.begin() + static_cast<long>(c.offset + c.expected.size())),
                  c.expected)
            << c.name;
        EXPECT_TRUE(checksumFits(p)) << c.name;
    }
}

/// A payload taken apart into item values that start at their defaults, with `before` set first.
std::vector<double> decoded(const DeviceTypeInfo& t, const Bytes& payload,
                            const std::function<void(ItemValues&)>& before = {})
{
    // Items start at the defaults. `before` can move some away first, so a test can tell which
    // items the decode actually wrote.
    ItemValues items(t);
    if (before)
        before(items);
    decodeItems(t, payload, items);
    return items.values;
}

TEST(Payload, ReadingReportsTheChecksum)
{
    // The unchanged defaults give matching received and expected checksums.
    auto good = readFields(type(1), kKrtLedDefault);
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->checksumOk);
    EXPECT_EQ(good->receivedChecksum, 0x661A);
    EXPECT_EQ(good->expectedChecksum, 0x661A);

    Bytes changed = kKrtLedDefault;
    // Byte 20 is the low byte of the fourth conductivity value, so flipping bit 0 turns 500 into
    // 501. The stored checksum stays 0x661A, while the expected one is recomputed over bytes 1 to
    // 50 without the two checksum bytes.
    changed[20] ^= 0x01;
    auto bad = readFields(type(1), changed);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->checksumOk);
    EXPECT_EQ(bad->receivedChecksum, 0x661A);
    EXPECT_EQ(bad->expectedChecksum, protocol::crc16Modbus(std::span(changed).subspan(1, 50)));
    EXPECT_EQ(bad->all(Wire::Conductivity), (std::vector<std::int32_t>{200, 1000, 0, 501}));
}

TEST(Payload, FieldsWriteBackTheirOwnBytes)
{
    Bytes changed = kKrtLedDefault;
    changed[0] = 'R';
    changed[1] = 0xFF;   // every flag bit, also those no window sets
    // A corrupted checksum byte must come back unchanged too, so `writeFields` reproduces what was
    // read rather than recomputing the checksum.
    changed.back() ^= 0x5A;
    for (const Bytes& p : {kKrtLedDefault, changed}) {
        const auto d = readFields(type(1), p);
        ASSERT_TRUE(d);
        EXPECT_EQ(writeFields(*d), p);
    }
    for (const auto& t : kDeviceTypes) {
        // Filling every byte with 0xA5 checks that each type's fields together cover the whole
        // payload with nothing lost on rebuild.
        const Bytes all(static_cast<std::size_t>(t.payloadLength()), 0xA5);
        EXPECT_EQ(writeFields(*readFields(t, all)), all) << t.listText;
    }
}

TEST(Payload, ReadingRefusesAWrongLength)
{
    // One byte too many and one too few are both refused.
    Bytes longer = kKrtLedDefault;
    longer.push_back(0);
    EXPECT_FALSE(readFields(type(1), longer));
    EXPECT_FALSE(readFields(type(1), Bytes(kKrtLedDefault.begin(), kKrtLedDefault.end() - 1)));
    // A valid payload of another type's length, and an empty one, are refused as well.
    EXPECT_FALSE(readFields(type(8), kKrtLedDefault));
    EXPECT_FALSE(readFields(type(9), Bytes{}));
    // Decoding a payload of the wrong length writes no item, so every value stays at its default.
    const std::vector<double> untouched = decoded(type(1), longer);
    EXPECT_EQ(untouched, defaultItemValues()) << "a payload of another length is left alone";
}

TEST(Payload, TheDefaultKrtLedInFieldsAndItems)
{
    const auto d = readFields(type(1), kKrtLedDefault);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, 'W');
    EXPECT_EQ(d->first(Wire::HeaderFlags), 0x08);
    EXPECT_EQ(d->first(Wire::Index), 10);
    EXPECT_EQ(d->first(Wire::RangeEnd), 1000);
    // This matches the bytes 20-21 of the stored defaults (F4 01 = 500) that the checksum test
    // flips to 501.
    EXPECT_EQ(d->all(Wire::Conductivity), (std::vector<std::int32_t>{200, 1000, 0, 500}));
    EXPECT_EQ(d->first(Wire::PiezoFlags), 0x02);
    EXPECT_EQ(d->all(Wire::WholeConductivity), (std::vector<std::int32_t>{950, 1000}));
    EXPECT_EQ(d->all(Wire::Delay), (std::vector<std::int32_t>{8, 0, 0, 0}));
    EXPECT_EQ(d->first(Wire::RelayFlags), 0);
    EXPECT_EQ(d->first(Wire::RelayLow), 200);
    EXPECT_EQ(d->first(Wire::RelayHigh), 1000);
    EXPECT_EQ(d->first(Wire::AnalogFlags), 0x01);
    EXPECT_EQ(d->first(Wire::AnalogEnd), 1000);

    /* Taken apart into items that start elsewhere, every item of the layout gets its default back. */
    const std::vector<double> v = decoded(type(1), kKrtLedDefault, [](ItemValues& items) {
        for (ItemId id : {ids::kRedFrom, ids::kPiezoFrom, ids::kRelayTo, ids::kPiezoOn})
            items.set(id, 3);
        items.set(ids::kPiezoActive, 0);
        items.set(ids::kAnalog1Source, 0);
        items.set(ids::kTkLin, 1);
    });
    EXPECT_EQ(v, defaultItemValues());
}

TEST(Payload, FlagBitCombinationsWithoutMeaningLeaveTheirItems)
{
    // Only bit values with a meaning map to a setting: cell bits 3, function bits 2 and current
    // bits 3 give none.
    EXPECT_EQ(cellConstantFromBits(0), CellConstant::K1);
    EXPECT_EQ(cellConstantFromBits(1), CellConstant::K01);
    EXPECT_EQ(cellConstantFromBits(2), CellConstant::K001);
    EXPECT_FALSE(cellConstantFromBits(3));
    EXPECT_EQ(functionFromBits(1), OutputFunction::Pulses);
    EXPECT_FALSE(functionFromBits(2));
    EXPECT_EQ(currentRangeFromBits(1), CurrentRange::From4mA);
    EXPECT_FALSE(currentRangeFromBits(3));

    // Header bits 1 and 0 both set; relay function bits 2,1 = 10; analog current bits = 11.
    Bytes p = kKrtLedDefault;
    // 0x0B sets header bits 0, 1 and 3 and leaves bit 2 clear; 0x04 and 0x06 put the meaningless
    // combinations into the relay and analog flags.
    p[1] = 0x0B;
    p[35] = 0x04;
    p[46] = 0x06;
    const auto before = [](ItemValues& items) {
        items.set(ids::kZk01, 1);
        items.set(ids::kRelayFunction, 1);
        items.set(ids::kAnalog1Out, 1);
    };
    // Where the bits have no meaning, the decode leaves the preset items alone, so cell constant
    // 0.1, pulses and 4 mA survive.
    const std::vector<double> v = decoded(type(1), p, before);
    EXPECT_EQ(v[ids::kZk01], 1);
    EXPECT_EQ(v[ids::kZk1] + v[ids::kZk001], 0);
    EXPECT_EQ(v[ids::kRelayFunction], 1);
    EXPECT_EQ(v[ids::kAnalog1Out], 1);
    EXPECT_EQ(v[ids::kTkLin], 0) << "bit 2 is TK-Lin in the standard header";

    // The same bytes under code 11 read through the 1S header. There, bit 0 is TK-Lin and the
    // cell-constant preset stays untouched.
    const std::vector<double> oneS = decoded(type(11), p, before);
    EXPECT_EQ(oneS[ids::kZk01], 1) << "the 1S header has no cell-constant bits";
    EXPECT_EQ(oneS[ids::kTkLin1S], 1) << "bit 0 is TK-Lin in the 1S header";
    EXPECT_EQ(oneS[ids::kTkNat1S], 0);
}

/// A configuration far from the defaults, with the thresholds the encoder keeps unrounded.
Items unusual(const DeviceTypeInfo& t)
{
    // Sets every item group away from its default, with range index 1 for the 1S header and 11 for
    // the others.
    Items v{t};
    v.range(t.header == HeaderForm::OneS ? 1 : 11); // "500mS" / "50µS"
    v.cell(CellConstant::K01);
    v.tkLinear(true);
    v.tkCoefficient(3.7);
    v.ntc(false);
    for (const auto& [id, value] : std::initializer_list<std::pair<ItemId, double>>{
             {ids::kRedFrom, 12.3}, {ids::kRedTo, 45.6}, {ids::kGreenFrom, 7.8}, {ids::kGreenTo, 49.9},
             {ids::kPiezoActive, 0}, {ids::kPiezoAlarm, 1}, {ids::kPiezoFrom, 30}, {ids::kPiezoTo, 40},
             {ids::kPiezoOn, 255}, {ids::kPiezoOff, 17},
             {ids::kRelaySource, 1}, {ids::kRelayFunction, 0}, {ids::kRelayInvert, 1}, {ids::kRelayFrom, 37.5},
             {ids::kRelayTo, 80.2}, {ids::kRelayOn, 3}, {ids::kRelayOff, 4},
             {ids::kOpto1.source, 1}, {ids::kOpto1.function, 1}, {ids::kOpto1.invert, 1}, {ids::kOpto1.from, 12},
             {ids::kOpto1.to, 34}, {ids::kOpto1.on, 5}, {ids::kOpto1.off, 6},
             {ids::kOpto2.source, 0}, {ids::kOpto2.function, 0}, {ids::kOpto2.invert, 0}, {ids::kOpto2.from, 45},
             {ids::kOpto2.to, 50}, {ids::kOpto2.on, 7}, {ids::kOpto2.off, 8},
             {ids::kAnalog1Source, 0}, {ids::kAnalog1Out, 1}, {ids::kAnalog2Source, 1}, {ids::kAnalog2Out, 0}})
        v[id] = value;
    // Selects the 100 Hz choice for opto 1, which no value assignment above sets.
    v.check(ids::kOpto1.at100Hz);
    return v;
}

TEST(Payload, EncodeDecodeRoundTripForEveryType)
{
    // Each type is checked with defaults and with `unusual`. The checksum must fit, and range and
    // TK-Lin must decode to the same values. Re-encoding the decoded items must give identical
    // bytes, which covers every other item through the bytes.
    for (const auto& t : kDeviceTypes) {
        for (const Items& original : {Items{t}, unusual(t)}) {
            const Bytes p = original.encode();
            const auto d = readFields(t, p);
            ASSERT_TRUE(d) << t.listText;
            EXPECT_TRUE(d->checksumOk) << t.listText;
            const ItemId range = original.standard() ? ids::kRange : ids::kRange1S;
            const std::vector<double> back = decoded(t, p);
            EXPECT_EQ(back[range], original.v[range]) << t.listText;
            EXPECT_EQ(back[original.standard() ? ids::kTkLin : ids::kTkLin1S],
                      original.v[original.standard() ? ids::kTkLin : ids::kTkLin1S])
                << t.listText;
            EXPECT_EQ(encodeItems(t, back), p) << t.listText;
        }
    }
}

} // namespace
