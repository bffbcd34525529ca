#include "i18n/PoWriter.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

#include "i18n/LanguageNames.h"

namespace i18n {
namespace {
bool isUtf8(const std::string& s)
{
    std::string out;
    return toUtf8("UTF-8", s, out);
}

std::string shown(const std::string& s)
{
    std::string out;
    for (const unsigned char c : s.substr(0, 80)) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return s.size() > 80 ? out + "..." : out;
}

/* The first problem of a key table and its texts; empty when everything can be written. */
std::string tableProblem(const std::vector<KeyText>& keys)
{
    std::set<std::string> seen;
    for (const auto& k : keys) {
        if (std::string why = keyProblem(k.key); !why.empty())
            return "Schlüssel \"" + shown(k.key) + "\": " + why;
        if (!seen.insert(k.key).second)
            return "Schlüssel \"" + shown(k.key) + "\": doppelt";
        if (std::string why = textProblem(k.german); !why.empty())
            return "deutscher Text von " + k.key + ": " + why;
    }
    return {};
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string headerEntry(const std::string& header)
{
    std::string h = "msgid \"\"\nmsgstr \"\"\n";
    std::size_t from = 0;
    while (from < header.size()) {
        const std::size_t end = header.find('\n', from);
        const std::size_t stop = end == std::string::npos ? header.size() : end + 1;
        h += '"' + escaped(header.substr(from, stop - from)) + "\"\n";
        from = stop;
    }
    return h;
}

std::string entries(const std::vector<KeyText>& keys, const std::map<std::string, Translation>* translations)
{
    std::string out;
    for (const auto& k : keys) {
        Translation t;
        if (translations)
            if (const auto it = translations->find(k.key); it != translations->end())
                t = it->second;
        const std::string& msgstr = t.msgstr;
        out += "\n#: " + k.key + (t.fuzzy ? "\n#, fuzzy" : "") + "\nmsgctxt " + poQuoted(k.key) + "\nmsgid " + poQuoted(k.german) + "\nmsgstr " +
               poQuoted(msgstr) + "\n";
    }
    return out;
}
} // namespace

std::string poQuoted(const std::string& text)
{
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos || newline + 1 == text.size())
        return '"' + escaped(text) + '"';
    std::string out = "\"\"";
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        out += "\n\"" + escaped(text.substr(from, stop - from)) + '"';
        from = stop;
    }
    return out;
}

namespace {
constexpr const char* kFieldOrder[] = {"Project-Id-Version", "Report-Msgid-Bugs-To", "POT-Creation-Date",
                                       "PO-Revision-Date",   "Last-Translator",      "Language-Team",
                                       "Language",           "MIME-Version",         "Content-Type",
                                       "Content-Transfer-Encoding"};

int rankOf(const std::string& field)
{
    for (int i = 0; i < static_cast<int>(std::size(kFieldOrder)); ++i)
        if (field == kFieldOrder[i])
            return i;
    return static_cast<int>(std::size(kFieldOrder));
}

std::vector<std::string> headerLines(const std::string& header)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < header.size()) {
        const std::size_t end = header.find('\n', from);
        const std::size_t stop = end == std::string::npos ? header.size() : end;
        lines.push_back(header.substr(from, stop - from));
        from = stop + 1;
    }
    return lines;
}

std::string fieldOf(const std::string& line)
{
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(0, colon);
}
} // namespace

std::string poHeader(const HeaderFields& f)
{
    const std::string team = f.language.empty() ? std::string("Konfigsoftware") : languageName(f.language);
    return "Project-Id-Version: konfigsoftware" + (f.version.empty() ? std::string() : " " + f.version) + "\n"
           "Report-Msgid-Bugs-To: " + std::string(kTranslatorsAddress) + "\n"
           "POT-Creation-Date: " + f.creationDate + "\n"
           "PO-Revision-Date: " + f.revisionDate + "\n"
           "Last-Translator: konfigsoftware-pot <" + std::string(kTranslatorsAddress) + ">\n"
           "Language-Team: " + team + " <" + std::string(kTranslatorsAddress) + ">\n"
           "Language: " + f.language + "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n";
}

