// Reading .po files: keys from msgctxt or the reference, fuzzy and untranslated entries, charsets,
// broken files that must leave nothing behind.
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "i18n/PoCatalog.h"
#include "i18n/PoWriter.h"

namespace {
namespace fs = std::filesystem;

// A single name generator for several suites, usable because every case type here has a name
// field.
struct ByName {
    template <typename P>
    std::string operator()(const P& p) const
    {
        return p.param.name;
    }
};

// The header entry with an empty msgid and a UTF-8 Content-Type, ending in a blank line; cases
// prefix it to stay short.
const std::string kUtf8Header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

class TempFile {
public:
    // The process id and a running counter give each file its own name; binary mode keeps every
    // byte as given, NUL bytes included.
    explicit TempFile(const std::string& bytes)
        : m_path((fs::temp_directory_path() / ("po-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".po")).string())
    {
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { fs::remove(m_path); }
    const std::string& path() const { return m_path; }

private:
    // Counts the files made in this process so their names never repeat.
    static inline int s_count = 0;
    std::string m_path;
};

struct PoCase {
    const char* name;
    std::string content;
    std::map<std::string, std::string> expected; ///< key -> msgstr of the entries used
    // Entries counted as fuzzy, which stay out of entries.
    std::size_t fuzzy = 0;
    // Entries with an empty msgstr, which are counted and stay out of entries.
    std::size_t untranslated = 0;
    // Number of warnings expected, such as for an entry without a key or a repeated key.
    std::size_t warnings = 0;
};

class PoInputs : public ::testing::TestWithParam<PoCase> {};

// The file must read without error, and entries must hold exactly the expected keys; fuzzy and
// untranslated ones are only counted.
TEST_P(PoInputs, YieldExactlyTheUsableEntries)
{
    const auto& c = GetParam();
    const TempFile file(c.content);
    const auto result = i18n::readPoFile(file.path());
    ASSERT_TRUE(result.ok()) << result.error;
    std::map<std::string, std::string> got;
    for (const auto& [key, entry] : result.catalog.entries)
        got[key] = entry.msgstr;
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(result.catalog.fuzzy, c.fuzzy);
    EXPECT_EQ(result.catalog.untranslated, c.untranslated);
    EXPECT_EQ(result.catalog.warnings.size(), c.warnings);
}

// msgctxt is the key, the #: reference only when msgctxt is missing. Non-UTF-8 charsets are
// converted to UTF-8 in keys and texts alike, and a file without a header is read as UTF-8.
// Continued strings are joined and escapes decoded, blanks kept, #~ lines ignored. An entry
// without a key and a repeated key each warn, the first one kept; an empty file gives an empty
// catalog.
INSTANTIATE_TEST_SUITE_P(
    Files, PoInputs,
    ::testing::Values(
        PoCase{"MsgctxtIsTheKey",
               kUtf8Header + "msgctxt \"tmainform.btnlesen.caption\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n",
               {{"tmainform.btnlesen.caption", "Read"}}},
        PoCase{"ReferenceIsTheKeyWithoutMsgctxt",
               kUtf8Header + "#: unit_qz_helper.rskonfiguration\nmsgid \"Konfiguration\"\nmsgstr \"Configuration\"\n",
               {{"unit_qz_helper.rskonfiguration", "Configuration"}}},
        PoCase{"MsgctxtWinsOverTheReference",
               kUtf8Header + "#: unit_qz_helper.rszk\nmsgctxt \"unit_qz_helper.rsname\"\nmsgid \"ZK\"\nmsgstr \"K\"\n",
               {{"unit_qz_helper.rsname", "K"}}},
        PoCase{"FuzzyFallsBackToGerman",
               kUtf8Header + "#, fuzzy\nmsgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n\n"
                             "msgctxt \"a.c\"\nmsgid \"Start\"\nmsgstr \"Go\"\n",
               {{"a.c", "Go"}}, 1},
        PoCase{"EmptyMsgstrFallsBackToGerman",
               kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"\"\n",
               {}, 0, 1},
        PoCase{"Latin1CharsetIsConverted",
               "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
               "msgctxt \"a.b\"\nmsgid \"Ger\xe4t\"\nmsgstr \"\xfc" "ber \xb5S\"\n",
               {{"a.b", "\xc3\xbc" "ber \xc2\xb5S"}}},
        PoCase{"Windows1252CharsetIsConverted",
               "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=CP1252\\n\"\n\n"
               "msgctxt \"a.b\"\nmsgid \"x\"\nmsgstr \"\x80 5\"\n",
               {{"a.b", "\xe2\x82\xac 5"}}},
        PoCase{"FileWithoutHeaderIsUtf8",
               "msgctxt \"a.b\"\nmsgid \"Gr\xc3\xbcn\"\nmsgstr \"Green\"\n",
               {{"a.b", "Green"}}},
        PoCase{"EscapesAndContinuedStrings",
               kUtf8Header + "msgctxt \"a.b\"\nmsgid \"\"\n\"CRC Fehler. \\n\"\n\"Erwartet: \"\nmsgstr \"\"\n"
                             "\"CRC error. \\n\"\n\"Expected: \\\"x\\\"\\t\"\n",
               {{"a.b", "CRC error. \nExpected: \"x\"\t"}}},
        PoCase{"BlanksAreKept",
               kUtf8Header + "msgctxt \"unit_qz_helper.rsprf2_100\"\nmsgid \"  entsprechen 0 bis 100Hz\"\n"
                             "msgstr \"  corresponds to 0 to 100Hz\"\n",
               {{"unit_qz_helper.rsprf2_100", "  corresponds to 0 to 100Hz"}}},
        PoCase{"ObsoleteEntriesAreIgnored",
               kUtf8Header + "#~ msgctxt \"a.b\"\n#~ msgid \"Alt\"\n#~ msgstr \"Old\"\n", {}},
        PoCase{"EntryWithoutKeyIsSkipped", kUtf8Header + "msgid \"Lesen\"\nmsgstr \"Read\"\n", {}, 0, 0, 1},
        PoCase{"SameKeyTwiceKeepsTheFirst",
               kUtf8Header + "#: a.b\nmsgid \"Lesen\"\nmsgstr \"Read\"\n\nmsgctxt \"a.b\"\nmsgid \"Schreiben\"\nmsgstr \"Write\"\n",
               {{"a.b", "Read"}}, 0, 0, 1},
        PoCase{"KeysAreConvertedFromTheCharset",
               "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
               "#: a.gr\xfcn\nmsgid \"x\"\nmsgstr \"y\"\n\nmsgctxt \"a.w\xe4\"\nmsgid \"z\"\nmsgstr \"w\"\n",
               {{"a.gr\xc3\xbcn", "y"}, {"a.w\xc3\xa4", "w"}}},
        PoCase{"UnknownKeysAreReadLikeAnyOther",
               kUtf8Header + "msgctxt \"tgibtsnicht.label9.caption\"\nmsgid \"x\"\nmsgstr \"y\"\n",
               {{"tgibtsnicht.label9.caption", "y"}}},
        PoCase{"EmptyFile", "", {}}),
    ByName());

struct BrokenCase {
    const char* name;
    std::string content;
};

class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFiles, GiveAnErrorAndNoEntries)
{
    // Each file must fail with an error line that names its path and leave no entries behind.
    const TempFile file(GetParam().content);
    const auto result = i18n::readPoFile(file.path());
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(file.path()), std::string::npos) << "the line names the file: " << result.error;
    EXPECT_TRUE(result.catalog.entries.empty());
}

// A repeated msgctxt with the same msgid is an error here, unlike a repeated key alone, which only
// warns. The junk case gives its length, so the leading NUL does not end the string. The key case
// adds "a." to a maximal key, two bytes over the limit; the file case adds a maximal run of '#' to
// the header and an entry, so the file exceeds the size limit.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFiles,
    ::testing::Values(
        /* the good entry before the fault must not be used either: a catalog is used whole or not at all */
        BrokenCase{"SyntaxErrorAfterAGoodEntry",
                   kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n\nmsgctxt \"a.c\"\nmsgid \"x\nmsgstr y\n"},
        BrokenCase{"UnknownKeyword", kUtf8Header + "msgctxt \"a.b\"\nmsgid \"x\"\nmsgtext \"y\"\n"},
        BrokenCase{"DuplicateMessage",
                   kUtf8Header + "msgctxt \"a.b\"\nmsgid \"x\"\nmsgstr \"y\"\n\nmsgctxt \"a.b\"\nmsgid \"x\"\nmsgstr \"z\"\n"},
        BrokenCase{"UnknownCharset",
                   "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=NO-SUCH-SET\\n\"\n\n"
                   "msgctxt \"a.b\"\nmsgid \"x\"\nmsgstr \"y\"\n"},
        BrokenCase{"ReferenceKeyThatIsNoUtf8", kUtf8Header + "#: a.\xff\xfe\nmsgid \"x\"\nmsgstr \"y\"\n"},
        BrokenCase{"BytesThatAreNoUtf8",
                   kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Ger\xe4t\"\nmsgstr \"Device\"\n"},
        BrokenCase{"BinaryJunk", std::string("\x00\x01\xff\xfe msgid \x80\x81\n\"\"\"\n", 16)},
        /* a catalog that translates one button to a long text, or that is far larger than any real one */
        BrokenCase{"TranslationLongerThanTheLimit",
                   kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"" +
                       std::string(i18n::kMaxCatalogTextBytes + 1, 'x') + "\"\n"},
        BrokenCase{"GermanTextLongerThanTheLimit",
                   kUtf8Header + "msgctxt \"a.b\"\nmsgid \"" + std::string(i18n::kMaxCatalogTextBytes + 1, 'x') +
                       "\"\nmsgstr \"Read\"\n"},
        BrokenCase{"KeyLongerThanTheLimit",
                   kUtf8Header + "#: a." + std::string(i18n::kMaxCatalogTextBytes, 'k') + "\nmsgid \"Lesen\"\nmsgstr \"Read\"\n"},
        BrokenCase{"FileLargerThanTheLimit",
                   kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n" +
                       std::string(i18n::kMaxCatalogBytes, '#') + "\n"}),
    ByName());

// Exactly kMaxCatalogTextBytes is still accepted, so the limit is inclusive.
TEST(PoFile, TextsAtTheLimitAreUsed)
{
    const std::string text(i18n::kMaxCatalogTextBytes, 'x');
    const TempFile file(kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"" + text + "\"\n");
    const auto result = i18n::readPoFile(file.path());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.catalog.entries.at("a.b").msgstr, text);
}

TEST(PoFile, AFileAboveTheSizeLimitIsNotParsed)
{
    // The header and a run of kMaxCatalogBytes '#' go over the file size limit.
    const TempFile file(kUtf8Header + std::string(i18n::kMaxCatalogBytes, '#'));
    const std::size_t before = i18n::poFilesRead();
    const auto result = i18n::readPoFile(file.path());
    // poFilesRead staying the same shows the file was refused before parsing, and the error must
    // mention the limit as "4 MiB".
    EXPECT_EQ(i18n::poFilesRead(), before) << "refused before the parser sees it";
    EXPECT_NE(result.error.find("4 MiB"), std::string::npos) << result.error;
}

TEST(PoFile, MissingFileOrFolderIsAnError)
{
    const auto missing = i18n::readPoFile("/nonexistent/konfigsoftware.xx.po");
    EXPECT_FALSE(missing.ok());
    // A folder named like a catalog must fail just like a missing file.
    const fs::path folder = fs::temp_directory_path() / ("po-folder-" + std::to_string(::getpid()) + ".po");
    fs::create_directory(folder);
    const auto dir = i18n::readPoFile(folder.string());
    fs::remove(folder);
    EXPECT_FALSE(dir.ok());
}

TEST(PoFile, RandomBytesNeverCrashAndNeverHalfApply)
{
    // A fixed seed damages the same bytes on every run, so a failing round repeats.
    std::mt19937 random(4711);
    const std::string good = kUtf8Header + "msgctxt \"a.b\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n";
    // Each round damages 1 to 4 bytes (1 + round % 4). A damaged file may still read, but if it
    // fails, none of its entries may remain.
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        /* Damage a few bytes of a good file. */
        for (int k = 0; k < 1 + round % 4; ++k)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        const TempFile file(bytes);
        const auto result = i18n::readPoFile(file.path());
        if (!result.ok()) {
            EXPECT_TRUE(result.catalog.entries.empty()) << round;
        }
    }
}

