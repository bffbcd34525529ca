// Test and calibration payloads, the frequency and calibration limits, and the bookkeeping of
// forced outputs.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "config/OutputTests.h"
#include "protocol/Frame.h"

using namespace config;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Copies the payload's span into a vector so gtest can compare and print it. The optional overload
// turns a refused payload into an empty vector, which is how the refusal cases state what they
// expect.
Bytes bytes(const TestPayload& p) { return Bytes(p.span().begin(), p.span().end()); }
Bytes bytes(const std::optional<TestPayload>& p) { return p ? bytes(*p) : Bytes{}; }
} // namespace

// Each case pairs a builder call with the exact bytes it must give. In the analog cases the
// expected last byte is ten times the level in mA, so 4 mA gives 40 (0x28) and 20 mA gives 200
// (0xC8), and the measured value gives 250 (0xFA). Each hand-back request must equal the matching
// measured-value payload byte for byte.
TEST(OutputTests, AnalogAndRelayPayloads)
{
    struct Case {
        const char* name;
        TestPayload payload;
        Bytes expected;
    };
    const Case cases[] = {
        {"0 mA on output 1", analogOutputTest(1, kAnalogLevels[0]), {0x54, 0x41, 0x01, 0x00}},
        {"4 mA on output 1", analogOutputTest(1, kAnalogLevels[1]), {0x54, 0x41, 0x01, 0x28}},
        {"10 mA on output 1", analogOutputTest(1, kAnalogLevels[2]), {0x54, 0x41, 0x01, 0x64}},
        {"20 mA on output 1", analogOutputTest(1, kAnalogLevels[3]), {0x54, 0x41, 0x01, 0xC8}},
        {"measured value on output 1", analogOutputTest(1, kAnalogMeasuredValue), {0x54, 0x41, 0x01, 0xFA}},
        {"0 mA on output 2", analogOutputTest(2, kAnalogLevels[0]), {0x54, 0x41, 0x02, 0x00}},
        {"4 mA on output 2", analogOutputTest(2, kAnalogLevels[1]), {0x54, 0x41, 0x02, 0x28}},
        {"10 mA on output 2", analogOutputTest(2, kAnalogLevels[2]), {0x54, 0x41, 0x02, 0x64}},
        {"20 mA on output 2", analogOutputTest(2, kAnalogLevels[3]), {0x54, 0x41, 0x02, 0xC8}},
        {"measured value on output 2", analogOutputTest(2, kAnalogMeasuredValue), {0x54, 0x41, 0x02, 0xFA}},
        {"relay 100 Hz", *relayFrequencyTest(100), {0x54, 0x4F, 0x01, 0x64}},
        {"relay measured value", relayMeasuredValue(), {0x54, 0x4F, 0x01, 0xFF}},
        {"hand back analog 1", measuredValueRequest(TestOutput::Analog1), {0x54, 0x41, 0x01, 0xFA}},
        {"hand back analog 2", measuredValueRequest(TestOutput::Analog2), {0x54, 0x41, 0x02, 0xFA}},
        {"hand back relay", measuredValueRequest(TestOutput::Relay), {0x54, 0x4F, 0x01, 0xFF}},
        {"read cell-constant correction", readCellConstantCorrection(), {0x54, 0x7A}},
        {"read cable compensation", readCableCompensation(), {0x54, 0x67}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes(c.payload), c.expected) << c.name;
        // The length field must agree with the number of bytes expected, so a payload whose
        // leading bytes match but whose length is wrong still fails.
        EXPECT_EQ(c.payload.length, c.expected.size()) << c.name;
    }
}

