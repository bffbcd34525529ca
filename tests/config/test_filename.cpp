/*
 * Checks withZavExtension: it appends ".zav" unless the name already ends in exactly lower-case
 * ".zav". A dot that only appears in a folder name, with slash or backslash separators, is not
 * treated as an extension.
 */
#include <gtest/gtest.h>

#include "config/FileName.h"
#include "support/CaseNames.h"

struct NameCase {
    const char* name;
    const char* input;
    const char* output;
};

class ZavExtension : public ::testing::TestWithParam<NameCase> {};

TEST_P(ZavExtension, IsAppendedUnlessPresentExactly)
{
    EXPECT_EQ(config::withZavExtension(GetParam().input), GetParam().output);
}

// A bare ".zav" file name still gets the extension, and upper-case ".ZAV" does not count as
// present. Each case's name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Rule, ZavExtension,
    ::testing::Values(NameCase{"NoExtension", "konfig", "konfig.zav"}, NameCase{"Present", "konfig.zav", "konfig.zav"},
                      NameCase{"OtherExtension", "konfig.txt", "konfig.txt.zav"},
                      NameCase{"UpperCase", "konfig.ZAV", "konfig.ZAV.zav"},
                      NameCase{"DotInFolderOnly", "/home/a.b/konfig", "/home/a.b/konfig.zav"},
                      NameCase{"HiddenFile", "/tmp/.zav", "/tmp/.zav.zav"},
                      NameCase{"WindowsFolder", "C:\\ab.zav\\werte", "C:\\ab.zav\\werte.zav"},
                      NameCase{"IniTyped", "/tmp/werte.ini", "/tmp/werte.ini.zav"}),
    [](const auto& p) { return std::string(p.param.name); });