TEST(PoFile, WrittenCatalogReadsBackTheSame)
{
    // The keys cover a trailing blank, leading blanks, non-ASCII UTF-8, quotes, a backslash and
    // embedded newlines; a.open gets no translation at all.
    const std::vector<i18n::KeyText> keys = {
        {"unit_qz_helper.rscrc1", "CRC Fehler. "},
        {"unit_qz_helper.rsprf2_100", "  entsprechen 0 bis 100Hz"},
        {"tmainform.label14.caption", "Einschaltverzögerung:"},
        {"a.quote", "Sag \"ja\"\\nein\nzweite Zeile\n"},
        {"a.fuzzy", "Unsicher"},
        {"a.open", "Offen"}};
    const std::map<std::string, i18n::Translation> translations = {
        {"unit_qz_helper.rscrc1", {"CRC error. "}},
        {"unit_qz_helper.rsprf2_100", {"  corresponds to 0 to 100Hz"}},
        {"tmainform.label14.caption", {"Switch-on delay:"}},
        {"a.quote", {"Say \"yes\"\\no\nsecond line\n"}},
        {"a.fuzzy", {"Unsure", true}}};
    // The header is built for "en" and passed with the keys and translations; it must come back
    // with a Language line.
    const auto written = i18n::catalogText(keys, i18n::catalogHeader("en", "2026-01-01 00:00+0000"), translations);
    ASSERT_TRUE(written.ok()) << written.error;
    const TempFile file(written.text);
    const auto result = i18n::readPoFile(file.path());
    ASSERT_TRUE(result.ok()) << result.error;
    // Four of six: the fuzzy one goes to fuzzyEntries and the untranslated one to neither.
    EXPECT_EQ(result.catalog.entries.size(), 4U);
    for (const auto& k : keys) {
        const auto it = result.catalog.entries.find(k.key);
        if (k.key == "a.fuzzy" || k.key == "a.open") {
            EXPECT_EQ(it, result.catalog.entries.end()) << k.key;
            continue;
        }
        ASSERT_NE(it, result.catalog.entries.end()) << k.key;
        // msgid must come back as the German text, so escaping round-trips in both fields.
        EXPECT_EQ(it->second.msgid, k.german);
        EXPECT_EQ(it->second.msgstr, translations.at(k.key).msgstr);
    }
    EXPECT_EQ(result.catalog.fuzzyEntries.at("a.fuzzy").msgstr, "Unsure");
    EXPECT_NE(result.catalog.header.find("Language: en\n"), std::string::npos);
}

