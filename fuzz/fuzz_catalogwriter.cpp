// Writing catalogs: any key table with translations. The writer refuses exactly the tables it cannot
// write so that the reader reads them back, and what it writes reads back to the same entries.
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "FuzzTarget.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoWriter.h"

namespace {

std::string readBackPath(const std::string& text)
{
    static const std::string path = "/tmp/konfig-fuzz-catalogwriter-" + std::to_string(::getpid()) + ".po";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

} // namespace

KONFIG_FUZZ_TARGET(catalogwriter)
{
    fuzz::Reader in(data);
    std::vector<i18n::KeyText> keys;
    std::map<std::string, i18n::Translation> translations;
    const auto piece = [&in] { return std::string(in.text(in.byte() % 24)); };
    const std::string header = in.flag() ? i18n::catalogHeader("en", "2026-01-01 00:00+0000") : piece();
    const int count = in.byte() % 8;
    bool problem = !i18n::textProblem(header).empty();
    std::set<std::string> seen;
    for (int i = 0; i < count; ++i) {
        i18n::KeyText k{piece(), piece()};
        const std::uint8_t how = in.byte();
        problem = problem || !i18n::keyProblem(k.key).empty() || !seen.insert(k.key).second
                  || !i18n::textProblem(k.german).empty();
        if (how & 1) {
            const i18n::Translation t{piece(), (how & 2) != 0};
            problem = problem || !i18n::textProblem(t.msgstr).empty();
            translations.emplace(k.key, t); // the first translation of a key counts, as in the writer's map
        }
        keys.push_back(std::move(k));
    }

    const i18n::PoText pot = i18n::templateText(keys);
    const i18n::PoText po = i18n::catalogText(keys, header, translations);
    if (!po.ok()) {
        FUZZ_CHECK(po.text.empty(), "refused but written");
        /* only a charset other than UTF-8 in the header may add to the problems of keys and texts */
        FUZZ_CHECK(problem || po.error.find("Zeichensatz") != std::string::npos, "refused without reason: " + po.error);
        return;
    }
    FUZZ_CHECK(!problem, "a key or text with a problem was written:\n" + po.text);
    FUZZ_CHECK(pot.ok(), pot.error);

    const i18n::PoReadResult read = i18n::readPoFile(readBackPath(po.text));
    FUZZ_CHECK(read.ok(), read.error + "\nwritten:\n" + po.text);
    std::size_t fuzzy = 0, untranslated = 0, used = 0;
    for (const auto& k : keys) {
        const auto t = translations.find(k.key);
        const bool isFuzzy = t != translations.end() && t->second.fuzzy;
        const std::string msgstr = t == translations.end() ? std::string() : t->second.msgstr;
        const auto& where = isFuzzy ? read.catalog.fuzzyEntries : read.catalog.entries;
        fuzzy += isFuzzy;
        untranslated += !isFuzzy && msgstr.empty();
        if (msgstr.empty()) {
            FUZZ_CHECK(!where.count(k.key), k.key);
            continue;
        }
        used += !isFuzzy;
        const auto it = where.find(k.key);
        FUZZ_CHECK(it != where.end(), "lost: " + k.key + "\nwritten:\n" + po.text);
        FUZZ_CHECK(it->second.msgid == k.german && it->second.msgstr == msgstr, "changed: " + k.key + "\nwritten:\n" + po.text);
    }
    FUZZ_CHECK(read.catalog.entries.size() == used, po.text);
    FUZZ_CHECK(read.catalog.fuzzy == fuzzy && read.catalog.untranslated == untranslated, po.text);
    /* the only warning a written catalog may give is the parser's about a header without charset */
    for (const std::string& w : read.catalog.warnings)
        FUZZ_CHECK(w.find("harset") != std::string::npos, w + "\nwritten:\n" + po.text);

    const i18n::PoReadResult templ = i18n::readPoFile(readBackPath(pot.text));
    FUZZ_CHECK(templ.ok() && templ.catalog.entries.empty() && templ.catalog.untranslated == keys.size(),
               templ.error + "\nwritten:\n" + pot.text);
}
