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
    const auto choice = report::chooseTemplate(c.code, c.language, folder, [&](const std::string& p) {
        asked.push_back(p);
        return c.familyTemplatePresent;
    });
    const std::string family = folder + "reports/" + std::string(report::familyPrefix(c.code)) + c.language + ".lrf";
    EXPECT_EQ(choice.path, folder + c.path);
    ASSERT_EQ(choice.logLines.size(), 4u);
    EXPECT_EQ(choice.logLines[0], std::string("SP:") + c.language);
    EXPECT_EQ(choice.logLines[1], "DIR:/opt/konfig/reports/");
    EXPECT_EQ(choice.logLines[2], "All:" + family);
    EXPECT_EQ(choice.logLines[3], "Alles:" + folder + c.path);
    /* Only the family's file is looked for; default.lrf is left to the loader. */
    EXPECT_EQ(asked, std::vector<std::string>{family});
}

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
