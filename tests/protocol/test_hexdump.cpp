/*
 * Tests hexDumpLines, which prints eight bytes per line. Each byte appears as a space and two
 * upper-case hex digits, followed by " : " and a text column in which non-printable bytes show as
 * dots. A short last line is padded to full width.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/HexDump.h"

using protocol::hexDumpLines;

TEST(HexDump, EmptyInputGivesNoLine) { EXPECT_TRUE(hexDumpLines({}).empty()); }

TEST(HexDump, LiveValueRequestFirstLine)
{
    const std::vector<std::uint8_t> frame{0x42, 0x08, 0x01, 0x03, 0x02, 0x07, 0x4D, 0x63, 0xA5};
    const auto lines = hexDumpLines(frame);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], " 42 08 01 03 02 07 4D 63 : B.....Mc");
}

TEST(HexDump, NineBytesGiveASecondLineWithPadding)
{
    std::vector<std::uint8_t> data(9, 'x');
    data[8] = 'Z';
    const auto lines = hexDumpLines(data);
    ASSERT_EQ(lines.size(), 2U);
    // Seven columns are missing: 7 × 3 = 21 spaces in the hex part and 7 spaces in the text part.
    EXPECT_EQ(lines[1], " 5A" + std::string(21, ' ') + " : " + "Z" + std::string(7, ' '));
}

TEST(HexDump, NonPrintableBytesShowAsDots)
{
    const std::vector<std::uint8_t> data{0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x00, 'a'};
    const auto lines = hexDumpLines(data);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], " 1F 20 7E 7F 80 FF 00 61 : . ~....a");
}

TEST(HexDump, SixtyFourBytesGiveEightLinesOfEqualLength)
{
    const auto lines = hexDumpLines(std::vector<std::uint8_t>(64, 0));
    ASSERT_EQ(lines.size(), 8U);
    for (const auto& l : lines)
        EXPECT_EQ(l.size(), 8U * 3 + 3 + 8);
}

TEST(HexDump, HexHelpersUseUpperCaseDigits)
{
    EXPECT_EQ(protocol::hex4(0x0a1f), "0A1F");
    EXPECT_EQ(protocol::hex2(0xab), "AB");
}
