// The configuration history's names, folders and order, on plain values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/History.h"
#include "support/CaseNames.h"

using config::HistoryDirection;
using config::HistoryName;
using config::HistoryTime;

namespace {

// One history file name. The time fields are year, month, day, hour, minute and second, and the
// serial counts files made in the same second.
struct NameCase {
    const char* name;
    HistoryTime time;
    HistoryDirection direction;
    int serial;
    const char* fileName;
};

class HistoryFileNames : public ::testing::TestWithParam<NameCase> {};

// Writing and parsing must agree: the expected text is produced, and parsing it yields the same
// time, direction and serial.
TEST_P(HistoryFileNames, AreWrittenAndReadBack)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(config::historyFileName(c.time, c.direction, c.serial), c.fileName);
    const auto parsed = config::parseHistoryFileName(c.fileName);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (HistoryName{c.time, c.direction, c.serial}));
}

// Serial 1 adds nothing to the name, and later serials add " (n)". Every time field is
// zero-padded, as in "03-04-59".
INSTANTIATE_TEST_SUITE_P(
    Names, HistoryFileNames,
    ::testing::Values(
        NameCase{"Read", {2026, 12, 15, 22, 40, 5}, HistoryDirection::Read, 1, "2026-12-15 22-40-05 gelesen.zav"},
        NameCase{"Written", {2027, 1, 2, 3, 4, 59}, HistoryDirection::Written, 1, "2027-01-02 03-04-59 geschrieben.zav"},
        NameCase{"SecondOfTheSameSecond", {2026, 12, 15, 22, 40, 5}, HistoryDirection::Read, 2,
                 "2026-12-15 22-40-05 gelesen (2).zav"},
        NameCase{"TwelfthOfTheSameSecond", {2026, 2, 28, 0, 0, 0}, HistoryDirection::Written, 12,
                 "2026-02-28 00-00-00 geschrieben (12).zav"},
        NameCase{"LeapDay", {2028, 2, 29, 23, 59, 59}, HistoryDirection::Read, 1, "2028-02-29 23-59-59 gelesen.zav"}),
    [](const auto& p) { return std::string(p.param.name); });

struct ForeignCase {
    const char* name;
    const char* fileName;
};

class ForeignFileNames : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFileNames, AreNoEntries) { EXPECT_FALSE(config::parseHistoryFileName(GetParam().fileName)); }

// Parsing rejects any name it would not write itself. That includes the serial texts "(1)" and
// "(02)", another word or extension, upper-case ".ZAV", impossible dates such as 2027-02-29 or
// hour 24, and colons in the time.
INSTANTIATE_TEST_SUITE_P(
    Names, ForeignFileNames,
    ::testing::Values(ForeignCase{"SavedByHand", "anlage 3.zav"},
                      ForeignCase{"OtherExtension", "2026-12-15 22-40-05 gelesen.ini"},
                      ForeignCase{"UpperCaseExtension", "2026-12-15 22-40-05 gelesen.ZAV"},
                      ForeignCase{"OtherWord", "2026-12-15 22-40-05 gespeichert.zav"},
                      ForeignCase{"NoWord", "2026-12-15 22-40-05 .zav"},
                      ForeignCase{"ImpossibleMonth", "2026-13-15 22-40-05 gelesen.zav"},
                      ForeignCase{"NoLeapDay", "2027-02-29 22-40-05 gelesen.zav"},
                      ForeignCase{"Hour24", "2026-12-15 24-00-00 gelesen.zav"},
                      ForeignCase{"SerialOne", "2026-12-15 22-40-05 gelesen (1).zav"},
                      ForeignCase{"SerialLeadingZero", "2026-12-15 22-40-05 gelesen (02).zav"},
                      ForeignCase{"SerialNoNumber", "2026-12-15 22-40-05 gelesen (x).zav"},
                      ForeignCase{"SomethingAfterTheWord", "2026-12-15 22-40-05 gelesen alt.zav"},
                      ForeignCase{"ColonsInTheTime", "2026-12-15 22:40:05 gelesen.zav"},
                      ForeignCase{"OnlyTheExtension", ".zav"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HistoryFolders, EveryDeviceTypeHasItsOwnFolderThatNamesItBack)
{
    std::vector<std::string> seen;
    for (const auto& type : config::kDeviceTypes) {
        const std::string folder(config::historyFolderName(type));
        // Folder names must hold none of the characters Windows forbids in file names, must be
        // unique, and must map back to the same element of kDeviceTypes, compared by address.
        EXPECT_EQ(folder.find_first_of("/\\:*?\"<>|"), std::string::npos) << folder;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), folder), 0) << folder;
        seen.push_back(folder);
        EXPECT_EQ(config::historyFolderType(folder), &type);
    }
    // A name containing a slash is not the folder of any type, and neither is the empty string.
    EXPECT_EQ(config::historyFolderType("TQ47 / TQRB58"), nullptr);
    EXPECT_EQ(config::historyFolderType(""), nullptr);
}

// Builds an entry whose path is the device code as text, so the sorted order can be read back as
// "code/serial".
config::HistoryEntry entry(int code, HistoryTime time, int serial, HistoryDirection d = HistoryDirection::Read)
{
    return {config::deviceByCode(code), {time, d, serial}, std::to_string(code)};
}

TEST(HistoryOrder, NewestFirstThenTheLaterSerialThenTheDeviceList)
{
    std::vector<config::HistoryEntry> entries{
        entry(9, {2026, 12, 15, 10, 0, 0}, 1),
        entry(1, {2026, 12, 16, 9, 0, 0}, 1),
        entry(9, {2026, 12, 15, 10, 0, 0}, 2, HistoryDirection::Written),
        entry(8, {2025, 1, 1, 0, 0, 0}, 1),
        entry(1, {2026, 12, 15, 10, 0, 0}, 1),
    };
    // Trace: the 16 December entry is newest. The three entries at 15 December 10:00 follow,
    // serial 2 first, then code 1 ahead of code 9. The 2025 entry is last.
    config::sortNewestFirst(entries);
    std::vector<std::string> order;
    for (const auto& e : entries)
        order.push_back(e.path + "/" + std::to_string(e.name.serial));
    EXPECT_EQ(order, (std::vector<std::string>{"1/1", "9/2", "1/1", "9/1", "8/1"}));
    // newestOfType returns a pointer into the given vector. Here it is the first entry of that
    // device after sorting, or null when the type has none.
    EXPECT_EQ(config::newestOfType(entries, *config::deviceByCode(9)), &entries[1]);
    EXPECT_EQ(config::newestOfType(entries, *config::deviceByCode(8)), &entries[4]);
    EXPECT_EQ(config::newestOfType(entries, *config::deviceByCode(3)), nullptr);
}

TEST(HistoryRepeats, OnlyTheSameBytesRepeat)
{
    // Repeats are byte-for-byte: the same text with LF line ends counts as different, and so does
    // an empty text.
    EXPECT_TRUE(config::repeatsNewest("[Prog]\r\nType=K\r\n", "[Prog]\r\nType=K\r\n"));
    EXPECT_FALSE(config::repeatsNewest("[Prog]\r\nType=K\r\n", "[Prog]\nType=K\n"));
    EXPECT_FALSE(config::repeatsNewest("", "[Prog]"));
}

TEST(HistoryTimes, ReadAsAPersonReadsThem)
{
    // The day comes first with dots, then the time with colons, each field zero-padded.
    EXPECT_EQ(config::historyTimeText({2026, 12, 5, 8, 4, 3}), "05.12.2026 08:04:03");
}

} // namespace
