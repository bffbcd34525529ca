#pragma once
/// INI text as the configuration files use it: an ordered document with case-blind lookup, its
/// byte-exact writer, and the value encodings (integer, boolean, decimal, text, colour).
#include <cstddef>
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
/// line, a section name, a key and a value are dropped; empty lines and a leading UTF-8 byte-order
/// mark are dropped; NUL and other control bytes are plain characters. A section head that repeats an earlier one (in any letter
/// case) continues the earlier section. Of repeated keys within a section the first one counts.
class IniDocument {
public:
    /// Parses INI text; any bytes are accepted.
    static IniDocument parse(std::string_view text);

    /// The value of a key, or nothing when the section or the key does not exist.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    /// Sets a key: an existing key keeps its place and letter case and gets the new value, a new key
    /// is appended to its section, a new section is appended to the document. CR and LF in any of
    /// the three texts become blanks, so that a value cannot break the line layout. An empty key
    /// is ignored.
    void set(std::string_view section, std::string_view key, std::string_view value);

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

    std::vector<std::string> preamble_;   ///< lines before the first section head
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;   ///< folded name -> index into sections_
};

/* Value encodings. Readers take the value as the document holds it (nothing for a missing key)
   and give the default for a missing or unreadable value. */

/// Integer: decimal digits, "-" for negative numbers.
std::string formatInteger(long long value);
/// Decimal digits with an optional sign; nothing for anything else and for values beyond int.
std::optional<int> parseInteger(std::string_view text) noexcept;
int readInteger(std::optional<std::string_view> value, int fallback) noexcept;

/// Boolean: "1" or "0".
std::string_view formatBoolean(bool value) noexcept;
/// Missing or empty: the fallback; otherwise true only when the first character is "1".
bool readBoolean(std::optional<std::string_view> value, bool fallback) noexcept;

/// Decimal number in general format with at most 15 significant digits and "," as decimal
/// separator, no grouping: 160, 12,5, 0,5, 1E-5, 1,5E20. Not-a-number and infinities, which no
/// control holds, are written "NAN", "INF" and "-INF" (and read back as unreadable).
std::string formatDecimal(double value);
/// Optional sign, digits with at most one ",", optional exponent ("E" or "e", optional sign,
/// digits). A "." (decimal point or grouping), blanks inside, or a value beyond double give nothing.
std::optional<double> parseDecimal(std::string_view text);
double readDecimal(std::optional<std::string_view> value, double fallback);

/// Text: unchanged.
std::string readText(std::optional<std::string_view> value, std::string_view fallback);

} // namespace config