TEST(PoFile, TemplateHoldsEveryKeyUntranslated)
{
    const std::vector<i18n::KeyText> keys = {{"a.b", "Lesen"}, {"a.c", "Lesen"}};
    // A template is written with an empty msgstr for every key.
    const auto written = i18n::templateText(keys);
    ASSERT_TRUE(written.ok()) << written.error;
    const TempFile file(written.text);
    const auto result = i18n::readPoFile(file.path());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.catalog.entries.empty());
    // Both keys come back as untranslated entries, so none is merged away for having the same
    // German text.
    EXPECT_EQ(result.catalog.untranslated, 2U) << "the same German text under two keys is two entries";
}

TEST(PoFile, RefreshingACatalogKeepsWhatStillFits)
{
    i18n::PoCatalog old;
    old.entries["a.same"] = {"Lesen", "Read"};
    old.entries["a.changed"] = {"Schreiben", "Write"};
    old.entries["a.gone"] = {"Alt", "Old"};
    old.fuzzyEntries["a.unsure"] = {"Drucken", "Print?"};
    const std::vector<i18n::KeyText> keys = {
        {"a.same", "Lesen"}, {"a.changed", "Schreiben!"}, {"a.unsure", "Drucken"}, {"a.new", "Neu"}};
    // Same German text: translation kept as is. Changed German text: kept but marked fuzzy. Fuzzy:
    // stays fuzzy. New keys and keys gone from the list are absent.
    const auto t = i18n::carriedOver(keys, old);
    ASSERT_EQ(t.size(), 3U);
    EXPECT_EQ(t.at("a.same").msgstr, "Read");
    EXPECT_FALSE(t.at("a.same").fuzzy);
    EXPECT_EQ(t.at("a.changed").msgstr, "Write");
    EXPECT_TRUE(t.at("a.changed").fuzzy) << "written for another German text";
    EXPECT_TRUE(t.at("a.unsure").fuzzy);
    EXPECT_EQ(t.count("a.new"), 0U);
    EXPECT_EQ(t.count("a.gone"), 0U);
}

