#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/Conversion.h"
#include "config/Payload.h"
#include "protocol/Crc16.h"

using namespace config;
using Bytes = std::vector<std::uint8_t>;

namespace {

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

bool checksumFits(const Bytes& payload)
{
    return payload.size() >= 3 && protocol::crc16Modbus(std::span(payload).subspan(1)) == 0;
}

TEST(Payload, KrtLedDefaultsGiveTheKnownBytes)
{
    const Bytes p = encodePayload(type(1), defaultValues(type(1)));
    EXPECT_EQ(p, kKrtLedDefault);
    EXPECT_EQ(protocol::crc16Modbus(std::span(kKrtLedDefault).subspan(1, 52)), 0);
    EXPECT_EQ(configChecksum(kKrtLedDefault), 0x661A);
}

TEST(Payload, EveryTypeHasItsLengthAndAFittingChecksum)
{
    for (const auto& t : kDeviceTypes) {
        const Bytes p = encodePayload(t, defaultValues(t));
        EXPECT_EQ(static_cast<int>(p.size()), t.payloadLength) << t.listText;
        EXPECT_EQ(payloadLength(t.layout), t.payloadLength) << t.listText;
        EXPECT_EQ(p.front(), 'W') << t.listText;
        EXPECT_TRUE(checksumFits(p)) << t.listText;
    }
}

TEST(Payload, RangeIndexWithoutEntryIsRefused)
{
    for (const auto& [code, index] : {std::pair{1, 20}, std::pair{1, -1}, std::pair{11, 7}, std::pair{9, 255}}) {
        ConfigValues v = defaultValues(type(code));
        v.rangeIndex = index;
        EXPECT_TRUE(encodePayload(type(code), v).empty()) << code << " index " << index;
    }
}

struct EncodeCase {
    const char* name;
    int code;
    std::function<void(ConfigValues&)> change;
    std::size_t offset;
    Bytes expected;
};

const std::vector<EncodeCase>& encodeCases()
{
    static const std::vector<EncodeCase> cases{
        // Header flags and bytes.
        {"ZK 0.01 sets bit 1", 1, [](ConfigValues& v) { v.cell = CellConstant::K001; }, 1, {0x0A}},
        {"ZK 0.01 scales LEDs by 100", 1, [](ConfigValues& v) { v.cell = CellConstant::K001; }, 8,
         {0x20, 0x4E, 0x00, 0x00}},
        {"ZK 0.1 and TK-Lin", 8, [](ConfigValues& v) { v.cell = CellConstant::K01; v.tkLinear = true; }, 1, {0x0D}},
        {"NTC is no bit outside the TQ types", 1, [](ConfigValues& v) { v.ntcSensor = true; }, 1, {0x08}},
        {"TQ47 NTC", 9, [](ConfigValues&) {}, 1, {0x18}},
        {"TQ47 Pt1000", 9, [](ConfigValues& v) { v.ntcSensor = false; }, 1, {0x08}},
        {"TQ47-1000mS NTC and TK-Lin", 10, [](ConfigValues& v) { v.tkLinear = true; }, 1, {0x07}},
        {"1S form ignores the cell constant", 11, [](ConfigValues& v) { v.cell = CellConstant::K001; }, 1, {0x02}},
        {"TK coefficient 6.0", 1, [](ConfigValues& v) { v.tkCoefficient = 6.0; }, 2, {60}},
        {"TK coefficient 2.5", 1, [](ConfigValues& v) { v.tkCoefficient = 2.5; }, 2, {25}},
        {"TK coefficient 0.25 rounds to even", 1, [](ConfigValues& v) { v.tkCoefficient = 0.25; }, 2, {2}},
        {"range index and end value 10mS", 1, [](ConfigValues& v) { v.rangeIndex = 4; }, 3,
         {0x04, 0xA0, 0x86, 0x01, 0x00}},
        {"1S 1000mS end value", 7, [](ConfigValues& v) { v.rangeIndex = 0; }, 3, {0x00, 0x80, 0x96, 0x98, 0x00}},
        // LED and acoustic thresholds.
        {"LED 95.5 is not rounded first", 1, [](ConfigValues& v) { v.led.redFrom = 95.5; }, 8, {0xBB, 0x03, 0x00, 0x00}},
        {"acoustic 95.5 -> 96", 1, [](ConfigValues& v) { v.piezo.from = 95.5; }, 25, {0xC0, 0x03, 0x00, 0x00}},
        {"acoustic 96.5 -> 96", 1, [](ConfigValues& v) { v.piezo.to = 96.5; }, 29, {0xC0, 0x03, 0x00, 0x00}},
        {"acoustic flags latching, off", 1, [](ConfigValues& v) { v.piezo.active = false; v.piezo.latching = true; },
         24, {0x04}},
        {"delays keep their low 8 bits", 1, [](ConfigValues& v) { v.piezo.onDelay = 300; v.piezo.offDelay = -1; },
         33, {44, 0xFF}},
        // Relay.
        {"relay pulses send the full scale", 1,
         [](ConfigValues& v) { v.relay.function = OutputFunction::Pulses; v.relay.from = 55; v.relay.to = 77; }, 35,
         {0x02, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00}},
        {"relay pulses never invert", 1,
         [](ConfigValues& v) { v.relay.function = OutputFunction::Pulses; v.relay.inverted = true; }, 35, {0x02}},
        {"relay pulses LF at 10mS", 1,
         [](ConfigValues& v) { v.rangeIndex = 4; v.relay.function = OutputFunction::Pulses; }, 35,
         {0x02, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00}},
        {"relay pulses temperature", 1,
         [](ConfigValues& v) {
             v.rangeIndex = 4;
             v.relay.function = OutputFunction::Pulses;
             v.relay.source = Source::Temperature;
         },
         35, {0x03, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00}},
        {"relay inverted switching points", 1, [](ConfigValues& v) { v.relay.inverted = true; }, 35, {0x08}},
        {"relay temperature 37.5", 1,
         [](ConfigValues& v) { v.relay.source = Source::Temperature; v.relay.from = 37.5; v.relay.to = 80.25; }, 35,
         {0x01, 0x77, 0x01, 0x00, 0x00, 0x22, 0x03, 0x00, 0x00}},
        {"relay LF rounds to whole first", 1, [](ConfigValues& v) { v.relay.from = 20.5; v.relay.to = 21.5; }, 36,
         {0xC8, 0x00, 0x00, 0x00, 0xDC, 0x00, 0x00, 0x00}},
        {"relay delays", 1, [](ConfigValues& v) { v.relay.onDelay = 256 + 7; v.relay.offDelay = 9; }, 44, {7, 9}},
        // Analog outputs.
        {"analog 1 LF 4..20mA at 10mS", 1,
         [](ConfigValues& v) {
             v.rangeIndex = 4;
             v.analog1 = {Source::Conductivity, CurrentRange::From4mA};
         },
         46, {0x02, 0xA0, 0x86, 0x01, 0x00}},
        {"2x Analog outputs", 8,
         [](ConfigValues& v) {
             v.analog1 = {Source::Temperature, CurrentRange::From4mA};
             v.analog2 = {Source::Conductivity, CurrentRange::From0mA};
         },
         24, {0x03, 0xE8, 0x03, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00}},
        {"TQ47-1000mS outputs", 10, [](ConfigValues&) {}, 8,
         {0x01, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x40, 0x42, 0x0F, 0x00}},
        // Opto-couplers.
        {"opto inverted 1kHz switching points LF", 3, [](ConfigValues& v) { v.opto1.inverted = true; }, 8, {0x18}},
        {"opto pulses inverted 100Hz temperature", 3,
         [](ConfigValues& v) {
             v.opto2 = {Source::Temperature, OutputFunction::Pulses, true, false, 37.5, 40.0, 1, 2};
         },
         19, {0x0B, 0x7C, 0x01, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00, 0x01, 0x02}},
        {"opto defaults at 100uS", 3, [](ConfigValues&) {}, 8,
         {0x10, 0x40, 0x9C, 0x00, 0x00, 0x50, 0xC3, 0x00, 0x00, 0x00, 0x00}},
    };
    return cases;
}

TEST(Payload, ItemsLandAtTheirOffsets)
{
    for (const auto& c : encodeCases()) {
        const auto& t = type(c.code);
        ConfigValues v = defaultValues(t);
        c.change(v);
        const Bytes p = encodePayload(t, v);
        ASSERT_EQ(static_cast<int>(p.size()), t.payloadLength) << c.name;
        ASSERT_LE(c.offset + c.expected.size(), p.size()) << c.name;
        EXPECT_EQ(Bytes(p.begin() + static_cast<long>(c.offset),
                        p.begin() + static_cast<long>(c.offset + c.expected.size())),
                  c.expected)
            << c.name;
        EXPECT_TRUE(checksumFits(p)) << c.name;
    }
}

TEST(Payload, DecodeReportsTheChecksum)
{
    auto good = decodePayload(type(1), kKrtLedDefault);
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->checksumOk);
    EXPECT_EQ(good->receivedChecksum, 0x661A);
    EXPECT_EQ(good->expectedChecksum, 0x661A);

