/*
 * Pins down the request and reply frame layouts byte for byte. A request frame is built from a
 * device code and a payload and must match a fixed report. Its checksum covers the constants, the
 * length byte and the payload, but not the code. Payloads of zero bytes or more than 55 bytes are
 * refused. Replies are checked for a consistent length first and only then for the checksum, which
 * starts at offset four, and the little-endian field helpers are tested at the end.
 */
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "protocol/Crc16.h"
#include "protocol/Frame.h"
#include "protocol/LittleEndian.h"

using namespace protocol;

namespace {
// Zero-filled report with the given head at its start, so comparing whole reports also proves that
// every byte after the head is zero.
HidReport expectedReport(std::vector<std::uint8_t> head)
{
    HidReport r{};
    std::copy(head.begin(), head.end(), r.begin());
    return r;
}

// Reply with only byte 1 and the length byte at offset 6 set, so a case that passes the length
// check is expected to fail on its checksum.
HidReport replyWith(std::uint8_t b1, std::uint8_t L)
{
    HidReport r{};
    r[1] = b1;
    r[6] = L;
    return r;
}
} // namespace

struct RequestCase {
    const char* name;
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    std::vector<std::uint8_t> head;
};

class RequestFrames : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestFrames, AreBuiltByteForByte)
{
    const auto& c = GetParam();
    const auto f = buildRequestFrame(c.code, c.payload);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->report, expectedReport(c.head));
}

// Read as: 0x42, byte 1 = payload length + 7, device code, 0x03 0x02, payload length + 6, payload,
// then the checksum low byte first; 0x63 0xA5 is the 0xA563 from the checksum tests.
INSTANTIATE_TEST_SUITE_P(
    Worked, RequestFrames,
    ::testing::Values(
        RequestCase{"LiveValues", 1, {'M'}, {0x42, 0x08, 0x01, 0x03, 0x02, 0x07, 0x4D, 0x63, 0xA5}},
        RequestCase{"ReadConfig", 1, {'R'}, {0x42, 0x08, 0x01, 0x03, 0x02, 0x07, 0x52, 0x22, 0x6D}},
        RequestCase{"ChecksumStatus", 1, {'C'}, {0x42, 0x08, 0x01, 0x03, 0x02, 0x07, 0x43, 0xE2, 0x61}},
        // The device code is not covered: code 9 carries the same checksum.
        RequestCase{"LiveValuesCode9", 9, {'M'}, {0x42, 0x08, 0x09, 0x03, 0x02, 0x07, 0x4D, 0x63, 0xA5}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RequestFrame, TwoBytePayloadChecksumCoversConstantsLengthAndPayload)
{
    const auto f = buildRequestFrame(3, std::vector<std::uint8_t>{'T', 'z'});
    ASSERT_TRUE(f);
    const std::vector<std::uint8_t> covered{0x03, 0x02, 0x08, 'T', 'z'};
    EXPECT_EQ(f->crc, crc16Modbus(covered));
    EXPECT_EQ(f->report[8], f->crc & 0xFF);
    EXPECT_EQ(f->report[9], f->crc >> 8);
}

// With 55 bytes, byte 1 is 55 + 7 = 62 and the checksum sits at offsets 61 and 62. The 60 bytes
// from offset 3 through 62 therefore check to zero, and offset 63 stays empty.
TEST(RequestFrame, FiftyFiveBytesFitAndEndAtOffset62)
{
    const auto f = buildRequestFrame(1, std::vector<std::uint8_t>(55, 0xAA));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->report[1], 62);
    EXPECT_EQ(f->report[63], 0);
    EXPECT_EQ(crc16Modbus(std::span<const std::uint8_t>(f->report).subspan(3, 60)), 0);
}

TEST(RequestFrame, RefusesEmptyAndOverlongPayloads)
{
    // Covers zero, one past the limit and far past it; the error text must name the refused
    // length.
    for (std::size_t n : {std::size_t{0}, std::size_t{56}, std::size_t{200}}) {
        std::string error;
        EXPECT_FALSE(buildRequestFrame(1, std::vector<std::uint8_t>(n, 1), &error)) << n;
        EXPECT_NE(error.find(std::to_string(n)), std::string::npos) << error;
    }
}

struct LengthCase {
    const char* name;
    std::uint8_t byte1;
    std::uint8_t L;
    ReplyStatus status;
};

class ReplyLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ReplyLengths, AreCheckedBeforeTheChecksum)
{
    const auto& c = GetParam();
    EXPECT_EQ(checkReply(replyWith(c.byte1, c.L)).status, c.status);
}