TEST(PoFile, HeaderCharset)
{
    // Only a line whose field name is exactly Content-Type counts; X-Content-Type or a missing
    // field give an empty string.
    EXPECT_EQ(i18n::headerCharset("Project-Id-Version: x\nContent-Type: text/plain; charset=ISO-8859-1\n"), "ISO-8859-1");
    EXPECT_EQ(i18n::headerCharset("Content-Type: text/plain; charset=UTF-8\nX: y\n"), "UTF-8");
    EXPECT_EQ(i18n::headerCharset("X-Content-Type: text/plain; charset=latin1\n"), "");
    EXPECT_EQ(i18n::headerCharset("Project-Id-Version: x\n"), "");
}

/* The writer writes only what the reader reads: a key that would not come back is refused, whole. */
struct KeyCase {
    const char* name;
    std::string key;
    const char* why; ///< part of the refusal; nullptr: written and read back
};

class WrittenKeys : public ::testing::TestWithParam<KeyCase> {};

// Each case writes its key after a.first. A refused key makes both writers fail with no text and
// an error holding why; keyProblem flags every such key alone except the repeat, which only shows
// among several keys.
TEST_P(WrittenKeys, AreRefusedOrReadBack)
{
    const auto& c = GetParam();
    const std::vector<i18n::KeyText> keys = {{"a.first", "Erst"}, {c.key, "Lesen"}};
    const std::map<std::string, i18n::Translation> translations = {{"a.first", {"First"}}, {c.key, {"Read"}}};
    const auto pot = i18n::templateText(keys);
    const auto po = i18n::catalogText(keys, i18n::catalogHeader("en", "2026-01-01 00:00+0000"), translations);
    if (c.why) {
        EXPECT_FALSE(pot.ok());
        EXPECT_FALSE(po.ok());
        EXPECT_TRUE(po.text.empty()) << "nothing is written";
        EXPECT_NE(po.error.find(c.why), std::string::npos) << po.error;
        EXPECT_EQ(i18n::keyProblem(c.key).empty(), std::string(c.why) == "doppelt") << "a key alone is judged by keyProblem";
        return;
    }
    ASSERT_TRUE(po.ok()) << po.error;
    ASSERT_TRUE(pot.ok()) << pot.error;
    const TempFile file(po.text);
    const auto read = i18n::readPoFile(file.path());
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.catalog.entries.size(), 2U);
    EXPECT_EQ(read.catalog.entries.at(c.key).msgstr, "Read");
    // For keys with quotes or backslashes this shows the entry ends where it should.
    EXPECT_EQ(read.catalog.entries.at("a.first").msgstr, "First") << "the next entry is not swallowed";
}

