/*
 * Tests the INI layer: IniDocument, which keeps a file's lines, looks up sections and keys
 * case-blind and writes back with CR LF. It also tests detection of a file's text encoding and the
 * text forms of decimals, integers and booleans. set either applies a change and returns an empty
 * string, or returns a German reason and leaves the document untouched. Several tests require that
 * written text parses back to the same sections and values and writes identically again.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "config/IniFile.h"

using config::IniDocument;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Sections are written in the order they were first set, and keys in insertion order. There is one
// empty line between sections and none after the last, and an empty document writes nothing.
TEST(IniDocument, WritesSectionsWithCrLfAndOneBlankLineBetween)
{
    IniDocument doc;
    EXPECT_EQ(doc.set("Prog", "Type", "Konfigsoftware"), "");
    EXPECT_EQ(doc.set("Device", "Messbereich", "10"), "");
    EXPECT_EQ(doc.set("Prog", "Version", "0.0.0.5"), "");
    EXPECT_NE(doc.set("Leer", " ", "nothing"), "");   // no key, nothing set
    EXPECT_EQ(doc.write(), "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.5\r\n\r\n"
                           "[Device]\r\nMessbereich=10\r\n");
    EXPECT_EQ(IniDocument{}.write(), "");
}

TEST(IniDocument, LooksUpCaseBlindAndKeepsTheFilesLetterCase)
{
    IniDocument doc = IniDocument::parse("[prog]\r\ntype=Konfigsoftware\r\n");
    EXPECT_EQ(doc.value("PROG", "Type"), "Konfigsoftware");
    EXPECT_EQ(doc.value("Prog", "TYPE"), "Konfigsoftware");
    EXPECT_EQ(doc.value("Prog", "Version"), std::nullopt);
    EXPECT_EQ(doc.value("Device", "Type"), std::nullopt);

    // Setting an existing key keeps the file's spelling "prog" and "type". Only a new key takes
    // the caller's spelling "Version".
    EXPECT_EQ(doc.set("Prog", "Type", "x"), "");
    EXPECT_EQ(doc.set("PROG", "Version", "1"), "");
    EXPECT_EQ(doc.write(), "[prog]\r\ntype=x\r\nVersion=1\r\n");
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string_view>{"prog"}));
}

TEST(IniDocument, ValuesAreComparedExactly)
{
    const IniDocument doc = IniDocument::parse("[A]\nk=Konfigsoftware\n");
    // Names are matched case-blind, but values compare exactly.
    EXPECT_NE(doc.value("A", "k"), "konfigsoftware");
}

TEST(IniDocument, KeepsEverythingItDoesNotSetInPlace)
{
    /* LF and CR line ends, blanks around "=", comments, a line without "=", a key before the first
       section, a repeated key and a repeated section head. */
    const std::string_view text = "; Kopf\nlose=1\n"
                                  "[A]\r\n  k = 1  \r; Notiz\r\nohne Gleichheitszeichen\n=leer\nk=2\n\n\n"
                                  "[B]\nx=y\n"
                                  "[a]\nm=3\n";
    // The text mixes LF, CR LF and a lone CR. The lone CR ends "  k = 1  " by itself, so "; Notiz"
    // is a line of its own.
    IniDocument doc = IniDocument::parse(text);
    EXPECT_EQ(doc.value("A", "k"), "1");   // the first of repeated keys counts
    EXPECT_EQ(doc.value("A", "m"), "3");   // a repeated head continues the first section
    // A key before the first section stays in the text but is not found under the empty section
    // name.
    EXPECT_EQ(doc.value("", "lose"), std::nullopt);

    EXPECT_EQ(doc.set("a", "K", "9"), "");
    EXPECT_EQ(doc.set("b", "neu", "4"), "");
    EXPECT_EQ(doc.set("C", "z", "5"), "");
    // Trace: the first k line is rewritten as "k=9" and "k=2" is left alone. "m=3" from the
    // repeated [a] head moves into [A] and that head disappears. The three empty lines shrink to
    // the one separator, neu joins [B], [C] is appended last, and every line ends in CR LF.
    EXPECT_EQ(doc.write(), "; Kopf\r\nlose=1\r\n\r\n"
                           "[A]\r\nk=9\r\n; Notiz\r\nohne Gleichheitszeichen\r\n=leer\r\nk=2\r\nm=3\r\n\r\n"
                           "[B]\r\nx=y\r\nneu=4\r\n\r\n"
                           "[C]\r\nz=5\r\n");
    using E = std::pair<std::string_view, std::string_view>;
    // entries lists each key once with its first value, skipping the second k and the "=leer"
    // line.
    EXPECT_EQ(doc.entries("A"), (std::vector<E>{{"k", "9"}, {"m", "3"}}));
    EXPECT_TRUE(doc.entries("nope").empty());
}