    Bytes changed = kKrtLedDefault;
    changed[20] ^= 0x01;
    auto bad = decodePayload(type(1), changed);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->checksumOk);
    EXPECT_EQ(bad->receivedChecksum, 0x661A);
    EXPECT_EQ(bad->expectedChecksum, protocol::crc16Modbus(std::span(changed).subspan(1, 50)));
    EXPECT_EQ(bad->led.greenTo, 501);
}

TEST(Payload, DecodedPayloadsEncodeToTheirOwnBytes)
{
    Bytes changed = kKrtLedDefault;
    changed[0] = 'R';
    changed[1] = 0xFF;   // every flag bit, also those no window sets
    changed.back() ^= 0x5A;
    for (const Bytes& p : {kKrtLedDefault, changed}) {
        const auto d = decodePayload(type(1), p);
        ASSERT_TRUE(d);
        EXPECT_EQ(encodeDecodedPayload(Layout::LedRelay, *d), p);
    }
    for (const auto& t : kDeviceTypes) {
        const Bytes all(static_cast<std::size_t>(t.payloadLength), 0xA5);
        EXPECT_EQ(encodeDecodedPayload(t.layout, *decodePayload(t, all)), all) << t.listText;
    }
}

TEST(Payload, DecodeRefusesAWrongLength)
{
    Bytes longer = kKrtLedDefault;
    longer.push_back(0);
    EXPECT_FALSE(decodePayload(type(1), longer));
    EXPECT_FALSE(decodePayload(type(1), Bytes(kKrtLedDefault.begin(), kKrtLedDefault.end() - 1)));
    EXPECT_FALSE(decodePayload(type(8), kKrtLedDefault));
    EXPECT_FALSE(decodePayload(type(9), Bytes{}));
}