// Both bounds are inclusive: 2 and 255 are the nearest values refused. 255 is also the last byte
// of the relay measured-value payload above. Negative input down to the smallest long long must be
// refused, not wrapped into a byte.
TEST(OutputTests, RelayFrequencyIsAWholeNumberFrom3To254)
{
    struct Case {
        long long hertz;
        bool accepted;
    };
    const Case cases[] = {{3, true},    {4, true},     {100, true},  {254, true}, {2, false},
                          {0, false},   {-1, false},   {255, false}, {256, false}, {300, false},
                          {1000, false}, {std::numeric_limits<long long>::min(), false}};
    for (const auto& c : cases) {
        const auto p = relayFrequencyTest(c.hertz);
        // ASSERT ends the test at the first wrong accept or refuse, so the byte check below only
        // runs on payloads that exist.
        ASSERT_EQ(p.has_value(), c.accepted) << c.hertz;
        if (p) {
            // An accepted frequency is sent unchanged as the last byte, so 100 Hz gives 0x64.
            EXPECT_EQ(bytes(*p), (Bytes{0x54, 0x4F, 0x01, static_cast<std::uint8_t>(c.hertz)})) << c.hertz;
        }
    }
}

// The value is ten times the input, as a signed 16-bit number stored low byte first. For example,
// -1.5 % gives -15 = 0xFFF1, stored as F1 FF, and 100.0 Ohm gives 1000 = 0x03E8, stored as E8 03.
// The cell correction accepts ±20.0 but not 20.1. Cable compensation accepts ±100.0 but not
// -100.1. NaN and infinity are refused.
TEST(OutputTests, CalibrationWritesCarryValue16LowByteFirst)
{
    struct Case {
        const char* name;
        std::optional<TestPayload> payload;
        Bytes expected; // empty: refused
    };
    const Case cases[] = {
        {"cell -1.5 %", writeCellConstantCorrection(-1.5), {0x54, 0x5A, 0xF1, 0xFF}},
        {"cell 20.0 %", writeCellConstantCorrection(20.0), {0x54, 0x5A, 0xC8, 0x00}},
        {"cell -20.0 %", writeCellConstantCorrection(-20.0), {0x54, 0x5A, 0x38, 0xFF}},
        {"cell 0.0 %", writeCellConstantCorrection(0.0), {0x54, 0x5A, 0x00, 0x00}},
        {"cell 15.6 %", writeCellConstantCorrection(15.6), {0x54, 0x5A, 0x9C, 0x00}},
        {"cell 20.1 % refused", writeCellConstantCorrection(20.1), {}},
        {"cell NaN refused", writeCellConstantCorrection(std::nan("")), {}},
        {"cable -0.1 Ohm", writeCableCompensation(-0.1), {0x54, 0x4B, 0xFF, 0xFF}},
        {"cable 100.0 Ohm", writeCableCompensation(100.0), {0x54, 0x4B, 0xE8, 0x03}},
        {"cable -100.0 Ohm", writeCableCompensation(-100.0), {0x54, 0x4B, 0x18, 0xFC}},
        {"cable 25.5 Ohm", writeCableCompensation(25.5), {0x54, 0x4B, 0xFF, 0x00}},
        {"cable -100.1 Ohm refused", writeCableCompensation(-100.1), {}},
        {"cable infinity refused", writeCableCompensation(std::numeric_limits<double>::infinity()), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes(c.payload), c.expected) << c.name;
        if (c.payload) {
            // Every accepted calibration write is four bytes long, whatever its value.
            EXPECT_EQ(c.payload->length, 4u) << c.name;
        }
    }
}

// An exact half goes to the even neighbour: 0.25 gives 2.5, which becomes 2; 0.75 gives 7.5, which
// becomes 8; 1.25 gives 12.5, which becomes 12. Negative inputs mirror this.
TEST(OutputTests, Value16RoundsHalvesToTheEvenNeighbour)
{
    /* Values whose tenfold is an exact half. */
    EXPECT_EQ(calibrationValue16(0.25, 20), 2);
    EXPECT_EQ(calibrationValue16(0.75, 20), 8);
    EXPECT_EQ(calibrationValue16(1.25, 20), 12);
    EXPECT_EQ(calibrationValue16(-0.25, 20), -2);
    EXPECT_EQ(calibrationValue16(-0.75, 20), -8);
    /* A spin edit value with one decimal is not exact in binary; it still gives its tenfold. */
    EXPECT_EQ(calibrationValue16(0.3, 20), 3);
    // At the edge, -19.9 still gives -199 and 20.0 gives 200, but 20.05 lies past the limit of 20
    // and gives no value.
    EXPECT_EQ(calibrationValue16(-19.9, 20), -199);
    EXPECT_EQ(calibrationValue16(20.0, 20), 200);
    EXPECT_EQ(calibrationValue16(20.05, 20), std::nullopt);
}

