#include "i18n/PoWriter.h"

namespace i18n {
namespace {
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

std::string templateText(const std::vector<KeyText>& keys)
{
    return "# Translatable texts of the Konfigurationssoftware: every key with its German text.\n"
           "# Written by the build target konfigsoftware-pot from the program's key table; do not edit.\n" +
           headerEntry("Project-Id-Version: konfigsoftware\n"
                       "MIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=UTF-8\n"
                       "Content-Transfer-Encoding: 8bit\n") +
           entries(keys, nullptr);
}

std::string catalogText(const std::vector<KeyText>& keys, const std::string& header,
                        const std::map<std::string, Translation>& translations)
{
    return "# Translation of the Konfigurationssoftware.\n" + headerEntry(header) + entries(keys, &translations);
}

std::string catalogHeader(const std::string& language, const std::string& revisionDate)
{
    return "Project-Id-Version: konfigsoftware\n"
           "PO-Revision-Date: " + revisionDate + "\n"
           "Last-Translator: Konfigsoftware\n"
           "Language-Team: " + language + "\n"
           "Language: " + language + "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n";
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