TEST(IniDocument, LineBreaksInSetTextsCannotStartNewLines)
{
    IniDocument doc;
    // The refused value would have put a [Prog] head into the file, so the document still writes
    // nothing.
    EXPECT_EQ(doc.set("S", "k", "a\r\n[Prog]\nType=x"), "Der Wert „a\r\n[Prog]\nType=x“ enthält einen Zeilenumbruch.");
    EXPECT_EQ(doc.write(), "");
    EXPECT_EQ(IniDocument::parse(doc.write()).sectionNames(), (std::vector<std::string_view>{}));
}

struct RefusedSet {
    const char* name;
    std::string_view section, key, value;
    std::string_view reason;
};

TEST(IniDocument, SetRefusesTextsThatWouldChangeTheLineLayout)
{
    // Each text would change the line layout on the next read. "[Prog" with "x]" forms the line
    // "[Prog=x]", a key starting with ';' or '#' reads as a comment, and blanks or tabs at either
    // edge would be trimmed, as "  k = 1  " reads as "1".
    const RefusedSet cases[] = {
        {"key and value make a section head", "S", "[Prog", "x]", "Die Zeile „[Prog=x]“ würde als Abschnittskopf gelesen."},
        {"line break in the key", "S", "a\nb", "1", "Der Schlüssel „a\nb“ enthält einen Zeilenumbruch."},
        {"carriage return in the section", "S\r", "k", "1", "Der Abschnittsname „S\r“ enthält einen Zeilenumbruch."},
        {"empty key", "S", "", "1", "Der Schlüssel ist leer."},
        {"blank key", "S", " ", "1", "Der Schlüssel „ “ beginnt oder endet mit einem Leerzeichen oder Tabulator."},
        {"equals sign in the key", "S", "a=b", "1", "Der Schlüssel „a=b“ enthält ein Gleichheitszeichen."},
        {"key read as a comment", "S", ";k", "1", "Der Schlüssel „;k“ würde als Kommentar gelesen."},
        {"hash comment", "S", "#k", "1", "Der Schlüssel „#k“ würde als Kommentar gelesen."},
        {"value with a trailing tab", "S", "k", "1\t", "Der Wert „1\t“ beginnt oder endet mit einem Leerzeichen oder Tabulator."},
        {"section with a leading blank", " S", "k", "1", "Der Abschnittsname „ S“ beginnt oder endet mit einem Leerzeichen oder Tabulator."},
    };
    for (const auto& c : cases) {
        IniDocument doc = IniDocument::parse("[S]\r\nk=0\r\n");
        EXPECT_EQ(doc.set(c.section, c.key, c.value), c.reason) << c.name;
        EXPECT_EQ(doc.write(), "[S]\r\nk=0\r\n") << c.name << ": nothing changes";
    }
}

TEST(IniDocument, WhatSetAcceptsReadsBackAsTheSameSectionKeyAndValue)
{
    // The keys and values look like heads, comments or equals signs; one key starts with UTF-8
    // mark bytes and one holds a NUL. Refused pairs are skipped, and each accepted pair must come
    // back as the single section S with that exact value.
    const std::string_view keys[] = {"[Prog", "k]", "[a]", "x[", "k;", "\xEF\xBB\xBFk", std::string_view("n\0l", 3)};
    const std::string_view values[] = {"", "x]", "[Prog]", "=", "a=b", ";", " x", "v"};
    for (std::string_view key : keys)
        for (std::string_view value : values) {
            IniDocument doc;
            if (!doc.set("S", key, value).empty())
                continue;
            const IniDocument back = IniDocument::parse(doc.write());
            EXPECT_EQ(back.sectionNames(), (std::vector<std::string_view>{"S"})) << key << '=' << value;
            EXPECT_EQ(back.value("S", key), value) << key << '=' << value;
        }
}

