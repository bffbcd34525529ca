// Language names: the ISO 639-1 table and the lookup by code.
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "i18n/LanguageNames.h"

namespace {

TEST(LanguageNames, TableHasUnknownFirstThenTheCodesOrderedByName)
{
    // Entry 0 is the "yy"/"Unknown" placeholder; the rest are checked below for form, uniqueness
    // and order.
    const auto table = i18n::languageNameTable();
    ASSERT_EQ(table.size(), 184U) << "\"yy\" and the 183 codes of ISO 639-1";
    EXPECT_STREQ(table[0].code, "yy");
    EXPECT_STREQ(table[0].name, "Unknown");
    std::set<std::string> codes;
    // Starts at 1 because the placeholder stands outside the name order.
    for (std::size_t i = 1; i < table.size(); ++i) {
        const std::string code = table[i].code;
        EXPECT_EQ(code.size(), 2U) << code;
        EXPECT_TRUE(code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z') << code;
        EXPECT_TRUE(codes.insert(code).second) << "twice: " << code;
        if (i > 1) {
            // Names must not decrease, compared byte by byte as std::string does.
            EXPECT_LE(std::string(table[i - 1].name), std::string(table[i].name)) << code;
        }
        // No name may contain "; "; names with several forms are joined by ", ", as in the Dutch
        // example.
        EXPECT_EQ(std::string(table[i].name).find("; "), std::string::npos) << code;
    }
    EXPECT_EQ(codes.count("bh"), 0U) << "withdrawn from ISO 639-1";
}

struct NameCase {
    const char* name;
    const char* code;
    const char* expected;
};

class LanguageNameOf : public ::testing::TestWithParam<NameCase> {};

TEST_P(LanguageNameOf, Code)
{
    EXPECT_EQ(i18n::languageName(GetParam().code), GetParam().expected);
}

// Per these cases, trailing blanks are dropped and only the first two characters are looked up,
// with letter case kept, so a leading blank or capitals miss. Codes not in the table, an empty
// string, the withdrawn code and "yy" itself all give "Unknown".
INSTANTIATE_TEST_SUITE_P(
    Examples, LanguageNameOf,
    ::testing::Values(NameCase{"German", "de", "German"}, NameCase{"English", "en", "English"},
                      NameCase{"French", "fr", "French"}, NameCase{"Dutch", "nl", "Dutch, Flemish"},
                      NameCase{"Khmer", "km", "Central Khmer"}, NameCase{"Portuguese", "pt", "Portuguese"},
                      NameCase{"OnlyTheFirstTwoCharacters", "pt_BR", "Portuguese"},
                      NameCase{"TrailingBlankRemoved", "de ", "German"},
                      NameCase{"BlanksCountAmongTheTwoCharacters", " de", "Unknown"},
                      NameCase{"LetterCaseCounts", "DE", "Unknown"}, NameCase{"NotInTheTable", "xx", "Unknown"},
                      NameCase{"UnknownItself", "yy", "Unknown"}, NameCase{"Empty", "", "Unknown"},
                      NameCase{"Withdrawn", "bh", "Unknown"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