// Quotes, blanks and inner backslashes are written and read back. Refused: empty keys, invalid or
// cut-off UTF-8, control characters, a trailing backslash, keys longer than the reader takes, and
// a key already listed.
INSTANTIATE_TEST_SUITE_P(
    Keys, WrittenKeys,
    ::testing::Values(KeyCase{"PlainAscii", "tmainform.btnlesen.caption", nullptr},
                      KeyCase{"Utf8Letters", "t\xc3\xa4st.\xc3\xbc", nullptr},
                      KeyCase{"BackslashInside", "a\\b.c", nullptr},
                      KeyCase{"QuoteAndBlank", "a \"b\".c", nullptr},
                      KeyCase{"Empty", "", "leer"},
                      KeyCase{"NotUtf8", "a.\xff", "kein UTF-8"},
                      KeyCase{"TruncatedUtf8", "a.\xc3", "kein UTF-8"},
                      KeyCase{"Newline", "a.b\nmsgid", "Steuerzeichen"},
                      KeyCase{"Tab", "a\tb", "Steuerzeichen"},
                      KeyCase{"Delete", "a\x7f", "Steuerzeichen"},
                      KeyCase{"TrailingBackslash", "a.b\\", "Backslash"},
                      KeyCase{"LongerThanTheReaderTakes", std::string(i18n::kMaxCatalogTextBytes + 1, 'k'), "Bytes"},
                      KeyCase{"Twice", "a.first", "doppelt"}),
    ByName());

