// The live trend as CSV: both styles as a small fixture, the edge cases of its fields, and 1,000 rows
// read back by Python's csv module.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "report/TrendCsv.h"

namespace {

using report::CsvStyle;
using report::TrendSample;

constexpr std::int64_t kStart = 1767323045000;   // 2026-01-02T03:04:05.000Z

TEST(TrendCsv, TimeStampsAreIso8601InUtcWithMilliseconds)
{
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // The third case subtracts 11045000 ms (03:04:05) from kStart and adds a day less 1 ms, which
    // lands on the last millisecond of the same day. The value -1 must step back into the previous
    // day with .999 rather than print a negative fraction.
    for (const Case& c : {Case{0, "1970-01-01T00:00:00.000Z"}, Case{kStart, "2026-01-02T03:04:05.000Z"},
                          Case{kStart + 86399999 - 11045000, "2026-01-02T23:59:59.999Z"},
                          Case{951782400123, "2000-02-29T00:00:00.123Z"}, Case{-1, "1969-12-31T23:59:59.999Z"}})
        EXPECT_EQ(report::isoTimestamp(c.ms), c.text) << c.ms;
}

TEST(TrendCsv, BothStylesAsAFixture)
{
    // German style uses ';' and a decimal comma, with three decimals when no precision is passed.
    // International style uses ',' and '.' with the given precision, here 1, so 21.25 prints as
    // 21.2 and 0.001 as 0.0. Every row, the last included, ends in CRLF.
    const std::vector<TrendSample> samples{{kStart, 1234.5, 21.25}, {kStart + 1500, 0.001, -3.5}};
    EXPECT_EQ(report::trendCsv(samples, "µS/cm", CsvStyle::German),
              "Zeit;Leitfähigkeit [µS/cm];Temperatur [°C]\r\n"
              "2026-01-02T03:04:05.000Z;1234,500;21,250\r\n"
              "2026-01-02T03:04:06.500Z;0,001;-3,500\r\n");
    EXPECT_EQ(report::trendCsv(samples, "mS/cm", CsvStyle::International, 1),
              "Zeit,Leitfähigkeit [mS/cm],Temperatur [°C]\r\n"
              "2026-01-02T03:04:05.000Z,1234.5,21.2\r\n"
              "2026-01-02T03:04:06.500Z,0.0,-3.5\r\n");
}

TEST(TrendCsv, AnEmptyTrendIsTheHeaderAloneAndOddFieldsStayReadable)
{
    EXPECT_EQ(report::trendCsv({}, "S/m", CsvStyle::International), "Zeit,Leitfähigkeit [S/m],Temperatur [°C]\r\n");
    /* A unit holding the separator or a quote is quoted; a value that is no number leaves its cell empty. */
    const std::vector<TrendSample> odd{{kStart, std::numeric_limits<double>::quiet_NaN(), 1e300}};
    // This uses 0 decimals. The quoted header field has its inner quotes doubled, and the 26
    // characters checked on row two are the 24-character timestamp followed by two separators.
    const std::string csv = report::trendCsv(odd, "a;\"b\"", CsvStyle::German, 0);
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "Zeit;\"Leitfähigkeit [a;\"\"b\"\"]\";Temperatur [°C]");
    EXPECT_EQ(csv.substr(csv.find('\n') + 1, 26), "2026-01-02T03:04:05.000Z;;");
    EXPECT_EQ(csv.substr(csv.size() - 3), "0\r\n");
}

TEST(TrendCsv, AThousandRowsReadBackByPythonsCsvModule)
{
    // The test is skipped, not failed, when python3 or its csv module is missing.
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3";
    std::vector<TrendSample> samples;
    for (int i = 0; i < 1000; ++i)
        samples.push_back({kStart + i * 1000LL, i * 1.25, 20 + i / 100.0});
    const auto dir = std::filesystem::temp_directory_path();
    for (const auto& [style, name] : {std::pair{CsvStyle::German, "german"}, std::pair{CsvStyle::International, "international"}}) {
        // The process id keeps parallel runs from sharing a file, and binary mode writes the CRLF
        // line ends unchanged.
        const auto file = dir / ("trend_" + std::string(name) + "_" + std::to_string(::getpid()) + ".csv");
        std::ofstream(file, std::ios::binary) << report::trendCsv(samples, "µS/cm", style);
        // The script gets the file, the style name and the expected row count, and a zero exit
        // status counts as success.
        const std::string command = "python3 " KONFIG_TEST_DATA "/../scripts/read_trend_csv.py '" + file.string() + "' "
                                    + name + " 1000";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        std::filesystem::remove(file);
    }
}

} // namespace
