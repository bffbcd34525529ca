/*
 * Builds the short test and calibration payloads as a fixed 4-byte array plus a length of 2 or 4,
 * and works out from a payload or a whole request frame which output it forces or hands back.
 * outputEffect accepts exactly the 4-byte layouts built here, so any forcing or hand-back payload
 * from this file can be turned back into an OutputEffect. ForcedOutputs keeps the last forced
 * setting per output: it records a forcing when the request is sent, but forgets an output only
 * when a hand-back is acknowledged.
 */
#include "config/OutputTests.h"

#include <cmath>

#include "config/Rounding.h"
#include "protocol/Requests.h"

namespace config {

namespace {
// span() leaves out the two trailing zero bytes, so only kind and operation count.
TestPayload two(std::uint8_t operation) { return {{kTestKind, operation, 0, 0}, 2}; }

TestPayload four(std::uint8_t operation, std::uint8_t a, std::uint8_t b) { return {{kTestKind, operation, a, b}, 4}; }

TestPayload withValue16(std::uint8_t operation, std::int16_t value)
{
    // The cast keeps the two's-complement bits, low byte first: -5 becomes 0xFFFB and goes out as
    // FB, FF.
    const auto u = static_cast<std::uint16_t>(value);
    return four(operation, static_cast<std::uint8_t>(u & 0xFFu), static_cast<std::uint8_t>(u >> 8));
}
} // namespace

TestPayload analogOutputTest(std::uint8_t output, std::uint8_t level) { return four(kAnalogTest, output, level); }

std::optional<TestPayload> relayFrequencyTest(long long hertz)
{
    /* One byte on the wire, and 255 would be the "measured value" request: refuse rather than cut. */
    if (hertz < kRelayFrequencyMin || hertz > kRelayFrequencyMax)
        return std::nullopt;
    // After the range check the value fits one byte, so the cast cannot change it.
    return four(kRelayTest, kRelayOutput, static_cast<std::uint8_t>(hertz));
}

TestPayload relayMeasuredValue() { return four(kRelayTest, kRelayOutput, kRelayMeasuredValue); }

std::optional<std::int16_t> calibrationValue16(double value, double limit)
{
    // A value exactly at the limit is accepted; NaN and infinities are refused before the
    // multiplication. Example: 1.25 gives 12.5, which rounds to 12.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return static_cast<std::int16_t>(roundHalfEven(value * 10.0));
}

TestPayload readCellConstantCorrection() { return two(kReadCellCorrection); }
TestPayload readCableCompensation() { return two(kReadCableCompensation); }

std::optional<TestPayload> writeCellConstantCorrection(double percent)
{
    const auto v = calibrationValue16(percent, kCellCorrectionLimit);
    return v ? std::optional(withValue16(kWriteCellCorrection, *v)) : std::nullopt;
}

std::optional<TestPayload> writeCableCompensation(double ohm)
{
    const auto v = calibrationValue16(ohm, kCableCompensationLimit);
    return v ? std::optional(withValue16(kWriteCableCompensation, *v)) : std::nullopt;
}

std::optional<OutputEffect> outputEffect(std::span<const std::uint8_t> payload)
{
    // Two-byte calibration reads fail the size check, and four-byte calibration writes fail the
    // operation checks below.
    if (payload.size() != 4 || payload[0] != kTestKind)
        return std::nullopt;
    const std::uint8_t number = payload[2];
    const std::uint8_t value = payload[3];
    // Analog output numbers other than 1 and 2 give nothing; the raw level byte is kept as the
    // setting even for the 250 hand-back.
    if (payload[1] == kAnalogTest && (number == 1 || number == 2))
        return OutputEffect{number == 1 ? TestOutput::Analog1 : TestOutput::Analog2, value == kAnalogMeasuredValue, value};
    if (payload[1] == kRelayTest && number == kRelayOutput)
        return OutputEffect{TestOutput::Relay, value == kRelayMeasuredValue, value};
    return std::nullopt;
}

std::optional<OutputEffect> outputEffectOfFrame(std::span<const std::uint8_t, 64> frame)
{
    // A frame that does not parse as a request gives nothing.
    const auto parsed = protocol::parseRequestFrame(frame);
    const auto* request = std::get_if<protocol::ParsedFrame>(&parsed);
    return request ? outputEffect(request->payload.span()) : std::nullopt;
}

TestPayload measuredValueRequest(TestOutput output)
{
    switch (output) {
    case TestOutput::Analog1: return analogOutputTest(1, kAnalogMeasuredValue);
    case TestOutput::Analog2: return analogOutputTest(2, kAnalogMeasuredValue);
    case TestOutput::Relay: return relayMeasuredValue();
    }
    // Reached only for a TestOutput value outside the three enumerators.
    return relayMeasuredValue();
}

void ForcedOutputs::sent(const OutputEffect& effect)
{
    // A hand-back changes nothing when sent, so the output stays counted as forced until the
    // device acknowledges it.
    if (!effect.handsBack)
        m_setting[index(effect.output)] = effect.setting;
}

void ForcedOutputs::acknowledged(const OutputEffect& effect)
{
    // An acknowledged forcing also stores its setting, which covers a forcing whose sending was
    // not reported.
    if (effect.handsBack)
        m_setting[index(effect.output)].reset();
    else
        m_setting[index(effect.output)] = effect.setting;
}

bool ForcedOutputs::any() const
{
    for (const auto& s : m_setting)
        if (s)
            return true;
    return false;
}

std::vector<TestOutput> ForcedOutputs::forced() const
{
    std::vector<TestOutput> out;
    // Going through kTestOutputs fixes the order regardless of how the settings were made.
    for (TestOutput o : kTestOutputs)
        if (setting(o))
            out.push_back(o);
    return out;
}

} // namespace config
