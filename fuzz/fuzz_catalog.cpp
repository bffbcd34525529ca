// Reading catalogs: any bytes as a .po file. What is read is usable as it stands, and a catalog the
// writer accepts again reads back to the same entries.
#include <fstream>
#include <string>
#include <unistd.h>

#include "FuzzTarget.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoWriter.h"

namespace {

std::string tempPath()
{
    // The path includes the process id and is reused for every input, so fuzzing processes running
    // side by side write to different files.
    static const std::string path = "/tmp/konfig-fuzz-catalog-" + std::to_string(::getpid()) + ".po";
    return path;
}

std::string readBack(const std::string& text)
{
    // The temporary stream is flushed and closed at the end of this statement, before readPoFile
    // opens the path.
    std::ofstream(tempPath(), std::ios::binary | std::ios::trunc) << text;
    return tempPath();
}

bool utf8(const std::string& s)
{
    std::string out;
    // A text counts as valid when toUtf8 accepts it as UTF-8; the converted output is thrown away.
    return i18n::toUtf8("UTF-8", s, out);
}

} // namespace

KONFIG_FUZZ_TARGET(catalog)
{
    const std::string bytes(fuzz::asText(data));
    const i18n::PoReadResult read = i18n::readPoFile(readBack(bytes));
    const i18n::PoCatalog& c = read.catalog;
    // A failed read must leave both maps empty and name the temporary file in its message.
    if (!read.ok()) {
        /* a catalog is used whole or not at all, and the line names the file */
        FUZZ_CHECK(c.entries.empty() && c.fuzzyEntries.empty(), read.error);
        FUZZ_CHECK(read.error.find(tempPath()) != std::string::npos, read.error);
        return;
    }
    // The same rules are checked for plain and fuzzy entries.
    for (const auto* entries : {&c.entries, &c.fuzzyEntries})
        for (const auto& [key, e] : *entries) {
            FUZZ_CHECK(!key.empty(), "an entry without key");
            FUZZ_CHECK(!e.msgstr.empty(), key);
            for (const std::string* text : {&key, &e.msgid, &e.msgstr}) {
                FUZZ_CHECK(text->size() <= i18n::kMaxCatalogTextBytes, key);
                FUZZ_CHECK(utf8(*text), key);
            }
        }

    /* Written again, the catalog reads back to what was read. */
    std::vector<i18n::KeyText> keys;
    std::map<std::string, i18n::Translation> translations;
    for (const auto& [key, e] : c.entries) {
        keys.push_back({key, e.msgid});
        translations[key] = {e.msgstr, false};
    }
    // A key present in both maps is written once, as a plain entry, so only fuzzy keys absent from
    // the plain entries are expected back as fuzzy.
    std::map<std::string, i18n::PoEntry> fuzzyOnly;
    for (const auto& [key, e] : c.fuzzyEntries)
        if (!c.entries.count(key)) {
            keys.push_back({key, e.msgid});
            translations[key] = {e.msgstr, true};
            fuzzyOnly[key] = e;
        }
    const i18n::PoText written = i18n::catalogText(keys, c.header, translations);
    // A catalog the writer refuses is not checked further.
    if (!written.ok())
        return;
    const i18n::PoReadResult again = i18n::readPoFile(readBack(written.text));
    FUZZ_CHECK(again.ok(), again.error + "\nwritten:\n" + written.text);
    // Entries are compared by key, msgid and msgstr only, in map order.
    const auto same = [](const std::map<std::string, i18n::PoEntry>& a, const std::map<std::string, i18n::PoEntry>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.first == y.first && x.second.msgid == y.second.msgid && x.second.msgstr == y.second.msgstr;
               });
    };
    FUZZ_CHECK(same(again.catalog.entries, c.entries), "entries changed; written:\n" + written.text);
    FUZZ_CHECK(same(again.catalog.fuzzyEntries, fuzzyOnly), "fuzzy entries changed; written:\n" + written.text);
    FUZZ_CHECK(again.catalog.header == c.header, "header changed; written:\n" + written.text);
}