TEST(IniDocument, AByteOrderMarkCountsOnlyAtTheStartOfTheFile)
{
    const std::string_view bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string_view> sections;
        std::string written;
    };
    const std::string later = std::string(bom) + "[Prog]\r\nType=Fremd\r\n";
    // Only a mark at byte 0 is recognised and written back in front. Anywhere else it is line
    // text, so "[Prog]" behind it is no section head. Blanks before such a line come back as an
    // empty line, and the last row gains an empty line before [A].
    const Case cases[] = {
        {"at the start", std::string(bom) + "[Prog]\r\nType=x\r\n", {"Prog"}, std::string(bom) + "[Prog]\r\nType=x\r\n"},
        {"doubled", std::string(bom) + later, {}, std::string(bom) + later},
        {"after an empty line", "\r\n" + later, {}, "\r\n" + later},
        {"after blanks", "  " + later, {}, "\r\n" + later},
        {"inside a section", "[A]\r\n" + later, {"A"}, "[A]\r\n" + later},
        {"utf-16 mark after an empty line", "\r\n\xFF\xFEo\r\n[A]\r\n", {"A"}, "\r\n\xFF\xFEo\r\n\r\n[A]\r\n"},
    };
    for (const auto& c : cases) {
        const IniDocument doc = IniDocument::parse(c.text);
        EXPECT_EQ(doc.sectionNames(), c.sections) << c.name;
        EXPECT_EQ(doc.write(), c.written) << c.name;
        // Written text must be a fixed point: reading and writing it again gives the same sections
        // and bytes.
        EXPECT_EQ(IniDocument::parse(doc.write()).sectionNames(), c.sections) << c.name << ": read after writing";
        EXPECT_EQ(IniDocument::parse(doc.write()).write(), c.written) << c.name;
    }
}

struct EncodingCase {
    const char* name;
    std::string text;
    config::TextEncoding encoding;
};

/// ASCII text in a wide encoding: every character followed (LE) or preceded (BE) by NUL bytes.
std::string widened(std::string_view ascii, int width, bool littleEndian)
{
    std::string out;
    for (char c : ascii) {
        // For width 2, 'A' becomes A then NUL little-endian, and NUL then A big-endian.
        const std::string pad(static_cast<std::size_t>(width - 1), '\0');
        out += littleEndian ? std::string(1, c) + pad : pad + std::string(1, c);
    }
    return out;
}

