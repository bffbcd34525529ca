#pragma once
/// The texts a technician types for a measuring point: its tag ("WW-LF-101"), plant and location.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace archive {

/// Longest tag, in characters.
inline constexpr std::size_t kMaxTagCharacters = 64;
/// Longest plant or location text, in characters.
inline constexpr std::size_t kMaxPlaceCharacters = 200;

/// Why a text is refused.
enum class TextProblem : std::uint8_t {
    Blank,              ///< empty or only blanks (a tag only)
    TooLong,            ///< more characters than allowed
    ControlCharacter,   ///< a line break, a tab or another control character
    NotUtf8,            ///< bytes that are no text
};

/// The text without outer blanks.
std::string trimmedText(std::string_view text);
/// Characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

/// Whether a tag may be used, after its outer blanks are cut off.
std::optional<TextProblem> checkTag(std::string_view tag);
/// Whether a plant or location text may be used (empty is fine).
std::optional<TextProblem> checkPlaceText(std::string_view text);

} // namespace archive
