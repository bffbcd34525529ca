/*
 * Finds the files named programName.<middle>.po anywhere below a folder and derives a language
 * code from the start of middle. The results are sorted by file name and then path, so repeated
 * calls list them in the same order.
 */
#include "i18n/LanguageFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace i18n {
namespace fs = std::filesystem;

namespace {
bool matchesMask(std::string_view name, std::string_view program)
{
    // The size check requires program + "." + ".po". "prog.po" fails it for program "prog", while
    // "prog..po" passes with an empty middle.
    return name.size() >= program.size() + 4 && name.substr(0, program.size()) == program &&
           name[program.size()] == '.' && name.substr(name.size() - 3) == ".po";
}
} // namespace

std::string codeOfTranslationFile(std::string_view fileName, std::string_view programName)
{
    if (!matchesMask(fileName, programName))
        return {};
    // For "konfig.de_DE.po" and program "konfig", middle is substr(7, 15-6-4=5) = "de_DE".
    const std::string_view middle = fileName.substr(programName.size() + 1, fileName.size() - programName.size() - 4);
    std::string code;
    // Only the first two characters count: "de_DE" gives "de", "deu" gives "de" and "x" gives "x".
    for (const char c : middle.substr(0, 2)) {
        if (c == '.' || c == '_' || c == '@')
            break;
        code += c;
    }
    return code;
}

std::vector<TranslationFile> findTranslationFiles(const std::string& folder, std::string_view programName)
{
    std::vector<TranslationFile> files;
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no files, and a later error ends the walk
    // but keeps the files already found.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // An entry whose type cannot be read is treated as not a regular file and is skipped.
        if (!matchesMask(name, programName) || !it->is_regular_file(typeError))
            continue;
        files.push_back({it->path().string(), name, codeOfTranslationFile(name, programName)});
    }
    std::sort(files.begin(), files.end(), [](const TranslationFile& a, const TranslationFile& b) {
        return a.fileName != b.fileName ? a.fileName < b.fileName : a.path < b.path;
    });
    return files;
}

} // namespace i18n