// An effect names the output, whether the payload hands it back to the measured value, and the raw
// setting byte. For example, relay measured gives Relay, true, 255. Only analog outputs 1 and 2
// and relay output 1 give an effect. Calibration payloads, reads, other commands and payloads with
// an extra byte give none.
TEST(OutputTests, EffectsOfTestPayloads)
{
    struct Case {
        const char* name;
        Bytes payload;
        std::optional<OutputEffect> effect;
    };
    const Case cases[] = {
        {"20 mA on 1", {0x54, 0x41, 0x01, 0xC8}, OutputEffect{TestOutput::Analog1, false, 200}},
        {"0 mA on 2", {0x54, 0x41, 0x02, 0x00}, OutputEffect{TestOutput::Analog2, false, 0}},
        {"measured on 2", {0x54, 0x41, 0x02, 0xFA}, OutputEffect{TestOutput::Analog2, true, 250}},
        {"relay 3 Hz", {0x54, 0x4F, 0x01, 0x03}, OutputEffect{TestOutput::Relay, false, 3}},
        {"relay measured", {0x54, 0x4F, 0x01, 0xFF}, OutputEffect{TestOutput::Relay, true, 255}},
        {"analog output 3", {0x54, 0x41, 0x03, 0xC8}, std::nullopt},
        {"relay output 2", {0x54, 0x4F, 0x02, 0x64}, std::nullopt},
        {"calibration write", {0x54, 0x5A, 0xF1, 0xFF}, std::nullopt},
        {"calibration read", {0x54, 0x7A}, std::nullopt},
        {"configuration read", {0x52}, std::nullopt},
        {"too long", {0x54, 0x41, 0x01, 0xC8, 0x00}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outputEffect(c.payload), c.effect) << c.name;
        // The same payload wrapped in a request frame must give the same answer through
        // `outputEffectOfFrame`, so reading the last sent report agrees with reading the raw
        // payload.
        const auto frame = protocol::buildRequestFrame(8, c.payload);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(outputEffectOfFrame(frame->report), c.effect) << c.name << " (in a frame)";
    }
    const protocol::HidReport zero{};
    EXPECT_EQ(outputEffectOfFrame(zero), std::nullopt); // no frame sent yet
}

// A forcing setting counts from the moment it is sent. A hand-back only removes the output once it
// is acknowledged, so an output whose release is unconfirmed stays listed as forced.
TEST(ForcedOutputs, ForcingCountsWhenSentHandingBackWhenAcknowledged)
{
    ForcedOutputs f;
    EXPECT_FALSE(f.any());
    f.sent({TestOutput::Analog1, false, 200});
    EXPECT_EQ(f.setting(TestOutput::Analog1), 200);
    f.sent({TestOutput::Relay, false, 100});
    // Both forced outputs are listed, Analog1 before Relay.
    EXPECT_EQ(f.forced(), (std::vector{TestOutput::Analog1, TestOutput::Relay}));

    /* A hand-back that went out but was not acknowledged may not have reached the device. */
    f.sent({TestOutput::Analog1, true, 250});
    EXPECT_EQ(f.setting(TestOutput::Analog1), 200);
    // After the acknowledged hand-back only the relay remains forced.
    f.acknowledged({TestOutput::Analog1, true, 250});
    EXPECT_EQ(f.setting(TestOutput::Analog1), std::nullopt);
    EXPECT_EQ(f.forced(), std::vector{TestOutput::Relay});

    /* The acknowledgement of a forcing request whose sending was not seen still counts. */
    f.acknowledged({TestOutput::Analog2, false, 40});
    EXPECT_EQ(f.setting(TestOutput::Analog2), 40);
    f.sent({TestOutput::Analog2, false, 0});
    EXPECT_EQ(f.setting(TestOutput::Analog2), 0);

    // After `clear`, no output is forced, whatever sends or acknowledgements came before.
    f.clear();
    EXPECT_FALSE(f.any());
    EXPECT_TRUE(f.forced().empty());
}
