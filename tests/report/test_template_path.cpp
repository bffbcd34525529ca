/*
 * Checks how a report template is picked for a device code and language. chooseTemplate builds a
 * family file name from familyPrefix and the language, asks the given existence callback about it,
 * and falls back to reports/default.lrf. It returns the choice together with log lines that record
 * the search. An overload that takes a user folder searches that folder first, name by name.
 * languageCode, deviceReportName and userTemplatePath are checked as plain mappings from their
 * inputs.
 */
#include <gtest/gtest.h>

#include <set>

#include "report/TemplatePath.h"
#include "support/CaseNames.h"

namespace {
struct PathCase {
    const char* name;
    int code;
    const char* language;
    bool familyTemplatePresent;
    const char* path;       ///< below the program folder "/opt/konfig/"
};

class TemplatePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(TemplatePath, NamesTheFamilyTemplateOrTheDefaultWithFourLogLines)
{
    const PathCase& c = GetParam();
    const std::string folder = "/opt/konfig/";
    std::vector<std::string> asked;
    // The callback records each path it is asked about and answers with the case's flag, so the
    // test sees both the decision and what was probed.
    const auto choice = report::chooseTemplate(c.code, c.language, folder, [&](const std::string& p) {
        asked.push_back(p);
        return c.familyTemplatePresent;
    });
    // For example, code 1 with "de" gives /opt/konfig/reports/krt_lf_led_de.lrf. An unknown code
    // has the prefix "error" with no underscore, so code 0 gives reports/errorde.lrf.
    const std::string family = folder + "reports/" + std::string(report::familyPrefix(c.code)) + c.language + ".lrf";
    EXPECT_EQ(choice.path, folder + c.path);
    ASSERT_EQ(choice.logLines.size(), 4u);
    EXPECT_EQ(choice.logLines[0], std::string("SP:") + c.language);
    EXPECT_EQ(choice.logLines[1], "DIR:/opt/konfig/reports/");
    // The All: line names the family file whether or not it was found, while the Alles: line names
    // the path that was chosen.
    EXPECT_EQ(choice.logLines[2], "All:" + family);
    EXPECT_EQ(choice.logLines[3], "Alles:" + folder + c.path);
    /* Only the family's file is looked for; default.lrf is left to the loader. */
    EXPECT_EQ(asked, std::vector<std::string>{family});
}

// Case names become gtest parameter names, so they must be unique and made only of letters, digits
// or underscores. Codes 7 and 8 share a family, as do 9 and 10, and code 11 uses tq_lf_led_.
INSTANTIATE_TEST_SUITE_P(
    Codes, TemplatePath,
    ::testing::Values(PathCase{"KrtLedDe", 1, "de", true, "reports/krt_lf_led_de.lrf"},
                      PathCase{"KrtLedEnMissing", 1, "en", false, "reports/default.lrf"},
                      PathCase{"OptoDe", 3, "de", true, "reports/krt_lf_opto_de.lrf"},
                      PathCase{"Analog1000mSEn", 7, "en", true, "reports/krt_lf_2i_en.lrf"},
                      PathCase{"AnalogDe", 8, "de", true, "reports/krt_lf_2i_de.lrf"},
                      PathCase{"AnalogDeMissing", 8, "de", false, "reports/default.lrf"},
                      PathCase{"Tq47En", 9, "en", true, "reports/tq_lf_2i_en.lrf"},
                      PathCase{"Tq471000mSDe", 10, "de", true, "reports/tq_lf_2i_de.lrf"},
                      PathCase{"KrtLed1000mSUsesTqLed", 11, "de", true, "reports/tq_lf_led_de.lrf"},
                      PathCase{"KrtLed1000mSEnMissing", 11, "en", false, "reports/default.lrf"},
                      PathCase{"OtherCodeError", 0, "de", true, "reports/errorde.lrf"},
                      PathCase{"OtherCodeMissing", 2, "de", false, "reports/default.lrf"}),
    [](const auto& p) { return std::string(p.param.name); });

// Negative codes, the gaps between known codes and codes above 11 all get the bare "error" prefix;
// streaming the code names the value that failed.
TEST(TemplatePath, FamilyPrefixesOfAllCodes)
{
    EXPECT_EQ(report::familyPrefix(1), "krt_lf_led_");
    EXPECT_EQ(report::familyPrefix(3), "krt_lf_opto_");
    EXPECT_EQ(report::familyPrefix(7), "krt_lf_2i_");
    EXPECT_EQ(report::familyPrefix(8), "krt_lf_2i_");
    EXPECT_EQ(report::familyPrefix(9), "tq_lf_2i_");
    EXPECT_EQ(report::familyPrefix(10), "tq_lf_2i_");
    EXPECT_EQ(report::familyPrefix(11), "tq_lf_led_");
    for (int other : {-1, 0, 2, 4, 5, 6, 12, 255})
        EXPECT_EQ(report::familyPrefix(other), "error") << other;
}

// selected is the chosen list entry, or nullopt when none is chosen; count is the number of
// entries.
struct LanguageCase {
    const char* name;
    int count;
    std::optional<std::string> selected;
    const char* code;
};

class LanguageCode : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageCode, FromTheSelectedEntry)
{
    EXPECT_EQ(report::languageCode(GetParam().count, GetParam().selected), GetParam().code);
}

