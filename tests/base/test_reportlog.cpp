#include <string>
#include <vector>

#include <QLocale>
#include <gtest/gtest.h>

#include "base/NumberFormat.h"
#include "base/ReportLog.h"
#include "config/LogText.h"

namespace lt = config::logtext;

namespace {

std::vector<std::string> linesOf(const MemoFormat& format, std::span<const std::uint8_t> record)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < format.lineCount(record); ++i)
        lines.push_back(format.line(record, i));
    return lines;
}

protocol::HidReport liveReport(std::uint8_t code, std::uint8_t range, std::uint16_t tenths)
{
    protocol::HidReport r{};
    const std::uint8_t head[] = {0x42, 0x22, 0x00, code, 0x03, 0x02, 0x21, 0x4D};
    std::copy(std::begin(head), std::end(head), r.begin());
    r[11] = range;
    r[13] = 0x39;
    r[17] = static_cast<std::uint8_t>(tenths);
    r[18] = static_cast<std::uint8_t>(tenths >> 8);
    r[23] = 0x10;
    r[29] = 0xEF;
    r[30] = 0xCD;
    r[31] = 0xAB;
    return r;
}

} // namespace

/* The log's temperature is the program's general number format of the tenths, for every value a reply
   can carry. */
TEST(ReportLog, TemperatureTextIsTheProgramsNumberFormat)
{
    installProgramNumberFormat();
    for (int tenths = 0; tenths <= 0xFFFF; ++tenths)
        ASSERT_EQ(lt::temperature(static_cast<std::uint16_t>(tenths)), formatGeneral(tenths / 10.0).toStdString())
            << tenths;
}

/* The memos keep bytes and make their lines from the log texts: the same lines, also from the kept bytes
   without the trailing zeros. */
TEST(ReportLog, MemoRecordsShowTheLogTexts)
{
    for (const protocol::HidReport& r : {liveReport(1, 0, 234), liveReport(1, 3, 5), liveReport(7, 2, 250)}) {
        const auto kept = reportlog::keptBytes(r);
        EXPECT_EQ(linesOf(reportlog::liveReply(QStringLiteral("ZK")), kept), lt::liveReply(r, "ZK"));
        EXPECT_EQ(linesOf(reportlog::receivedReport(), kept), lt::receivedReport(r));
        EXPECT_EQ(linesOf(reportlog::sentReport(), kept), lt::sentReport(r));
        EXPECT_EQ(linesOf(reportlog::rawValue(), std::span<const std::uint8_t>(r).subspan(29, 4)),
                  std::vector<std::string>{"Raw: 00ABCDEF"});
    }
    const std::uint8_t crc[] = {0x1F, 0x0A};
    EXPECT_EQ(linesOf(reportlog::crcSent(), crc), std::vector<std::string>{"CRC Send: 0A1F"});
    EXPECT_EQ(reportlog::crcSent().widestLine(), std::string("CRC Send: 0A1F").size());
    EXPECT_EQ(reportlog::rawValue().widestLine(), std::string("Raw: 00ABCDEF").size());
}
