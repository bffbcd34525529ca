/*
 * Checks the fixed-point conversion between displayed values and the device's 32-bit integers:
 * roundHalfEven on its own, toDeviceValue and fromDeviceValue on table rows, and a round trip over
 * every configured range. The rows fit raw = value × unitFactor × cell / 100, rounded half to even
 * and saturated to int32, with the cell multiplier ignored in the 1S header form. fromDeviceValue
 * undoes this without rounding. The round trip converts each range's full scale to find its end
 * integer, then requires every sampled integer up to it to come back unchanged.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "config/Conversion.h"
#include "config/Ranges.h"
#include "config/Rounding.h"

using config::HeaderForm;

namespace {

struct RoundCase {
    double in;
    long long out;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // Exact halves land on the even neighbour, and inputs a hair off a half go to the nearer
    // integer. The last row is 2^52 − 0.5. Doubles there are spaced 0.5 apart, so it is an exact
    // half and must give 4503599627370496.
    const RoundCase cases[] = {
        {0.5, 0},     {1.5, 2},       {2.5, 2},      {3.5, 4},         {-0.5, 0},
        {-1.5, -2},   {-2.5, -2},     {95.5, 96},    {96.5, 96},       {2.4999999, 2},
        {2.5000001, 3}, {-2.5000001, -3}, {7.0, 7},  {4503599627370495.5, 4503599627370496},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::roundHalfEven(c.in), c.out) << "input " << c.in;
}

TEST(RoundHalfEven, NonFiniteInputsDoNotOverflow)
{
    // NaN maps to 0, and magnitudes beyond long long clamp to its limits instead of overflowing.
    EXPECT_EQ(config::roundHalfEven(std::nan("")), 0);
    EXPECT_EQ(config::roundHalfEven(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(config::roundHalfEven(-1e300), std::numeric_limits<long long>::min());
}

struct ToDeviceCase {
    const char* name;
    double value;
    int unitFactor;
    HeaderForm form;
    int cell;
    std::int32_t raw;
};

TEST(ToDeviceValue, ExamplesOfTheRangesAndCellConstants)
{
    // Worked rows: 20 × 1000 × 10 / 100 = 2000. 250 × 1 / 100 = 2.5 gives 2 and 350 / 100 = 3.5
    // gives 4, the even neighbours. 1e9 × 1e6 is far beyond int32 and saturates.
    const ToDeviceCase cases[] = {
        {"20 uS, 100uS, ZK 1", 20.0, 1000, HeaderForm::Standard, 1, 200},
        {"20 uS, 100uS, ZK 0.1", 20.0, 1000, HeaderForm::Standard, 10, 2000},
        {"20 uS, 100uS, ZK 0.01", 20.0, 1000, HeaderForm::Standard, 100, 20000},
        {"150 mS, 200mS", 150.0, 1000000, HeaderForm::Standard, 1, 1500000},
        {"1000 mS, 1S form", 1000.0, 1000000, HeaderForm::OneS, 1, 10000000},
        {"1S form ignores the cell multiplier", 1000.0, 1000000, HeaderForm::OneS, 100, 10000000},
        {"250 nS, ZK 0.01", 250.0, 1, HeaderForm::Standard, 100, 250},
        {"LED 95.5 uS is not rounded first", 95.5, 1000, HeaderForm::Standard, 1, 955},
        {"end value of 10mS", 10.0, 1000000, HeaderForm::Standard, 1, 100000},
        {"half rounds down to even", 250.0, 1, HeaderForm::Standard, 1, 2},
        {"half rounds up to even", 350.0, 1, HeaderForm::Standard, 1, 4},
        {"half of zero", 50.0, 1, HeaderForm::Standard, 1, 0},
        {"negative half", -250.0, 1, HeaderForm::Standard, 1, -2},
        {"0.25 uS is a half", 0.25, 1000, HeaderForm::Standard, 1, 2},
        {"beyond int32 saturates", 1e9, 1000000, HeaderForm::Standard, 100, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::toDeviceValue(c.value, c.unitFactor, c.form, c.cell), c.raw) << c.name;
}

struct FromDeviceCase {
    const char* name;
    std::int32_t raw;
    int unitFactor;
    HeaderForm form;
    int cell;
    double value;
};

TEST(FromDeviceValue, ExamplesOfTheRangesAndCellConstants)
{
    // Inverse rows: 20000 × 100 / (1000 × 100) = 20. The int32 maximum times 100 must be computed
    // without 32-bit overflow. 955 at factor 1000 and cell 10 gives 9.55, unrounded.
    const FromDeviceCase cases[] = {
        {"250 at 500nS, ZK 0.01", 250, 1, HeaderForm::Standard, 100, 250.0},
        {"200 at 100uS, ZK 1", 200, 1000, HeaderForm::Standard, 1, 20.0},
        {"20000 at 100uS, ZK 0.01", 20000, 1000, HeaderForm::Standard, 100, 20.0},
        {"1S form ignores the cell multiplier", 10000000, 1000000, HeaderForm::OneS, 10, 1000.0},
        {"negative", -200, 1000, HeaderForm::Standard, 1, -20.0},
        {"raw * 1000 does not overflow", std::numeric_limits<std::int32_t>::max(), 1, HeaderForm::Standard, 1,
         214748364700.0},
        {"unrounded", 955, 1000, HeaderForm::Standard, 10, 9.55},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(config::fromDeviceValue(c.raw, c.unitFactor, c.form, c.cell), c.value) << c.name;
}

/// Device integers of a range: small values, a sweep, and the end value.
std::vector<std::int32_t> sampleRaws(std::int32_t end)
{
    // Small values and the two top integers cover both ends of the range, where off-by-one and
    // rounding slips show first.
    std::vector<std::int32_t> raws{0, 1, 2, 3, 5, 7, 9, 10, 11, 99, 101, 955, end - 1, end};
    // The 64-bit product keeps end × i from overflowing int32 when end is in the millions, e.g.
    // 10,000,000 × 499.
    for (int i = 1; i < 500; ++i)
        raws.push_back(static_cast<std::int32_t>(static_cast<long long>(end) * i / 500));
    return raws;
}

void expectRoundTrip(HeaderForm form, const config::MeasuringRange& range, int cell)
{
    const std::int32_t end = config::toDeviceValue(range.fullScale, range.unitFactor, form, cell);
    for (const std::int32_t raw : sampleRaws(end)) {
        const double shown = config::fromDeviceValue(raw, range.unitFactor, form, cell);
        // ASSERT returns from this helper on the first mismatch, so each range and cell reports at
        // most one integer while the outer loops go on.
        ASSERT_EQ(config::toDeviceValue(shown, range.unitFactor, form, cell), raw)
            << std::string(range.listText) << " cell x" << cell << " raw " << raw;
    }
}

TEST(Conversion, DeviceValuesSurviveARoundTripInEveryRange)
{
    for (const auto& range : config::kStandardRanges)
        for (const int cell : {1, 10, 100})
            expectRoundTrip(HeaderForm::Standard, range, cell);
    // Only cell 1 for the 1S ranges, since that form ignores the multiplier.
    for (const auto& range : config::kOneSRanges)
        expectRoundTrip(HeaderForm::OneS, range, 1);
}

} // namespace