// An empty list or no selection yields "de". Otherwise the cases expect the entry's first two
// characters, lowercased and counted as characters rather than bytes, so "ßx" stays whole and "x"
// yields itself.
INSTANTIATE_TEST_SUITE_P(
    Entries, LanguageCode,
    ::testing::Values(LanguageCase{"EmptyList", 0, std::nullopt, "de"},
                      LanguageCase{"German", 2, "de - German", "de"},
                      LanguageCase{"English", 2, "en - English", "en"},
                      LanguageCase{"UpperCase", 1, "EN - English", "en"},
                      LanguageCase{"NoneSelected", 2, std::nullopt, "de"},
                      LanguageCase{"OneCharacter", 1, "x", "x"},
                      LanguageCase{"NonAsciiCountsCharacters", 1, "ßx - ?", "ßx"}),
    [](const auto& p) { return std::string(p.param.name); });

// Codes 0 and 2, which have no template family, give an empty name.
TEST(DeviceReportName, ByCode)
{
    const std::pair<int, const char*> names[] = {{1, "KRT-LED"},       {3, "KRT-2x Optorelais"},
                                                 {7, "KRT-2x Analog 1000mS"}, {8, "KRT-2x Analog"},
                                                 {9, "TQ47"},          {10, "TQ47 1000mS"},
                                                 {11, "KRT-LED 1000mS"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(report::deviceReportName(code), name) << code;
    EXPECT_EQ(report::deviceReportName(0), "");
    EXPECT_EQ(report::deviceReportName(2), "");
}
} // namespace

/* The user's own templates come first, name by name: the family's file, then default.lrf. */
struct UserCase {
    // present holds the full paths that the fake check reports as existing; chosen is the expected
    // full path.
    const char* name;
    std::set<std::string> present;   ///< files that exist
    const char* chosen;
};

class UserTemplatePath : public ::testing::TestWithParam<UserCase> {};

TEST_P(UserTemplatePath, UserFolderFirstWithAFifthLogLine)
{
    const UserCase& c = GetParam();
    // Code 8 with "de" makes krt_lf_2i_de.lrf the family name in both folders.
    const auto choice = report::chooseTemplate(8, "de", "/opt/konfig/", "/home/t/.local/share/ZAV/Konfigsoftware/reports/",
                                               [&](const std::string& p) { return c.present.count(p) > 0; });
    EXPECT_EQ(choice.path, c.chosen);
    ASSERT_EQ(choice.logLines.size(), 5u);
    EXPECT_EQ(choice.logLines[0], "SP:de");
    EXPECT_EQ(choice.logLines[1], "DIR:/opt/konfig/reports/");
    // The All: line keeps naming the program folder's family file even when the user folder wins,
    // and a fifth Benutzer: line names the user folder.
    EXPECT_EQ(choice.logLines[2], "All:/opt/konfig/reports/krt_lf_2i_de.lrf");
    EXPECT_EQ(choice.logLines[3], std::string("Alles:") + c.chosen);
    EXPECT_EQ(choice.logLines[4], "Benutzer:/home/t/.local/share/ZAV/Konfigsoftware/reports/");
}

const std::string kUser = "/home/t/.local/share/ZAV/Konfigsoftware/reports/";
const std::string kProgram = "/opt/konfig/reports/";

// The cases fix the search order: user family, then program family, then user default, then the
// program default, which is returned unchecked when nothing exists.
INSTANTIATE_TEST_SUITE_P(
    Order, UserTemplatePath,
    ::testing::Values(
        UserCase{"UserFamilyBeatsProgramFamily", {kUser + "krt_lf_2i_de.lrf", kProgram + "krt_lf_2i_de.lrf"},
                 "/home/t/.local/share/ZAV/Konfigsoftware/reports/krt_lf_2i_de.lrf"},
        UserCase{"ProgramFamilyBeatsUserDefault", {kUser + "default.lrf", kProgram + "krt_lf_2i_de.lrf"},
                 "/opt/konfig/reports/krt_lf_2i_de.lrf"},
        UserCase{"UserDefaultBeatsProgramDefault", {kUser + "default.lrf", kProgram + "default.lrf"},
                 "/home/t/.local/share/ZAV/Konfigsoftware/reports/default.lrf"},
        UserCase{"NothingLeavesTheProgramDefaultToTheLoader", {}, "/opt/konfig/reports/default.lrf"}),
    [](const auto& p) { return std::string(p.param.name); });

// An empty user folder must give the same path and log lines as the overload without one, so no
// Benutzer: line is added.
TEST(UserTemplatePath, WithoutAUserFolderTheSearchIsTheProgramsAlone)
{
    const auto plain = report::chooseTemplate(1, "en", "/opt/konfig/", [](const std::string&) { return true; });
    const auto same = report::chooseTemplate(1, "en", "/opt/konfig/", "", [](const std::string&) { return true; });
    EXPECT_EQ(same.path, plain.path);
    EXPECT_EQ(same.logLines, plain.logLines);
}

// Only the name after the last '/' or '\\' is kept and appended to the user folder, so Windows
// paths work and a path already in the user folder maps to itself.
TEST(UserTemplatePath, TheDesignerSavesUnderTheSameNameInTheUserFolder)
{
    EXPECT_EQ(report::userTemplatePath("/usr/lib/konfigsoftware/reports/tq_lf_2i_en.lrf", "/home/t/r/"),
              "/home/t/r/tq_lf_2i_en.lrf");
    EXPECT_EQ(report::userTemplatePath("C:\\Programme\\Konfig\\reports\\default.lrf", "/home/t/r/"), "/home/t/r/default.lrf");
    EXPECT_EQ(report::userTemplatePath("/home/t/r/default.lrf", "/home/t/r/"), "/home/t/r/default.lrf");
}