// Byte 1 must equal L + 1 and L may be at most 60. With L = 61 the checksum would sit at offsets
// 63 and 64, past the end of the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyLengths,
    ::testing::Values(LengthCase{"NineAndEightPassesLengthCheck", 9, 8, ReplyStatus::ChecksumError},
                      LengthCase{"NineAndNineFails", 9, 9, ReplyStatus::LengthMismatch},
                      LengthCase{"LZeroIsAChecksumError", 1, 0, ReplyStatus::ChecksumError},
                      LengthCase{"L60StaysInside", 61, 60, ReplyStatus::ChecksumError},
                      LengthCase{"L61WouldReadPastTheReport", 62, 61, ReplyStatus::LengthMismatch},
                      LengthCase{"L255", 0, 255, ReplyStatus::LengthMismatch}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Reply, BuiltReplyChecksAndCarriesExpectedAndReceived)
{
    const std::vector<std::uint8_t> payload{'O', 'K'};
    const auto r = buildReplyFrame(9, payload);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[1], (*r)[6] + 1);
    EXPECT_EQ((*r)[3], 9);
    const auto c = checkReply(*r);
    EXPECT_EQ(c.status, ReplyStatus::Ok);
    EXPECT_EQ(c.expected, c.received);
}

TEST(Reply, WrongOrSwappedChecksumFails)
{
    auto r = *buildReplyFrame(1, std::vector<std::uint8_t>{'M', 1, 2, 3});
    // The checksum sits at L + 2 and L + 3, so swapping those bytes changes the value read while
    // the computed value stays the same.
    const int L = r[6];
    std::swap(r[L + 2], r[L + 3]);
    const auto c = checkReply(r);
    EXPECT_EQ(c.status, ReplyStatus::ChecksumError);
    EXPECT_EQ(c.received, static_cast<std::uint16_t>(r[L + 2] | r[L + 3] << 8));
    EXPECT_NE(c.expected, c.received);
}

TEST(Reply, ChecksumStartsAtOffsetFourNotThree)
{
    auto r = *buildReplyFrame(1, std::vector<std::uint8_t>{'M'});
    r[3] = 7; // the device code is not covered
    // Byte 0 is outside the checksum too; the flip at offset 4 below shows where coverage begins.
    r[0] = 0xEE;
    EXPECT_EQ(checkReply(r).status, ReplyStatus::Ok);
    r[4] ^= 1;
    EXPECT_EQ(checkReply(r).status, ReplyStatus::ChecksumError);
}

TEST(LittleEndian, ReadsAndWritesLowByteFirst)
{
    std::array<std::uint8_t, 8> b{0xAA, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xBB};
    EXPECT_EQ(protocol::le16(b, 1), 0x1234);
    EXPECT_EQ(protocol::le32(b, 3), 0x12345678u);
    /* A negative device value is its two's complement. */
    protocol::putLe32(b, 2, static_cast<std::uint32_t>(std::int32_t{-2}));
    // Writing -2 at offset 2 gives FE FF FF FF and leaves the neighbouring 0x34 and 0xBB
    // untouched.
    EXPECT_EQ(b, (std::array<std::uint8_t, 8>{0xAA, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0x12, 0xBB}));
    EXPECT_EQ(static_cast<std::int32_t>(protocol::le32(b, 2)), -2);
    protocol::putLe16(b, 6, 0xCDEF);
    EXPECT_EQ(b[6], 0xEF);
    EXPECT_EQ(b[7], 0xCD);
    static_assert(protocol::le16(std::array<std::uint8_t, 2>{0x01, 0x02}, 0) == 0x0201);
}
