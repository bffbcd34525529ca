/*
 * Checks the decoding of a live-value reply and a checksum-status reply. liveReport fills each
 * field at its fixed offset with little-endian bytes. The parameterised cases tie each range byte,
 * together with the 1000 mS flag, to a factor, a display suffix and a known flag.
 */
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include "protocol/Frame.h"
#include "protocol/LiveValues.h"

using namespace protocol;

namespace {
HidReport liveReport(std::uint8_t rangeByte)
{
    HidReport r{};
    r[7] = 'M';
    r[11] = rangeByte;
    r[12] = 0x2A;
    r[13] = 0x39; r[14] = 0x30; // R = 12345
    r[17] = 0xEA; r[18] = 0x00; // T = 234 (23.4 degC)
    r[19] = 0xDC; r[20] = 0x05; // U = 1500
    // The byte at offset 26 stays zero, so K reads as 0x0012D687.
    r[23] = 0x87; r[24] = 0xD6; r[25] = 0x12; // K = 1234567
    r[28] = 9;
    r[29] = 0xEF; r[30] = 0xCD; r[31] = 0xAB; r[32] = 0x00;
    r[33] = 0x67; r[34] = 0x12;
    return r;
}
} // namespace

struct RangeCase {
    std::uint8_t rangeByte;
    bool is1000mS;
    int factor;
    const char* suffix;
    bool known;
};

class RangeCodes : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeCodes, GiveFactorAndSuffix)
{
    const auto& c = GetParam();
    const LiveValues v = decodeLiveValues(liveReport(c.rangeByte), c.is1000mS);
    EXPECT_EQ(v.rangeFactor, c.factor);
    EXPECT_EQ(v.zkSuffix, c.suffix);
    EXPECT_EQ(v.rangeKnown, c.known);
    // The compensated value is K / 1000 / factor: 1234567 gives 1234.567 at factor 1 and 12.34567
    // at factor 100.
    EXPECT_DOUBLE_EQ(v.compensatedMicro(), 1234.567 / c.factor);
}

// Byte 0xFE decodes like 2. With the 1000 mS flag set, every tested byte, even the unknown 3,
// gives factor 1.
INSTANTIATE_TEST_SUITE_P(Table, RangeCodes,
                         ::testing::Values(RangeCase{0, false, 1, ": 1", true}, RangeCase{1, false, 10, ": 01", true},
                                           RangeCase{2, false, 100, ": 001", true},
                                           RangeCase{3, false, 1, ": ?", false},
                                           RangeCase{0xFE, false, 100, ": 001", true},
                                           RangeCase{2, true, 1, ": 1", true}, RangeCase{3, true, 1, ": 1", true}));

TEST(LiveValues, FieldsAreLittleEndianAtTheirOffsets)
{
    const LiveValues v = decodeLiveValues(liveReport(0), false);
    EXPECT_EQ(v.byte12, 0x2A);
    EXPECT_EQ(v.resistance, 12345U);
    EXPECT_DOUBLE_EQ(v.temperature(), 23.4);
    EXPECT_EQ(v.uncompensated, 1500U);
    EXPECT_EQ(v.compensated, 1234567U);
    EXPECT_EQ(v.internalShunt, 9);
    EXPECT_EQ(v.raw, 0x00ABCDEFU);
    EXPECT_EQ(v.receivedOkCount, 0x1267);
    // ohm divides R = 12345 by 10, or by 1000 when passed true.
    EXPECT_DOUBLE_EQ(v.ohm(false), 1234.5);
    EXPECT_DOUBLE_EQ(v.ohm(true), 12.345);
}

TEST(LiveValues, RangeOneWithKOf1234567)
{
    const LiveValues v = decodeLiveValues(liveReport(1), false);
    // Range 1 scales by 10: K / 10 gives 123456.7, and ohm becomes 1234.5 × 10.
    EXPECT_DOUBLE_EQ(v.liveConductivity(), 123456.7);
    EXPECT_DOUBLE_EQ(v.ohm(false), 12345.0);
}

TEST(ChecksumStatus, SixValuesFromOffsetTen)
{
    HidReport r{};
    // Bytes 1 to 12 are placed from offset 10, so value 0 reads 0x0201 and value 5 reads bytes 11
    // and 12 as 0x0C0B.
    for (std::size_t i = 0; i < 12; ++i)
        r[10 + i] = static_cast<std::uint8_t>(i + 1);
    const auto c = decodeChecksumStatus(r);
    EXPECT_EQ(c[0], 0x0201);
    EXPECT_EQ(c[5], 0x0C0B);
}
