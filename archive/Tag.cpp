// The technician's texts of a measuring point.
#include "archive/Tag.h"

#include <cstdint>

namespace archive {
namespace {

bool isBlank(char c) { return c == ' '; }

/* A code point's first byte and how many bytes follow it; nothing for bytes that are no UTF-8. */
std::optional<std::size_t> sequenceLength(std::string_view s, std::size_t at)
{
    const auto b = static_cast<unsigned char>(s[at]);
    std::size_t n = 0;
    if (b < 0x80)
        return 0;
    if (b >= 0xc2 && b <= 0xdf)
        n = 1;
    else if (b >= 0xe0 && b <= 0xef)
        n = 2;
    else if (b >= 0xf0 && b <= 0xf4)
        n = 3;
    else
        return std::nullopt;
    if (at + n >= s.size())
        return std::nullopt;
    for (std::size_t k = 1; k <= n; ++k)
        if ((static_cast<unsigned char>(s[at + k]) & 0xc0) != 0x80)
            return std::nullopt;
    return n;
}

std::optional<TextProblem> checkText(std::string_view text, std::size_t maxCharacters)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7f)
            return TextProblem::ControlCharacter;
        const auto n = sequenceLength(text, i);
        if (!n)
            return TextProblem::NotUtf8;
        /* C1 controls (U+0080 .. U+009F) are control characters too. */
        if (*n == 1 && b == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return TextProblem::ControlCharacter;
        i += *n;
        ++characters;
    }
    if (characters > maxCharacters)
        return TextProblem::TooLong;
    return std::nullopt;
}

} // namespace

std::string trimmedText(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80)
            ++count;
    return count;
}

std::optional<TextProblem> checkTag(std::string_view tag)
{
    /* Only spaces count as outer blanks; a tab anywhere is a control character. */
    std::string_view t = tag;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (auto problem = checkText(t, kMaxTagCharacters))
        return problem;
    if (t.empty())
        return TextProblem::Blank;
    return std::nullopt;
}

std::optional<TextProblem> checkPlaceText(std::string_view text) { return checkText(text, kMaxPlaceCharacters); }

} // namespace archive
