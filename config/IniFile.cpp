#include "config/IniFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

/* Why not SimpleIni: its loader stops at the first NUL byte, drops lines without "=" and keys with
   an empty name, and keeps comments only as blocks in front of the next entry, so a comment at the
   end of the file is gone. Saving over a file must leave everything of it that we do not write as
   it was, which needs the loaded file line by line; the reader below is small enough to own. */

namespace config {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

/* The length of the blank at `at`: spaces and tabs, or a text edit's blanks (ASCII white space and
   the Unicode spaces, UTF-8). */
std::size_t blankAt(std::string_view s, std::size_t at, Blanks blanks) noexcept
{
    if (blanks == Blanks::SpaceAndTab)
        return s[at] == ' ' || s[at] == '\t' ? 1 : 0;
    constexpr std::string_view kAscii = " \t\n\v\f\r";
    if (kAscii.find(s[at]) != std::string_view::npos)
        return 1;
    static constexpr std::string_view kWide[] = {"\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80",
                                                 "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
                                                 "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                                                 "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                                 "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view w : kWide)
        if (s.substr(at, w.size()) == w)
            return w.size();
    return 0;
}

std::string_view trimmedBy(std::string_view s, Blanks blanks) noexcept
{
    while (!s.empty()) {
        const std::size_t n = blankAt(s, 0, blanks);
        if (n == 0)
            break;
        s.remove_prefix(n);
    }
    for (bool again = true; again && !s.empty();) {
        again = false;
        for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
            if (blankAt(s, s.size() - n, blanks) == n) {
                s.remove_suffix(n);
                again = true;
                break;
            }
    }
    return s;
}

std::string_view trimmed(std::string_view s) noexcept
{
    return trimmedBy(s, Blanks::SpaceAndTab);
}

/// ASCII lower case: the key of the case-blind indexes. Bytes above 127 stay as they are.
std::string folded(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool startsLikeAMark(std::string_view line) noexcept
{
    return line.starts_with(kUtf8Bom) || line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF");
}

bool hasLineBreak(std::string_view s) noexcept { return s.find_first_of("\r\n") != std::string_view::npos; }

bool hasOuterBlank(std::string_view s) noexcept { return trimmedBy(s, Blanks::SpaceAndTab).size() != s.size(); }

std::string quoted(std::string_view s) { return "„" + std::string(s) + "“"; }

/// Why a text cannot stand as a section name, key or value ("Abschnittsname", ...); empty when it can.
std::string textProblem(std::string_view what, std::string_view s)
{
    if (hasLineBreak(s))
        return std::string(what) + " " + quoted(s) + " enthält einen Zeilenumbruch.";
    if (hasOuterBlank(s))
        return std::string(what) + " " + quoted(s) + " beginnt oder endet mit einem Leerzeichen oder Tabulator.";
    return {};
}

/// Calls take(line) for every line of text; a line ends at CR LF, LF or CR.
template <typename F>
void forEachLine(std::string_view text, F&& take)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            take(text.substr(start));
            return;
        }
        take(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

bool isSectionHead(std::string_view line) noexcept
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool isComment(std::string_view line) noexcept { return line.front() == ';' || line.front() == '#'; }

} // namespace

IniDocument IniDocument::parse(std::string_view text)
{
    /* An editor may have saved the file as UTF-8 with a byte-order mark; it is no text. */
    IniDocument doc;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
        doc.byteOrderMark_ = true;
    }
    Section* current = nullptr;
    forEachLine(text, [&](std::string_view raw) {
        const std::string_view line = trimmed(raw);
        if (line.empty())
            return;
        if (isSectionHead(line)) {
            current = &doc.sectionFor(trimmed(line.substr(1, line.size() - 2)));
            return;
        }
        if (!current) {
            doc.preamble_.emplace_back(line);
            return;
        }
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view{} : trimmed(line.substr(0, eq));
        if (isComment(line) || key.empty()) {
            addLine(*current, {}, std::string(line));
            return;
        }
        addLine(*current, std::string(key), std::string(trimmed(line.substr(eq + 1))));
    });
    return doc;
}

void IniDocument::addLine(Section& s, std::string key, std::string value)
{
    /* A repeated key is kept as a line of its own, but only the first one is looked up and set. */
    if (!key.empty())
        s.keyIndex.try_emplace(folded(key), s.lines.size());
    s.lines.push_back({std::move(key), std::move(value)});
}

IniDocument::Section* IniDocument::findSection(std::string_view name)
{
    const auto it = sectionIndex_.find(folded(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const
{
    const auto it = sectionIndex_.find(folded(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniDocument::Section& IniDocument::sectionFor(std::string_view name)
{
    if (Section* s = findSection(name))
        return *s;
    sectionIndex_.emplace(folded(name), sections_.size());
    sections_.push_back({std::string(name), {}, {}});
    return sections_.back();
}

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keyIndex.find(folded(key));
    if (it == s->keyIndex.end())
        return std::nullopt;
    return std::string_view(s->lines[it->second].value);
}

std::string IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    if (std::string why = textProblem("Der Abschnittsname", section); !why.empty())
        return why;
    if (key.empty())
        return "Der Schlüssel ist leer.";
    if (std::string why = textProblem("Der Schlüssel", key); !why.empty())
        return why;
    if (key.find('=') != std::string_view::npos)
        return "Der Schlüssel " + quoted(key) + " enthält ein Gleichheitszeichen.";
    if (isComment(key))
        return "Der Schlüssel " + quoted(key) + " würde als Kommentar gelesen.";
    if (std::string why = textProblem("Der Wert", value); !why.empty())
        return why;
    if (key.front() == '[' && !value.empty() && value.back() == ']')
        return "Die Zeile " + quoted(std::string(key) + "=" + std::string(value)) + " würde als Abschnittskopf gelesen.";

    Section& s = sectionFor(section);
    const auto it = s.keyIndex.find(folded(key));
    if (it != s.keyIndex.end())
        s.lines[it->second].value = value;
    else
        addLine(s, std::string(key), std::string(value));
    return {};
}

std::string IniDocument::write() const
{
    std::string out;
    if (byteOrderMark_)
        out += kUtf8Bom;
    /* A byte-order mark (UTF-8 or UTF-16) that stood at the start of a later line must not become the
       file's own: the line keeps a line break before it, as the empty line it followed when read. */
    else if (!preamble_.empty() && startsLikeAMark(preamble_.front()))
        out += kLineEnd;
    for (const std::string& line : preamble_) {
        out += line;
        out += kLineEnd;
    }
    for (const Section& s : sections_) {
        if (out.size() > (byteOrderMark_ ? kUtf8Bom.size() : 0))
            out += kLineEnd;
        out += '[';
        out += s.name;
        out += ']';
        out += kLineEnd;
        for (const Line& line : s.lines) {
            if (!line.key.empty()) {
                out += line.key;
                out += '=';
            }
            out += line.value;
            out += kLineEnd;
        }
    }
    return out;
}

std::vector<std::string_view> IniDocument::sectionNames() const
{
    std::vector<std::string_view> names;
    names.reserve(sections_.size());
    for (const Section& s : sections_)
        names.emplace_back(s.name);
    return names;
}

std::vector<std::pair<std::string_view, std::string_view>> IniDocument::entries(std::string_view section) const
{
    std::vector<std::pair<std::string_view, std::string_view>> out;
    const Section* s = findSection(section);
    if (!s)
        return out;
    for (std::size_t i = 0; i < s->lines.size(); ++i) {
        const Line& line = s->lines[i];
        if (!line.key.empty() && s->keyIndex.at(folded(line.key)) == i)
            out.emplace_back(line.key, line.value);
    }
    return out;
}

namespace {

bool isBlankLine(std::string_view line) noexcept { return trimmed(line).empty(); }

/// A line that reads as a section head when its NUL bytes are dropped.
bool isHeadWithoutNul(std::string_view line)
{
    std::string plain;
    for (char c : line)
        if (c != '\0')
            plain += c;
    return isSectionHead(trimmed(plain));
}

/// Which wide encoding puts NUL bytes where this text has them: ASCII characters in UTF-16 LE
/// leave every odd byte NUL, in UTF-32 BE three of every four bytes, and so on.
TextEncoding wideEncodingByNulBytes(std::string_view text) noexcept
{
    const std::size_t n = std::min<std::size_t>(text.size(), 256) / 4 * 4;
    if (n == 0)
        return TextEncoding::OtherWithNul;
    std::array<std::size_t, 4> nul{};
    for (std::size_t i = 0; i < n; ++i)
        nul[i % 4] += text[i] == '\0';
    const std::size_t perColumn = n / 4;
    const auto mostly = [&](std::size_t k) { return nul[k] * 4 >= perColumn * 3; };
    const auto rarely = [&](std::size_t k) { return nul[k] * 4 <= perColumn; };
    if (rarely(0) && mostly(1) && mostly(2) && mostly(3))
        return TextEncoding::Utf32LE;
    if (mostly(0) && mostly(1) && mostly(2) && rarely(3))
        return TextEncoding::Utf32BE;
    if (rarely(0) && mostly(1) && rarely(2) && mostly(3))
        return TextEncoding::Utf16LE;
    if (mostly(0) && rarely(1) && mostly(2) && rarely(3))
        return TextEncoding::Utf16BE;
    return TextEncoding::OtherWithNul;
}

} // namespace

TextEncoding detectTextEncoding(std::string_view text) noexcept
{
    /* UTF-32 LE begins like UTF-16 LE: look for the longer mark first. */
    if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return TextEncoding::Utf32LE;
    if (text.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return TextEncoding::Utf32BE;
    if (text.starts_with("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (text.starts_with("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    if (text.find('\0') == std::string_view::npos)
        return TextEncoding::EightBit;
    /* A UTF-8 mark is no part of the first line, as for the reader. */
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());

    bool nulInText = false;
    bool firstLine = true;
    forEachLine(text, [&](std::string_view line) {
        if (nulInText || isBlankLine(line))
            return;
        const bool hasNul = line.find('\0') != std::string_view::npos;
        nulInText = hasNul && (firstLine || isHeadWithoutNul(line));
        firstLine = false;
    });
    return nulInText ? wideEncodingByNulBytes(text) : TextEncoding::EightBit;
}

std::string_view encodingName(TextEncoding encoding) noexcept
{
    switch (encoding) {
    case TextEncoding::EightBit: return "8-Bit-Text";
    case TextEncoding::Utf16LE: return "UTF-16 LE";
    case TextEncoding::Utf16BE: return "UTF-16 BE";
    case TextEncoding::Utf32LE: return "UTF-32 LE";
    case TextEncoding::Utf32BE: return "UTF-32 BE";
    case TextEncoding::OtherWithNul: return "unbekannt";
    }
    return {};
}

std::string formatInteger(long long value) { return std::to_string(value); }

std::optional<int> parseInteger(std::string_view text) noexcept
{
    /* from_chars takes a "-" but no "+"; after a "+" only digits may follow. */
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text, Blanks blanks) noexcept
{
    return trimmedBy(text, blanks);
}

std::optional<int> delaySeconds(std::string_view text, Blanks blanks) noexcept
{
    return parseInteger(trimmedBy(text, blanks));
}

int readInteger(std::optional<std::string_view> value, int fallback) noexcept
{
    if (!value)
        return fallback;
    return parseInteger(*value).value_or(fallback);
}

std::string_view formatBoolean(bool value) noexcept { return value ? "1" : "0"; }

bool readBoolean(std::optional<std::string_view> value, bool fallback) noexcept
{
    if (!value || value->empty())
        return fallback;
    return value->front() == '1';
}

std::string formatDecimal(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0.0)
        return "0";   // also for -0.0

    /* Fifteen digits, as files have always been written, unless they do not read back to the same
       value (1,7976931348623157E308 would overflow as 1,79769313486232E308); then as many digits
       as it takes, at most the 17 that always suffice. */
    char buf[40];
    std::string_view printed;
    for (int digits = 15; digits <= 17; ++digits) {
        const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
        printed = std::string_view(buf, static_cast<std::size_t>(written.ptr - buf));
        double back = 0;
        const auto [end, ec] = std::from_chars(printed.data(), printed.data() + printed.size(), back);
        if (ec == std::errc{} && back == value)
            break;
    }

    /* to_chars writes "1.5e+20" and "1e-05" (as printf does, whatever the locale); the file's form is
       "1,5E20" and "1E-5". */
    std::string out;
    const std::size_t e = printed.find('e');
    for (char c : printed.substr(0, e))
        out += c == '.' ? ',' : c;
    if (e != std::string_view::npos) {
        std::string_view exponent = printed.substr(e + 1);
        out += 'E';
        if (exponent.front() == '-')
            out += '-';
        exponent.remove_prefix(1);   // the sign is always written
        while (exponent.size() > 1 && exponent.front() == '0')
            exponent.remove_prefix(1);
        out += exponent;
    }
    return out;
}

std::optional<double> parseDecimal(std::string_view text)
{
    /* Check the shape first: from_chars would take a "." and stop at a ",". */
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == ',') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    std::string plain(text.front() == '+' ? text.substr(1) : text);
    for (char& c : plain)
        if (c == ',')
            c = '.';
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc{} || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double readDecimal(std::optional<std::string_view> value, double fallback)
{
    if (!value)
        return fallback;
    return parseDecimal(*value).value_or(fallback);
}

std::string readText(std::optional<std::string_view> value, std::string_view fallback)
{
    return std::string(value.value_or(fallback));
}

} // namespace config
