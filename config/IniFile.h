#pragma once
/// INI text as the configuration files use it: an ordered document with case-blind lookup, its
/// byte-exact writer, and the value encodings (integer, boolean, decimal, text, colour).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace config {

/// One INI file in memory.
///
/// Sections and keys keep the order in which they first appear and the letter case they were first
/// written with; lookups ignore ASCII letter case. Lines of a loaded file that are neither section
/// heads nor keys (comments, stray text, keys before the first section, repeated keys) are kept in
/// place, so that writing the document back changes nothing but what was set.
///
/// Reading is lenient and never fails: lines end in CR LF, LF or CR; blanks and tabs around a
/// line, a section name, a key and a value are dropped; empty lines are dropped; NUL and other
/// control bytes are plain characters. A UTF-8 byte-order mark counts only as the file's first
/// three bytes, and the writer puts it back there; anywhere else it is three ordinary bytes, which
/// the writer never moves to the start of the file (nor the bytes of a UTF-16 mark). A section head that repeats an earlier one (in
/// any letter case) continues the earlier section. Of repeated keys within a section the first one
/// counts.
class IniDocument {
public:
    /// Parses INI text; any bytes are accepted.
    static IniDocument parse(std::string_view text);

    /// The value of a key, or nothing when the section or the key does not exist.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    /// Sets a key: an existing key keeps its place and letter case and gets the new value, a new key
    /// is appended to its section, a new section is appended to the document.
    /// Texts that would not read back as this one section, key and value are refused and nothing
    /// changes: a line break in any of them, blanks or tabs at either end of them, an empty key, a
    /// key with "=" or one that begins like a comment (";", "#"), and a key line that would read
    /// as a section head ("[a" with "b]"). Returns why it refused; empty when the key was set.
    [[nodiscard]] std::string set(std::string_view section, std::string_view key, std::string_view value);

    /// The file bytes: "[Section]" and "Key=Value" lines, each ending in CR LF, one empty line
    /// between two sections (and after lines kept from before the first section), none after the last.
    std::string write() const;

    /// Section names in document order, as written in the document.
    std::vector<std::string_view> sectionNames() const;

    /// Keys and values of a section in document order (the counting ones; repeated keys and other
    /// lines are left out). Empty for an unknown section.
    std::vector<std::pair<std::string_view, std::string_view>> entries(std::string_view section) const;

private:
    struct Line {
        std::string key;     ///< empty for a line kept as it was
        std::string value;   ///< the value, or the whole text of a kept line
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> keyIndex;   ///< folded key -> index into lines
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& sectionFor(std::string_view name);
    static void addLine(Section& s, std::string key, std::string value);

    bool byteOrderMark_ = false;          ///< the file began with a UTF-8 byte-order mark
    std::vector<std::string> preamble_;   ///< lines before the first section head
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;   ///< folded name -> index into sections_
};

/// How a text is encoded, as far as telling 8-bit text (ASCII, Latin-1, UTF-8) from wider
/// encodings goes.
enum class TextEncoding : std::uint8_t { EightBit, Utf16LE, Utf16BE, Utf32LE, Utf32BE, OtherWithNul };

/// A text is no 8-bit text when it begins with a UTF-16 or UTF-32 byte-order mark, or when NUL
/// bytes stand in its first line that is not blank or in a line that reads as a section head once
/// they are dropped. Which wide encoding it is comes from the mark, else from where the NUL bytes
/// stand; OtherWithNul when they fit none. NUL bytes elsewhere are characters of 8-bit text.
TextEncoding detectTextEncoding(std::string_view text) noexcept;

/// "UTF-16 LE", "UTF-16 BE", "UTF-32 LE", "UTF-32 BE"; "8-Bit-Text" and "unbekannt" for the others.
std::string_view encodingName(TextEncoding encoding) noexcept;

/* Value encodings. Readers take the value as the document holds it (nothing for a missing key)
   and give the default for a missing or unreadable value. */

/// Integer: decimal digits, "-" for negative numbers.
std::string formatInteger(long long value);
/// Decimal digits with an optional sign; nothing for anything else and for values beyond int.
std::optional<int> parseInteger(std::string_view text) noexcept;
int readInteger(std::optional<std::string_view> value, int fallback) noexcept;

/// The blanks around a text: spaces and tabs (as the file's lines are read and its delay texts
/// written), or those a text edit's trimming removes (ASCII white space and the Unicode spaces).
enum class Blanks : std::uint8_t { SpaceAndTab, TextEdit };
/// A text without the blanks at its ends.
std::string_view trimmed(std::string_view text, Blanks blanks) noexcept;
/// The whole number of seconds a delay text holds, blanks around it left out; nothing for a text
/// that holds no whole number (int range). Whether the number fits a delay is the caller's rule.
std::optional<int> delaySeconds(std::string_view text, Blanks blanks) noexcept;

/// Boolean: "1" or "0".
std::string_view formatBoolean(bool value) noexcept;
/// Missing or empty: the fallback; otherwise true only when the first character is "1".
bool readBoolean(std::optional<std::string_view> value, bool fallback) noexcept;

/// Decimal number in general format with "," as decimal separator, no grouping: 160, 12,5, 0,5,
/// 1E-5, 1,5E20. It has 15 significant digits unless those do not read back to the same value;
/// then 16 or 17, so that every finite value reads back exactly. Not-a-number and infinities,
/// which no control holds, are written "NAN", "INF" and "-INF" (and read back as unreadable).
std::string formatDecimal(double value);
/// Optional sign, digits with at most one ",", optional exponent ("E" or "e", optional sign,
/// digits). A "." (decimal point or grouping), blanks inside, or a value beyond double give nothing.
std::optional<double> parseDecimal(std::string_view text);
double readDecimal(std::optional<std::string_view> value, double fallback);

/// Text: unchanged.
std::string readText(std::optional<std::string_view> value, std::string_view fallback);

} // namespace config