TEST(TextEncoding, WideEncodingsAreToldByTheirMarkOrTheirNulBytes)
{
    using E = config::TextEncoding;
    const std::string file = "[Prog]\r\nType=Konfigsoftware\r\n";
    // The s suffix keeps embedded NULs that a char pointer would cut off. Without a mark the NUL
    // pattern decides: a NUL inside a value leaves 8-bit text, but NULs in a section head, or in
    // the first real line after a mark, give OtherWithNul. FF FE with two NULs is UTF-32 LE.
    const EncodingCase cases[] = {
        {"ascii", file, E::EightBit},
        {"utf-8 with mark", "\xEF\xBB\xBF" + file, E::EightBit},
        {"utf-16 le with mark", "\xFF\xFE" + widened(file, 2, true), E::Utf16LE},
        {"utf-16 be with mark", "\xFE\xFF" + widened(file, 2, false), E::Utf16BE},
        {"utf-32 le with mark", "\xFF\xFE\0\0"s + widened(file, 4, true), E::Utf32LE},
        {"utf-32 be with mark", "\0\0\xFE\xFF"s + widened(file, 4, false), E::Utf32BE},
        {"utf-16 le without mark", widened(file, 2, true), E::Utf16LE},
        {"utf-16 be without mark", widened(file, 2, false), E::Utf16BE},
        {"utf-32 le without mark", widened(file, 4, true), E::Utf32LE},
        {"utf-16 le beginning with an empty line", widened("\r\n" + file, 2, true), E::Utf16LE},
        {"nul in a later section head", "[A]\r\nk=1\r\n[Pr\0og]\r\n"s, E::OtherWithNul},
        {"nul in a value", "[A]\r\nk=a\0b\r\n\0=x\r\n"s, E::EightBit},
        {"nul in the first line after a utf-8 mark and an empty line", "\xEF\xBB\xBF\r\nx\0\0\r\n[A]\r\n"s, E::OtherWithNul},
        {"only a mark", "\xFF\xFE", E::Utf16LE},
        {"empty", "", E::EightBit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::encodingName(config::detectTextEncoding(c.text)), config::encodingName(c.encoding)) << c.name;
}

TEST(IniDocument, NulBytesAreOrdinaryCharacters)
{
    // Embedded NULs are kept as data in keys and values, and text already using CR LF writes back
    // unchanged.
    const std::string text = "[A]\r\nk=a\0b\r\n\0=x\r\nz=2\r\n"s;
    IniDocument doc = IniDocument::parse(text);
    EXPECT_EQ(doc.value("A", "k"), std::string_view("a\0b", 3));
    EXPECT_EQ(doc.value("A", std::string_view("\0", 1)), "x");
    EXPECT_EQ(doc.value("A", "z"), "2");
    EXPECT_EQ(doc.write(), text);
}

TEST(IniDocument, HugeLineIsKeptWhole)
{
    // An 8 MiB value line is neither cut nor split, and the last line without a line end is still
    // read. A lone line outside any section gains CR LF when written.
    const std::string big(8 << 20, 'x');
    const IniDocument doc = IniDocument::parse("[A]\r\nk=" + big + "\r\nz=2");
    ASSERT_TRUE(doc.value("A", "k"));
    EXPECT_EQ(doc.value("A", "k")->size(), big.size());
    EXPECT_EQ(doc.value("A", "z"), "2");
    EXPECT_EQ(IniDocument::parse(big).write(), big + "\r\n");   // one line, no section
}

TEST(IniDocument, RandomBytesParseAndWriteStably)
{
    // A fixed seed gives the same texts on every run. Odd rounds splice in line breaks with a
    // section head or a key every 97 bytes, so parsing meets structure as well as noise.
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        std::string text(64 * 1024, '\0');
        for (char& c : text)
            c = static_cast<char>(byte(gen));
        if (round % 2)   // make some section heads and keys likely
            for (std::size_t i = 0; i + 8 < text.size(); i += 97)
                text.replace(i, 8, round % 4 == 1 ? "\n[S]\nk=" : "\r\nx=1\r\n");
        // The first write may differ from the random bytes, but writing it again must change
        // nothing.
        const std::string once = IniDocument::parse(text).write();
        EXPECT_EQ(IniDocument::parse(once).write(), once) << "round " << round;
    }
}

struct DecimalWriteCase {
    const char* name;
    double value;
    std::string_view text;
};

