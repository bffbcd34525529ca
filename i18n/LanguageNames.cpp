/*
 * Looks up English language names in a compiled-in table, matching the first two characters of a
 * code after stripping spaces and tabs.
 */
#include "i18n/LanguageNames.h"

namespace i18n {
namespace {
constexpr LanguageNameEntry kNames[] = {
#include "i18n/LanguageNameTable.inc"
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::span<const LanguageNameEntry> languageNameTable() { return kNames; }

std::string languageName(std::string_view code)
{
    // Cuts to two characters before trimming, so " de" becomes "d", matches nothing and gives
    // "Unknown".
    const std::string_view wanted = trimmed(code.substr(0, 2));
    for (const auto& e : kNames)
        if (wanted == e.code)
            return e.name;
    return "Unknown";
}

} // namespace i18n