TEST(PoWriter, TextsAndHeadersTheReaderWouldRefuseAreRefused)
{
    // Refused: German text or a translation that is not UTF-8, a translation over the text limit,
    // and a header naming a charset other than UTF-8, whose name the error must repeat. Control
    // characters inside texts are accepted.
    const std::vector<i18n::KeyText> keys = {{"a.b", "Lesen"}};
    const std::string header = i18n::catalogHeader("en", "2026-01-01 00:00+0000");
    EXPECT_FALSE(i18n::templateText({{"a.b", "Ger\xe4t"}}).ok()) << "German text not UTF-8";
    EXPECT_FALSE(i18n::catalogText(keys, header, {{"a.b", {"Ger\xe4t"}}}).ok()) << "translation not UTF-8";
    EXPECT_FALSE(i18n::catalogText(keys, header, {{"a.b", {std::string(i18n::kMaxCatalogTextBytes + 1, 'x')}}}).ok());
    const auto latin1 = i18n::catalogText(keys, "Content-Type: text/plain; charset=ISO-8859-1\n", {{"a.b", {"Read"}}});
    EXPECT_FALSE(latin1.ok()) << "UTF-8 texts under a header naming another charset";
    EXPECT_NE(latin1.error.find("ISO-8859-1"), std::string::npos) << latin1.error;
    EXPECT_TRUE(i18n::catalogText(keys, header, {{"a.b", {"Read \x01 \x1b"}}}).ok()) << "control characters in texts read back";
}

} // namespace

TEST(PoFile, HeaderFieldsAreSetInPlaceOrAddedInTheirUsualOrder)
{
    // The old header lacks POT-Creation-Date and Language-Team, so those cases show where a new
    // field is inserted.
    const std::string old = "Project-Id-Version: konfigsoftware\nLast-Translator: A <a@b.org>\nLanguage: en\n"
                            "Content-Type: text/plain; charset=UTF-8\nX-Generator: hand\n";
    struct Case {
        const char* field;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Project-Id-Version", "konfigsoftware 1.2", "Project-Id-Version: konfigsoftware 1.2\nLast-Translator: A <a@b.org>\n"
                                                      "Language: en\nContent-Type: text/plain; charset=UTF-8\nX-Generator: hand\n"},
        {"POT-Creation-Date", "2026-01-02 03:04+0000",
         "Project-Id-Version: konfigsoftware\nPOT-Creation-Date: 2026-01-02 03:04+0000\nLast-Translator: A <a@b.org>\n"
         "Language: en\nContent-Type: text/plain; charset=UTF-8\nX-Generator: hand\n"},
        {"Language-Team", "English <t@b.org>",
         "Project-Id-Version: konfigsoftware\nLast-Translator: A <a@b.org>\nLanguage-Team: English <t@b.org>\n"
         "Language: en\nContent-Type: text/plain; charset=UTF-8\nX-Generator: hand\n"},
    };
    for (const auto& c : cases) {
        const std::string h = i18n::withHeaderField(old, c.field, c.value);
        EXPECT_EQ(h, c.expected) << c.field;
        EXPECT_EQ(i18n::headerField(h, c.field), c.value) << c.field;
    }
    EXPECT_EQ(i18n::headerField(old, "Last-Translator"), "A <a@b.org>");
    // A field missing from the header reads as an empty string.
    EXPECT_EQ(i18n::headerField(old, "PO-Revision-Date"), "");
}

TEST(PoFile, ACompleteHeaderNamesVersionDatesTranslatorAndTeam)
{
    // The four parts are the version, two date fields in order and the language code;
    // Project-Id-Version gets the program name in front, and Language-Team is built from the
    // language name and kTranslatorsAddress.
    const std::string h = i18n::poHeader({"0.0.0.5", "2026-01-02 03:04+0000", "2026-01-05 06:07+0000", "de"});
    EXPECT_EQ(i18n::headerField(h, "Project-Id-Version"), "konfigsoftware 0.0.0.5");
    EXPECT_EQ(i18n::headerField(h, "POT-Creation-Date"), "2026-01-02 03:04+0000");
    EXPECT_EQ(i18n::headerField(h, "PO-Revision-Date"), "2026-01-05 06:07+0000");
    EXPECT_EQ(i18n::headerField(h, "Language-Team"), std::string("German <") + i18n::kTranslatorsAddress + ">");
    EXPECT_EQ(i18n::headerField(h, "Language"), "de");
    // These fields only need to be present with some value.
    for (const char* field : {"Report-Msgid-Bugs-To", "Last-Translator", "MIME-Version", "Content-Transfer-Encoding"})
        EXPECT_FALSE(i18n::headerField(h, field).empty()) << field;
    EXPECT_EQ(i18n::headerCharset(h), "UTF-8");
    // A default input names no language, as a template should.
    EXPECT_EQ(i18n::headerField(i18n::poHeader({}), "Language"), "") << "the template names no language";
}
