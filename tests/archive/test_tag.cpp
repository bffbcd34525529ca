// The texts a technician types for a measuring point.
#include <gtest/gtest.h>

#include "archive/Tag.h"

using namespace archive;

// Outer blanks are trimmed before checking. The length limit is 64 characters, not bytes. Tab,
// newline, DEL and C1 codes count as control characters, and invalid or cut-off UTF-8 is refused.
TEST(ArchiveTag, TagsAreCheckedAfterTheirOuterBlanks)
{
    struct Case {
        std::string tag;
        std::optional<TextProblem> problem;
    };
    const Case cases[] = {
        {"WW-LF-101", std::nullopt},
        {"  WW-LF-101 ", std::nullopt},
        {"Ablauf Süd 温度", std::nullopt},
        {std::string(64, 'x'), std::nullopt},
        {std::string(63, 'x') + "ü", std::nullopt},   // 64 characters, 65 bytes
        {"   ", TextProblem::Blank},
        {"", TextProblem::Blank},
        {std::string(65, 'x'), TextProblem::TooLong},
        {"WW\tLF", TextProblem::ControlCharacter},
        {"WW-LF-101\n", TextProblem::ControlCharacter},
        {"WW\x7f", TextProblem::ControlCharacter},
        {"WW\xc2\x85", TextProblem::ControlCharacter},   // U+0085, a C1 line break
        {"WW\xff", TextProblem::NotUtf8},
        {"WW\xc3", TextProblem::NotUtf8},
    };
    // The tag is streamed into the failure message so that the failing case is named.
    for (const Case& c : cases)
        EXPECT_EQ(checkTag(c.tag), c.problem) << c.tag;
}

// A place text may be empty and may hold up to 200 characters. A CR LF ending counts as a control
// character.
TEST(ArchiveTag, PlaceTextsMayBeEmptyButNotEndless)
{
    EXPECT_EQ(checkPlaceText(""), std::nullopt);
    EXPECT_EQ(checkPlaceText(std::string(200, 'a')), std::nullopt);
    EXPECT_EQ(checkPlaceText(std::string(201, 'a')), TextProblem::TooLong);
    EXPECT_EQ(checkPlaceText("Halle 3\r\n"), TextProblem::ControlCharacter);
    EXPECT_EQ(trimmedText("  Halle 3  "), "Halle 3");
    // "Süd" is four bytes long but counts as three characters.
    EXPECT_EQ(characterCount("Süd"), 3u);
}
