/*
 * Checks the CRC-16/MODBUS routine against fixed values, including the checksums of three short
 * request bodies. It also checks that a block followed by its own checksum, low byte first, sums
 * to zero, and that the update call resumes a checksum over a split input.
 */
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "protocol/Crc16.h"

using protocol::crc16Modbus;

namespace {
// Copies the characters without any terminator, so "abc" becomes three bytes.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }
} // namespace

struct CrcCase {
    const char* name;
    std::vector<std::uint8_t> input;
    std::uint16_t crc;
};

class CrcTable : public ::testing::TestWithParam<CrcCase> {};

TEST_P(CrcTable, MatchesKnownValue) { EXPECT_EQ(crc16Modbus(GetParam().input), GetParam().crc); }

INSTANTIATE_TEST_SUITE_P(
    KnownValues, CrcTable,
    ::testing::Values(CrcCase{"Empty", {}, 0xFFFF}, CrcCase{"CheckValue", bytes("123456789"), 0x4B37},
                      CrcCase{"Abc", bytes("abc"), 0x5749},
                      CrcCase{"LiveValueRequest", {0x03, 0x02, 0x07, 'M'}, 0xA563},
                      CrcCase{"ReadRequest", {0x03, 0x02, 0x07, 'R'}, 0x6D22},
                      CrcCase{"ChecksumRequest", {0x03, 0x02, 0x07, 'C'}, 0x61E2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Crc16, RangeFollowedByItsChecksumLowByteFirstGivesZero)
{
    auto data = bytes("any configuration block");
    const auto crc = crc16Modbus(data);
    data.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    EXPECT_EQ(crc16Modbus(data), 0);
    std::swap(data[data.size() - 1], data[data.size() - 2]);
    EXPECT_NE(crc16Modbus(data), 0) << "swapped checksum bytes must not check";
}

TEST(Crc16, UpdateContinuesARunningChecksum)
{
    const auto all = bytes("123456789");
    const std::span<const std::uint8_t> s(all);
    EXPECT_EQ(protocol::crc16ModbusUpdate(crc16Modbus(s.first(4)), s.subspan(4)), 0x4B37);
}
