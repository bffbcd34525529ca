#pragma once
/// Output tests and calibration requests: the short "T" payloads that force an analog output to a
/// fixed current, pulse the relay at a fixed frequency, hand an output back to the measured value,
/// and read or write the cell-constant correction and the cable compensation.
///
/// Payloads are "T", an operation letter and its parameters; 16-bit values are little-endian.
/// Also here: which outputs this program has put into a test state, as plain values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "config/Items.h"

namespace config {

inline constexpr std::uint8_t kTestKind = 'T';
inline constexpr std::uint8_t kAnalogTest = 'A';
inline constexpr std::uint8_t kRelayTest = 'O';
inline constexpr std::uint8_t kReadCellCorrection = 'z';
inline constexpr std::uint8_t kWriteCellCorrection = 'Z';
inline constexpr std::uint8_t kReadCableCompensation = 'g';
inline constexpr std::uint8_t kWriteCableCompensation = 'K';

/// Analog levels in 0.1 mA: 0, 4, 10 and 20 mA; 250 hands the output back to the measured value.
inline constexpr std::array<std::uint8_t, 4> kAnalogLevels{0, 40, 100, 200};
inline constexpr std::uint8_t kAnalogMeasuredValue = 250;
/// The relay is output number 1 of the frequency test; 255 hands it back to the measured value.
inline constexpr std::uint8_t kRelayOutput = 1;
inline constexpr std::uint8_t kRelayMeasuredValue = 255;
/// Frequencies the relay test sends: one byte, without the 255 that means "measured value".
inline constexpr int kRelayFrequencyMin = 3;
inline constexpr int kRelayFrequencyMax = 254;
/* The limits of the two calibration values, kCellCorrectionLimit and kCableCompensationLimit, are
   those of their items (config/Items.h). */

/// One test or calibration payload: 2 or 4 bytes.
struct TestPayload {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t length = 0;
    std::span<const std::uint8_t> span() const { return std::span(bytes).first(length); }
    bool operator==(const TestPayload&) const = default;
};

/// "T","A", output (1 or 2), level in 0.1 mA (or 250 for the measured value).
TestPayload analogOutputTest(std::uint8_t output, std::uint8_t level);
/// "T","O",1, frequency in Hz; nothing for a frequency outside 3 .. 254 Hz.
std::optional<TestPayload> relayFrequencyTest(long long hertz);
/// "T","O",1,255: the relay follows the measured value again.
TestPayload relayMeasuredValue();

/// A displayed calibration value as the device integer: value x 10, rounded to the nearest integer
/// with halves to the even neighbour. Nothing for a value beyond +/- limit or not finite.
std::optional<std::int16_t> calibrationValue16(double value, double limit);

TestPayload readCellConstantCorrection();   ///< "T","z"
TestPayload readCableCompensation();        ///< "T","g"
/// "T","Z", value16 low, high; nothing beyond +/- 20.0 %.
std::optional<TestPayload> writeCellConstantCorrection(double percent);
/// "T","K", value16 low, high; nothing beyond +/- 100.0 Ohm.
std::optional<TestPayload> writeCableCompensation(double ohm);

/// The outputs a test request can force.
enum class TestOutput : std::uint8_t { Analog1 = 0, Analog2 = 1, Relay = 2 };
inline constexpr std::array<TestOutput, 3> kTestOutputs{TestOutput::Analog1, TestOutput::Analog2, TestOutput::Relay};

/// What a test request does to one output.
struct OutputEffect {
    TestOutput output;
    bool handsBack;      ///< the output follows the measured value again
    int setting;         ///< forced level in 0.1 mA, or relay frequency in Hz (unused when handing back)
    bool operator==(const OutputEffect&) const = default;
};

/// The effect of a test payload; nothing for any other payload (calibration, configuration, ...).
std::optional<OutputEffect> outputEffect(std::span<const std::uint8_t> payload);
/// The effect of the test payload inside a 64-byte request frame; nothing for any other frame.
std::optional<OutputEffect> outputEffectOfFrame(std::span<const std::uint8_t, 64> frame);

/// The request that hands an output back to the measured value.
TestPayload measuredValueRequest(TestOutput output);

/// Which outputs this program has put into a test state, and with which setting.
///
/// A forcing request counts as soon as it went out, since the device may act on it even when its
/// acknowledgement is lost; an output only counts as handed back once the device acknowledged it.
class ForcedOutputs {
public:
    /// A test request went out to the device.
    void sent(const OutputEffect& effect);
    /// The device acknowledged a test request.
    void acknowledged(const OutputEffect& effect);
    /// The program can no longer know the outputs (the device went away).
    void clear() { m_setting = {}; }

    /// The forced setting of an output, or nothing while it follows the measured value.
    std::optional<int> setting(TestOutput output) const { return m_setting[index(output)]; }
    bool any() const;
    /// The forced outputs, in the order analog 1, analog 2, relay.
    std::vector<TestOutput> forced() const;

private:
    static std::size_t index(TestOutput o) { return static_cast<std::size_t>(o); }
    std::array<std::optional<int>, 3> m_setting{};
};

} // namespace config