std::string headerField(const std::string& header, const std::string& field)
{
    for (const std::string& line : headerLines(header))
        if (fieldOf(line) == field) {
            std::size_t at = field.size() + 1;
            while (at < line.size() && line[at] == ' ')
                ++at;
            return line.substr(at);
        }
    return {};
}

std::string withHeaderField(const std::string& header, const std::string& field, const std::string& value)
{
    std::vector<std::string> lines = headerLines(header);
    const std::string line = field + ": " + value;
    bool set = false;
    for (std::string& l : lines)
        if (fieldOf(l) == field) {
            l = line;
            set = true;
        }
    if (!set) {
        auto at = lines.begin();
        while (at != lines.end() && rankOf(fieldOf(*at)) <= rankOf(field))
            ++at;
        lines.insert(at, line);
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + '\n';
    return out;
}

std::string keyProblem(const std::string& key)
{
    if (key.empty())
        return "leer";
    if (key.size() > kMaxCatalogTextBytes)
        return "länger als " + std::to_string(kMaxCatalogTextBytes) + " Bytes";
    if (!isUtf8(key))
        return "kein UTF-8";
    if (std::any_of(key.begin(), key.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return "Steuerzeichen";
    if (key.back() == '\\')
        return "endet mit einem Backslash";
    return {};
}

std::string textProblem(const std::string& text)
{
    /* A .po string ends at a zero byte whatever follows it. */
    if (text.find('\0') != std::string::npos)
        return "Nullzeichen";
    /* gettext keeps context and text apart by this byte and refuses it inside a string */
    if (text.find('\x04') != std::string::npos)
        return "Steuerzeichen EOT";
    if (text.size() > kMaxCatalogTextBytes)
        return "länger als " + std::to_string(kMaxCatalogTextBytes) + " Bytes";
    if (!isUtf8(text))
        return "kein UTF-8";
    return {};
}

PoText templateText(const std::vector<KeyText>& keys, const std::string& header)
{
    if (std::string why = tableProblem(keys); !why.empty())
        return {{}, why};
    return {"# Translatable texts of the Konfigurationssoftware: every key with its German text.\n"
           "# Written by the build target konfigsoftware-pot from the program's key table; do not edit.\n" +
           headerEntry(header) + entries(keys, nullptr), {}};
}

PoText templateText(const std::vector<KeyText>& keys) { return templateText(keys, poHeader({})); }

PoText catalogText(const std::vector<KeyText>& keys, const std::string& header,
                   const std::map<std::string, Translation>& translations)
{
    if (std::string why = tableProblem(keys); !why.empty())
        return {{}, why};
    if (std::string why = textProblem(header); !why.empty())
        return {{}, "Kopf: " + why};
    /* The texts are written as UTF-8: a header naming another charset would make the reader convert them again. */
    std::string charset = headerCharset(header);
    std::transform(charset.begin(), charset.end(), charset.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!charset.empty() && charset != "UTF-8" && charset != "UTF8" && charset != "CHARSET")
        return {{}, "Kopf: Zeichensatz " + headerCharset(header) + " statt UTF-8"};
    for (const auto& k : keys)
        if (const auto it = translations.find(k.key); it != translations.end())
            if (std::string why = textProblem(it->second.msgstr); !why.empty())
                return {{}, "Übersetzung von " + k.key + ": " + why};
    std::string text = "# Translation of the Konfigurationssoftware.\n" + headerEntry(header) + entries(keys, &translations);
    if (text.size() > kMaxCatalogBytes)
        return {{}, "Katalog größer als " + std::to_string(kMaxCatalogBytes / (1024 * 1024)) + " MiB"};
    return {std::move(text), {}};
}

std::string catalogHeader(const std::string& language, const std::string& revisionDate)
{
    return poHeader({{}, revisionDate, revisionDate, language});
}

} // namespace i18n

namespace i18n {
std::map<std::string, Translation> carriedOver(const std::vector<KeyText>& keys, const PoCatalog& old)
{
    std::map<std::string, Translation> out;
    for (const auto& k : keys) {
        if (const auto it = old.entries.find(k.key); it != old.entries.end())
            out[k.key] = {it->second.msgstr, it->second.msgid != k.german};
        else if (const auto f = old.fuzzyEntries.find(k.key); f != old.fuzzyEntries.end())
            out[k.key] = {f->second.msgstr, true};
    }
    return out;
}
} // namespace i18n