TEST(Payload, DecodeSplitsTheDefaultKrtLed)
{
    const auto d = decodePayload(type(1), kKrtLedDefault);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, 'W');
    EXPECT_EQ(d->header.cellBits, 0);
    EXPECT_FALSE(d->header.tkLinear);
    EXPECT_EQ(d->header.rangeIndex, 10);
    EXPECT_EQ(d->header.rangeEnd, 1000);
    EXPECT_EQ(d->led.redFrom, 200);
    EXPECT_EQ(d->led.redTo, 1000);
    EXPECT_EQ(d->led.greenFrom, 0);
    EXPECT_EQ(d->led.greenTo, 500);
    EXPECT_TRUE(d->piezo.active);
    EXPECT_FALSE(d->piezo.latching);
    EXPECT_EQ(d->piezo.from, 950);
    EXPECT_EQ(d->piezo.to, 1000);
    EXPECT_EQ(d->piezo.onDelay, 8);
    EXPECT_EQ(d->relay.flags, 0);
    EXPECT_EQ(d->relay.from, 200);
    EXPECT_EQ(d->relay.to, 1000);
    EXPECT_TRUE(d->analog1.sourceTemperature);
    EXPECT_EQ(d->analog1.currentBits, 0);
    EXPECT_EQ(d->analog1.endValue, 1000);
}

TEST(Payload, FlagBitCombinationsWithoutMeaning)
{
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
    p[1] = 0x0B;
    p[35] = 0x04;
    p[46] = 0x06;
    const auto d = decodePayload(type(1), p);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->header.cellBits, 3);
    EXPECT_EQ(d->relay.functionBits, 2);
    EXPECT_EQ(d->analog1.currentBits, 3);
    const auto oneS = decodePayload(type(11), p);
    ASSERT_TRUE(oneS);
    EXPECT_EQ(oneS->header.cellBits, 0) << "the 1S header has no cell-constant bits";
    EXPECT_TRUE(oneS->header.tkLinear) << "bit 0 is TK-Lin in the 1S header";
}

