#pragma once
/// Finding the translation files of a program: N.cc.po below a folder, N being the program's file
/// name without extension and cc a language code. Plain C++.
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

struct TranslationFile {
    std::string path;     ///< full path
    std::string fileName; ///< name without folder
    std::string code;     ///< language code taken from the name, e.g. "de"; "pt" for N.pt_BR.po
};

/// The language code in a file name N.<code>.po: the characters after "N.", at most two, ending early
/// at a full stop, "_" or "@" (so "pt_BR" gives "pt"). Empty when the name does not match N.*.po or
/// holds no code.
std::string codeOfTranslationFile(std::string_view fileName, std::string_view programName);

/// Every regular file below folder (subfolders included) whose name matches N.*.po, sorted by file
/// name and then by path, so that a position means the same file as long as the files stay the
/// same. A missing or unreadable folder gives an empty list.
std::vector<TranslationFile> findTranslationFiles(const std::string& folder, std::string_view programName);

} // namespace i18n