TEST(Decimal, WritesGeneralFormatWithCommaAndFifteenDigits)
{
    // Exponent form uses 'E' with no plus sign or zero padding, -0 writes "0", and non-finite
    // values write NAN and signed INF. 123456789012345678 needs 17 digits because 15 do not read
    // back.
    const DecimalWriteCase cases[] = {
        {"whole", 160, "160"},
        {"one decimal", 12.5, "12,5"},
        {"below one", 0.5, "0,5"},
        {"negative", -2.5, "-2,5"},
        {"zero", 0, "0"},
        {"negative zero", -0.0, "0"},
        {"fifteen digits", 0.123456789012345, "0,123456789012345"},
        {"large", 1e20, "1E20"},
        {"large with fraction", 123456789012345678.0, "1,2345678901234568E17"},
        {"small", 1.5e-7, "1,5E-7"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"infinity", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::formatDecimal(c.value), c.text) << c.name;
}

TEST(Decimal, TakesMoreThanFifteenDigitsOnlyWhenTheyDoNotReadBack)
{
    // 1/3 takes 16 digits and 0.1 + 0.2 takes 17. The smallest subnormal stays at 15, because
    // those already read back to the same double.
    const DecimalWriteCase cases[] = {
        {"largest double", std::numeric_limits<double>::max(), "1,7976931348623157E308"},
        {"lowest double", std::numeric_limits<double>::lowest(), "-1,7976931348623157E308"},
        {"sixteen digits", 1.0 / 3.0, "0,3333333333333333"},
        {"seventeen digits", 0.1 + 0.2, "0,30000000000000004"},
        {"smallest normal", std::numeric_limits<double>::min(), "2,2250738585072014E-308"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
        {"spin-edit value", 4999.9, "4999,9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config::formatDecimal(c.value), c.text) << c.name;
        EXPECT_EQ(config::parseDecimal(c.text), c.value) << c.name;
    }
}

struct DecimalReadCase {
    std::string_view text;
    std::optional<double> value;
};

TEST(Decimal, ReadsCommaAndRefusesPointGroupingAndJunk)
{
    // Accepted: an optional sign, a comma with digits on one or both sides, and an exponent with
    // an optional sign. Refused: a point, grouping, bare signs or commas, incomplete exponents,
    // the out-of-range 1e400, spaces, hex, inf, nan and doubled signs.
    const DecimalReadCase cases[] = {
        {"2,5", 2.5},       {"160", 160.0},   {"-3", -3.0},         {"+3", 3.0},
        {",5", 0.5},        {"5,", 5.0},      {"1E3", 1000.0},      {"1,5e-2", 0.015},
        {"1E-5", 1e-5},     {"2.5", {}},      {"1.000,5", {}},      {"1,000,5", {}},
        {"", {}},           {"-", {}},        {",", {}},            {"1e", {}},
        {"1e+", {}},        {"1e400", {}},    {"1 5", {}},          {"0x10", {}},
        {"inf", {}},        {"nan", {}},      {"abc", {}},          {"+-1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Decimal, WrittenValuesReadBack)
{
    for (double v : {0.0, 0.1, 2.5, 4999.9, 5000.0, -17.3, 1e-5, 1e20, 123456.7, 1.0 / 3.0,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(config::parseDecimal(config::formatDecimal(v)), v) << v;
}

TEST(Decimal, MissingOrUnreadableGivesTheFallback)
{
    // Missing text, or text that does not parse such as the point form "2.5", gives the fallback.
    EXPECT_EQ(config::readDecimal(std::nullopt, 160), 160);
    EXPECT_EQ(config::readDecimal("2.5"sv, 0), 0);
    EXPECT_EQ(config::readDecimal("2,5"sv, 0), 2.5);
}

struct IntegerCase {
    std::string_view text;
    std::optional<int> value;
};

TEST(Integer, ReadsDecimalWholeNumbersOnly)
{
    // Leading zeros are accepted and the int limits are exact: 2147483648 is one past the maximum
    // and is refused.
    const IntegerCase cases[] = {
        {"0", 0},          {"-17", -17},      {"+5", 5},          {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", {}}, {"1.0", {}},      {"1,0", {}},        {"+-5", {}},
        {"--5", {}},       {"", {}},          {"-", {}},          {"12a", {}},
        {"0x1F", {}},      {"$1F", {}},       {"1 2", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::parseInteger(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(config::readInteger(std::nullopt, 65280), 65280);
    EXPECT_EQ(config::readInteger("x"sv, 3), 3);
    EXPECT_EQ(config::formatInteger(-14720512), "-14720512");
}

struct BooleanCase {
    std::optional<std::string_view> text;
    bool fallback;
    bool value;
};

TEST(Boolean, FirstCharacterOneIsTrue)
{
    // A missing or empty text gives the fallback. Otherwise only the first character counts, so
    // "1abc" is true while "true" and "-1" are false.
    const BooleanCase cases[] = {
        {std::nullopt, true, true}, {std::nullopt, false, false}, {""sv, true, true}, {""sv, false, false},
        {"1"sv, false, true},       {"1abc"sv, false, true},     {"0"sv, true, false}, {"true"sv, true, false},
        {"2"sv, true, false},       {"-1"sv, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::readBoolean(c.text, c.fallback), c.value)
            << '"' << c.text.value_or("(missing)") << "\" fallback " << c.fallback;
    EXPECT_EQ(config::formatBoolean(true), "1");
    EXPECT_EQ(config::formatBoolean(false), "0");
}

} // namespace