/// Displayed values back from a decoded payload, converted with its own range and cell constant.
ConfigValues rebuild(const DeviceTypeInfo& t, const DecodedPayload& d)
{
    ConfigValues v;
    v.rangeIndex = d.header.rangeIndex;
    v.cell = cellConstantFromBits(d.header.cellBits).value_or(CellConstant::K1);
    v.tkLinear = d.header.tkLinear;
    v.tkCoefficient = d.header.tkCoefficient / 10.0;
    v.ntcSensor = d.header.ntcSensor;
    const auto* r = findRange(t.header, v.rangeIndex);
    const auto shown = [&](std::int32_t raw) {
        return fromDeviceValue(raw, r->unitFactor, t.header, cellMultiplier(v.cell));
    };
    v.led = {shown(d.led.redFrom), shown(d.led.redTo), shown(d.led.greenFrom), shown(d.led.greenTo)};
    v.piezo = {d.piezo.active, d.piezo.latching, shown(d.piezo.from), shown(d.piezo.to), d.piezo.onDelay,
               d.piezo.offDelay};
    const auto output = [&](const DecodedOutput& o, bool tenths) {
        return OptoValues{o.sourceTemperature ? Source::Temperature : Source::Conductivity,
                          functionFromBits(o.functionBits).value(), o.inverted, o.pulse1kHz,
                          tenths ? o.from / 10.0 : shown(o.from), tenths ? o.to / 10.0 : shown(o.to), o.onDelay,
                          o.offDelay};
    };
    const OptoValues relay = output(d.relay, d.relay.sourceTemperature);
    v.relay = {relay.source, relay.function, relay.inverted, relay.from, relay.to, relay.onDelay, relay.offDelay};
    v.opto1 = output(d.opto1, false);
    v.opto2 = output(d.opto2, false);
    const auto analog = [](const DecodedAnalog& a) {
        return AnalogValues{a.sourceTemperature ? Source::Temperature : Source::Conductivity,
                            currentRangeFromBits(a.currentBits).value()};
    };
    v.analog1 = analog(d.analog1);
    v.analog2 = analog(d.analog2);
    return v;
}

/// A configuration far from the defaults, with the thresholds the encoder keeps unrounded.
ConfigValues unusual(const DeviceTypeInfo& t)
{
    ConfigValues v;
    v.rangeIndex = t.header == HeaderForm::OneS ? 1 : 11; // "500mS" / "50µS"
    v.cell = CellConstant::K01;
    v.tkLinear = true;
    v.tkCoefficient = 3.7;
    v.ntcSensor = false;
    v.led = {12.3, 45.6, 7.8, 49.9};
    v.piezo = {false, true, 30, 40, 255, 17};
    v.relay = {Source::Temperature, OutputFunction::SwitchingPoints, true, 37.5, 80.2, 3, 4};
    v.opto1 = {Source::Temperature, OutputFunction::Pulses, true, false, 12, 34, 5, 6};
    v.opto2 = {Source::Conductivity, OutputFunction::SwitchingPoints, false, true, 45, 50, 7, 8};
    v.analog1 = {Source::Conductivity, CurrentRange::From4mA};
    v.analog2 = {Source::Temperature, CurrentRange::From0mA};
    return v;
}

TEST(Payload, EncodeDecodeRoundTripForEveryType)
{
    for (const auto& t : kDeviceTypes) {
        for (const ConfigValues& original : {defaultValues(t), unusual(t)}) {
            const Bytes p = encodePayload(t, original);
            const auto d = decodePayload(t, p);
            ASSERT_TRUE(d) << t.listText;
            EXPECT_TRUE(d->checksumOk) << t.listText;
            EXPECT_EQ(d->header.rangeIndex, original.rangeIndex) << t.listText;
            EXPECT_EQ(d->header.tkLinear, original.tkLinear) << t.listText;
            const Bytes again = encodePayload(t, rebuild(t, *d));
            EXPECT_EQ(again, p) << t.listText;
        }
    }
}

} // namespace
