/*
 * Reads one .po file through libgettextpo into a PoCatalog whose strings are UTF-8. readPoFile
 * first checks that the path is a regular file within the size limit. While po_file_read runs,
 * gProblems points at a local collector so the handler callbacks can record messages, and any
 * recorded error discards the read. collect then takes the charset from the header, converts each
 * key and text with toUtf8 (its own validation for UTF-8, iconv otherwise) and sorts the entries
 * into translated, fuzzy, untranslated and skipped. Any failure stops the read and returns one
 * error line with a default, empty catalog.
 */
#include "i18n/PoCatalog.h"

#include <gettext-po.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace i18n {
namespace {

/* libgettextpo reports problems through a handler without user data, so the messages of the one read
   in progress are collected here. Reading happens on one thread only. */
struct Problems {
    // Only the first non-warning message is kept; later errors of the same read are dropped.
    std::string firstError;
    std::vector<std::string> warnings;
};
// Non-null only during po_file_read inside readPoFile; callbacks arriving at any other time are
// ignored by record.
Problems* gProblems = nullptr;

std::string where(const char* filename, std::size_t lineno)
{
    std::string s = filename ? filename : "";
    // A line number of size_t(-1) means no line: "a.po" with 12 gives "a.po:12: ", with -1 gives
    // "a.po: ", and no file name gives no prefix.
    if (filename && lineno != static_cast<std::size_t>(-1))
        s += ':' + std::to_string(lineno);
    return s.empty() ? s : s + ": ";
}

// Strips trailing whitespace only, so a message ending in a newline stays on one line.
std::string trimmed(std::string s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

void record(int severity, const char* filename, std::size_t lineno, const char* text)
{
    if (!gProblems)
        return;
    const std::string line = where(filename, lineno) + trimmed(text ? text : "");
    // Warnings go to the list; errors and fatal errors both count as the error.
    if (severity == PO_SEVERITY_WARNING)
        gProblems->warnings.push_back(line);
    else if (gProblems->firstError.empty())
        gProblems->firstError = line;
}

/* The header asks that a fatal error does not return. In the library's reading code a fatal error
   (a file that cannot be read) is followed only by the end of the read, which closes the file; jumping
   out instead would leak the open file. So the handler records it and returns, and the read that
   reported it is thrown away whole. */
void onError(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
             const char* text)
{
    record(severity, filename, lineno, text);
}

// Messages about two places keep only the first message's text and position.
void onError2(int severity, po_message_t, const char* filename1, std::size_t lineno1, std::size_t, int,
              const char* text1, po_message_t, const char*, std::size_t, std::size_t, int, const char*)
{
    record(severity, filename1, lineno1, text1);
}

const po_xerror_handler kHandler{onError, onError2};

struct FileCloser {
    void operator()(po_file_t f) const { po_file_free(f); }
};
struct IteratorCloser {
    void operator()(po_message_iterator_t i) const { po_message_iterator_free(i); }
};

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool validUtf8(const std::string& s)
{
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // n is the number of continuation bytes the lead byte announces, for example 2 for E2.
        // Lead bytes C0, C1 and F5 to FF, as well as stray continuation bytes, give 0 and are
        // rejected.
        const std::size_t n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        // The last continuation byte is at i + n and must lie inside the string: C3 A9 has size 2,
        // and i = 0, n = 1 passes.
        if (n == 0 || i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
        /* No overlong forms, no surrogates, nothing above U+10FFFF. */
        const unsigned char d = byte(i + 1);
        // Only the second byte decides these cases, for example E0 80 80 (overlong) and ED A0 80
        // (a surrogate).
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
            return false;
        i += n + 1;
    }
    return true;
}

// The key comes from msgctxt, else from the file part of the first "#:" reference. Empty means the
// entry has neither.
std::string keyOf(po_message_t m)
{
    if (const char* ctxt = po_message_msgctxt(m))
        return ctxt;
    if (po_filepos_t pos = po_message_filepos(m, 0))
        if (const char* file = po_filepos_file(pos))
            return file;
    return {};
}

// Counts files handed to the parser; files refused by stat or size are not counted.
std::size_t gFilesRead = 0;

/* A text too long for any window: refused, so that one entry cannot freeze the program or take its memory. */
std::string tooLong(const std::string& path, const char* text, const std::string& key)
{
    // Measured in bytes of the text as it stands. For msgid and msgstr this is before conversion;
    // the key has already been converted.
    if (text && std::strlen(text) > kMaxCatalogTextBytes)
        return path + ": Text länger als " + std::to_string(kMaxCatalogTextBytes) + " Bytes" +
               (key.empty() ? std::string() : " (" + key.substr(0, 80) + ")");
    return {};
}

/* Walks the messages of a file that was read without errors. Returns an error text or nothing. */
std::string collect(po_file_t file, const std::string& path, PoCatalog& catalog)
{
    std::string charset;
    if (const char* header = po_file_domain_header(file, nullptr))
        charset = headerCharset(header);
    // A missing charset or the template placeholder "CHARSET" (any case) is treated as UTF-8.
    if (charset.empty() || upper(charset) == "CHARSET")
        charset = "UTF-8"; // a file without a charset is taken as UTF-8 and checked as such
    const auto convert = [&charset](const char* in, std::string& out) { return toUtf8(charset, in ? in : "", out); };
    std::string probe;
    // Converting an empty string checks that the charset is known before any entry, giving one
    // error that names the charset.
    if (!toUtf8(charset, "", probe))
        return path + ": unbekannter Zeichensatz \"" + charset + "\"";

    std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorCloser> it(po_message_iterator(file, nullptr));
    while (po_message_t m = po_next_message(it.get())) {
        if (po_message_is_obsolete(m))
            continue;
        const char* msgid = po_message_msgid(m);
        /* The key is text of the file like any other: in its charset, and checked as such. */
        std::string key;
        if (!convert(keyOf(m).c_str(), key))
            return path + ": Schlüssel ist nicht gültig im Zeichensatz " + charset;
        // Runs before the header check, so the header's msgstr is also bounded by
        // kMaxCatalogTextBytes.
        for (const char* text : {key.c_str(), msgid, po_message_msgstr(m)})
            if (std::string error = tooLong(path, text, key); !error.empty())
                return error;
        // The header entry has no context and an empty msgid; its msgstr becomes catalog.header
        // and it needs no key.
        if (!po_message_msgctxt(m) && msgid && !*msgid) {
            if (!convert(po_message_msgstr(m), catalog.header))
                return path + ": Kopf ist nicht gültig im Zeichensatz " + charset;
            continue;
        }
        PoEntry entry;
        const char* msgstr = po_message_msgstr(m);
        if (!convert(msgid, entry.msgid) || !convert(msgstr, entry.msgstr))
            return path + ": Text ist nicht gültig im Zeichensatz " + charset + " (msgid \"" + (msgid ? msgid : "") + "\")";
        if (key.empty()) {
            catalog.warnings.push_back(path + ": Eintrag ohne msgctxt und ohne Verweis übergangen: \"" + entry.msgid + "\"");
            continue;
        }
        // Plural entries are skipped before the fuzzy check, so they never count as fuzzy or
        // untranslated.
        if (po_message_msgid_plural(m)) {
            catalog.warnings.push_back(path + ": Pluralformen werden nicht verwendet: " + key);
            continue;
        }
        // Every fuzzy entry is counted, but only one with a translation is kept. emplace keeps the
        // first on a duplicate key.
        if (po_message_is_fuzzy(m)) {
            ++catalog.fuzzy;
            if (!entry.msgstr.empty())
                catalog.fuzzyEntries.emplace(key, std::move(entry));
            continue;
        }
        if (entry.msgstr.empty()) {
            ++catalog.untranslated;
            continue;
        }
        // On a duplicate key emplace keeps the first entry; the later one only produces a warning.
        if (!catalog.entries.emplace(key, std::move(entry)).second)
            catalog.warnings.push_back(path + ": Schlüssel doppelt, der erste gilt: " + key);
    }
    return {};
}

} // namespace

std::size_t poFilesRead() { return gFilesRead; }

std::string headerCharset(const std::string& header)
{
    static const std::string kName = "charset=";
    std::size_t field = 0;
    // Accepts "Content-Type:" only at the start of the text or of a line, so "X-Content-Type:" is
    // passed over; the match is case-sensitive.
    while ((field = header.find("Content-Type:", field)) != std::string::npos) {
        if (field == 0 || header[field - 1] == '\n')
            break;
        ++field;
    }
    if (field == std::string::npos)
        return {};
    const std::size_t end = header.find('\n', field);
    const std::string line = header.substr(field, end == std::string::npos ? std::string::npos : end - field);
    const std::size_t at = line.find(kName);
    if (at == std::string::npos)
        return {};
    std::size_t stop = at + kName.size();
    // The value ends at whitespace, a semicolon or the end of the line: "Content-Type: text/plain;
    // charset=ISO-8859-1" gives "ISO-8859-1".
    while (stop < line.size() && !std::isspace(static_cast<unsigned char>(line[stop])) && line[stop] != ';')
        ++stop;
    return line.substr(at + kName.size(), stop - at - kName.size());
}

bool toUtf8(const std::string& charset, const std::string& in, std::string& out)
{
    const std::string name = upper(charset);
    // UTF-8 input bypasses iconv and is checked by validUtf8, so invalid bytes fail here too.
    if (name == "UTF-8" || name == "UTF8") {
        if (!validUtf8(in))
            return false;
        out = in;
        return true;
    }
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result;
    // The buffer is reused each round and its contents appended to result, so E2BIG only causes
    // another pass.
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        result.append(buffer.data(), buffer.size() - dstLeft);
        // Any other error, such as an invalid or incomplete sequence, fails the whole conversion.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    // out is left untouched on failure.
    if (ok)
        out = std::move(result);
    return ok;
}

PoReadResult readPoFile(const std::string& path)
{
    PoReadResult result;
    struct stat info {};
    // Missing paths and non-regular files such as folders are refused before parsing.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = path + ": Datei nicht gefunden oder keine Datei";
        return result;
    }
    // Oversized files are refused without parsing; the message rounds the limit down to whole MiB
    // (4).
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxCatalogBytes) {
        result.error = path + ": Datei größer als " + std::to_string(kMaxCatalogBytes / (1024 * 1024)) + " MiB";
        return result;
    }
    ++gFilesRead;
    Problems problems;
    gProblems = &problems;
    std::unique_ptr<std::remove_pointer_t<po_file_t>, FileCloser> file(po_file_read(path.c_str(), &kHandler));
    // Cleared straight after parsing so that no later callback writes to the local collector.
    gProblems = nullptr;
    if (!file) {
        result.error = path + ": Datei kann nicht gelesen werden";
        return result;
    }
    // A file the parser returned is still discarded when any error was reported, because a catalog
    // is used whole or not at all.
    if (!problems.firstError.empty()) {
        result.error = problems.firstError;
        return result;
    }
    PoCatalog catalog;
    // Parser warnings come first, followed by those added by collect.
    catalog.warnings = std::move(problems.warnings);
    if (std::string error = collect(file.get(), path, catalog); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.catalog = std::move(catalog);
    return result;
}

} // namespace i18n
