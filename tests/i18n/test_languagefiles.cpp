// Finding translation files: the name mask, the code in the name, the order of the list.
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "i18n/LanguageFiles.h"

namespace {
namespace fs = std::filesystem;

struct CodeCase {
    const char* name;
    const char* fileName;
    const char* code;
};

class CodeOfFile : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeOfFile, FromTheName)
{
    // The second argument is the program name that the file name must begin with, letter case
    // included.
    EXPECT_EQ(i18n::codeOfTranslationFile(GetParam().fileName, "konfigsoftware"), GetParam().code);
}

// The code is what lies between "<program>." and ".po", cut to its first two characters, so a
// region or @modifier is dropped and a one-letter code stays. An empty code, a .pot template,
// another program's name, a capital letter or a missing language part all give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Names, CodeOfFile,
    ::testing::Values(CodeCase{"German", "konfigsoftware.de.po", "de"},
                      CodeCase{"Region", "konfigsoftware.pt_BR.po", "pt"},
                      CodeCase{"Modifier", "konfigsoftware.sr@latin.po", "sr"},
                      CodeCase{"OneLetter", "konfigsoftware.x.po", "x"},
                      CodeCase{"LongerCodeIsCut", "konfigsoftware.deu.po", "de"},
                      CodeCase{"NoCode", "konfigsoftware..po", ""},
                      CodeCase{"Template", "konfigsoftware.pot", ""},
                      CodeCase{"OtherProgram", "other.de.po", ""},
                      CodeCase{"LetterCaseOfTheName", "Konfigsoftware.de.po", ""},
                      CodeCase{"NoLanguagePart", "konfigsoftware.po", ""}),
    [](const auto& p) { return std::string(p.param.name); });

class Folder : public ::testing::Test {
protected:
    // One folder per process id; SetUp builds sub/deeper so that touch can write into all three
    // levels.
    fs::path root = fs::temp_directory_path() / ("langs-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(root / "sub" / "deeper"); }
    void TearDown() override { fs::remove_all(root); }
    // Writes a single byte; the temporary stream is closed and flushed at the end of the
    // statement.
    void touch(const fs::path& p) { std::ofstream(root / p) << "x"; }
};

TEST_F(Folder, FindsMatchingFilesBelowTheFolderSortedByName)
{
    // Only four of these match: the template, another program's file, the .bak copy and the bitmap
    // do not, and neither does the folder below that carries a matching name. The sort is by file
    // name, so the deepest file comes first.
    for (const char* f : {"konfigsoftware.en.po", "konfigsoftware.de.po", "sub/konfigsoftware.pt_BR.po",
                          "sub/deeper/konfigsoftware.ab.po", "konfigsoftware.pot", "other.fr.po",
                          "konfigsoftware.de.po.bak", "de.bmp"})
        touch(f);
    fs::create_directory(root / "konfigsoftware.xx.po"); // a folder, no file

    const auto files = i18n::findTranslationFiles(root.string(), "konfigsoftware");
    ASSERT_EQ(files.size(), 4U);
    EXPECT_EQ(files[0].fileName, "konfigsoftware.ab.po");
    EXPECT_EQ(files[0].path, (root / "sub/deeper/konfigsoftware.ab.po").string());
    EXPECT_EQ(files[1].code, "de");
    EXPECT_EQ(files[2].code, "en");
    EXPECT_EQ(files[3].code, "pt");
}

TEST_F(Folder, SameNameInTwoFoldersIsOrderedByPath)
{
    // Created in reverse order, so the result's order cannot come from creation; equal file names
    // are ordered by full path, the top folder before sub.
    touch("sub/konfigsoftware.de.po");
    touch("konfigsoftware.de.po");
    const auto files = i18n::findTranslationFiles(root.string(), "konfigsoftware");
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].path, (root / "konfigsoftware.de.po").string());
    EXPECT_EQ(files[1].path, (root / "sub/konfigsoftware.de.po").string());
}

TEST(LanguageFolder, MissingFolderGivesNoFiles)
{
    // A missing folder yields an empty list rather than an error.
    EXPECT_TRUE(i18n::findTranslationFiles("/nonexistent/languages", "konfigsoftware").empty());
}

} // namespace
