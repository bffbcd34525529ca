#pragma once
/// English names of the ISO 639-1 language codes. Plain C++.
#include <span>
#include <string>
#include <string_view>

namespace i18n {

struct LanguageNameEntry {
    const char* code; ///< two lower-case letters; "yy" for unknown
    const char* name; ///< English name, UTF-8
};

/// The table: first "yy" -> "Unknown", then the 183 ISO 639-1 codes ordered by name.
std::span<const LanguageNameEntry> languageNameTable();

/// The name of a code: its first two characters, blanks around them removed, matched exactly (letter
/// case counts) against the table; "Unknown" when nothing matches.
std::string languageName(std::string_view code);

} // namespace i18n
