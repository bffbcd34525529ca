// The INI document: reading any bytes, writing them back, and setting keys.
#include <map>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "config/IniFile.h"

namespace {

using config::IniDocument;
using Entries = std::vector<std::pair<std::string_view, std::string_view>>;

std::string shown(std::string_view s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char* digits = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

/// Everything a reader of the document sees: the sections in order with their counting keys.
std::vector<std::pair<std::string_view, Entries>> contents(const IniDocument& doc)
{
    std::vector<std::pair<std::string_view, Entries>> out;
    for (std::string_view s : doc.sectionNames())
        out.emplace_back(s, doc.entries(s));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

/// The lines of a text; a line ends at CR LF, LF or CR.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

/// Every line of the text survives in the written document: a key line inside a section as
/// "key=value", any other line (comment, stray text, a line before the first section) as it
/// was, without blanks at its ends. Only empty lines and section heads are not looked at.
void checkEveryLineSurvives(std::string_view text, std::string_view written)
{
    /* A byte-order mark at the start is no part of the first line, in the text as in the file. */
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (written.starts_with("\xEF\xBB\xBF"))
        written.remove_prefix(3);
    std::map<std::string, int> available;
    for (std::string_view l : linesOf(written))
        ++available[std::string(l)];
    bool inSection = false;
    for (std::string_view raw : linesOf(text)) {
        const std::string_view line = trimmed(raw);
        if (line.empty())
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection = true;
            continue;
        }
        std::string expected(line);
        const std::size_t eq = line.find('=');
        if (inSection && eq != std::string_view::npos && line.front() != ';' && line.front() != '#') {
            const std::string_view key = trimmed(line.substr(0, eq));
            if (!key.empty())
                expected = std::string(key) + "=" + std::string(trimmed(line.substr(eq + 1)));
        }
        FUZZ_CHECK(available[expected]-- > 0, "line lost: " + shown(expected) + "\nwritten: " + shown(written));
    }
}

} // namespace

KONFIG_FUZZ_TARGET(ini)
{
    fuzz::Reader in(data);
    const std::size_t split = in.byte() | in.byte() << 8;
    const fuzz::Input rest = in.rest();
    const std::string_view text = fuzz::asText(rest.first(std::min(split, rest.size())));
    const std::string_view edits = fuzz::asText(rest.subspan(std::min(split, rest.size())));

    IniDocument doc = IniDocument::parse(text);
    const std::string once = doc.write();
    const IniDocument again = IniDocument::parse(once);
    FUZZ_CHECK(contents(again) == contents(doc), "read, written and read again: " + shown(text));
    const std::string twice = again.write();
    FUZZ_CHECK(twice == once, "written twice: " + shown(once) + "\nthen " + shown(twice));
    checkEveryLineSurvives(text, once);

    /* Set keys from the rest of the input: what is accepted reads back, what is refused changes nothing. */
    std::size_t pos = 0;
    const auto piece = [&] {
        const std::size_t n = pos < edits.size() ? static_cast<unsigned char>(edits[pos++]) % 12 : 0;
        const std::string_view p = edits.substr(std::min(pos, edits.size()), n);
        pos += p.size();
        return p;
    };
    for (int i = 0; i < 4 && pos < edits.size(); ++i) {
        const std::string_view section = piece(), key = piece(), value = piece();
        const std::string before = doc.write();
        const std::string why = doc.set(section, key, value);
        const std::string after = doc.write();
        const std::string what = shown(section) + " / " + shown(key) + " = " + shown(value);
        if (!why.empty()) {
            FUZZ_CHECK(after == before, "refused but changed: " + what);
            continue;
        }
        const IniDocument back = IniDocument::parse(after);
        FUZZ_CHECK(back.value(section, key) == value, "set " + what + "\nin " + shown(after));
        FUZZ_CHECK(contents(back) == contents(doc), "set " + what + "\nin " + shown(after));
        FUZZ_CHECK(back.write() == after, what);
    }
}
