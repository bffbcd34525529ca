#pragma once
/// Reading gettext .po files with libgettextpo, the gettext project's own parser. Plain C++: no Qt.
///
/// An entry's key is its msgctxt; an entry without msgctxt takes its key from its first "#:"
/// reference (as in "#: unit_qz_helper.rskonfiguration"). msgid is the German text, msgstr its
/// translation. Strings come back in UTF-8, converted from the charset that the header names.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace i18n {

struct PoEntry {
    std::string msgid;  ///< the German text, UTF-8
    std::string msgstr; ///< its translation, UTF-8; never empty in a catalog
};

struct PoCatalog {
    /// Translated entries by key. Fuzzy, untranslated and obsolete entries are left out, so that
    /// their texts fall back to German.
    std::map<std::string, PoEntry> entries;
    /// Fuzzy entries with a translation: not used by the program, kept for the tools that refresh a
    /// catalog.
    std::map<std::string, PoEntry> fuzzyEntries;
    std::size_t fuzzy = 0;        ///< entries left out because they are marked fuzzy
    std::size_t untranslated = 0; ///< entries left out because their msgstr is empty
    std::vector<std::string> warnings; ///< problems that did not stop the file from being used
    std::string header;                ///< the header entry's text, UTF-8
};

struct PoReadResult {
    PoCatalog catalog;
    /// Why the file cannot be used, one line naming the file; empty when it was read. A file with an
    /// error yields no entries at all: a catalog is used whole or not at all.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// The largest catalog file that is read (the shipped ones are about 60 kB), and the longest text
/// (key, msgid or msgstr, in bytes) a usable catalog holds.
inline constexpr std::size_t kMaxCatalogBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxCatalogTextBytes = 4096;

/// Reads one .po file. Never throws; every failure ends in error, a file above kMaxCatalogBytes or
/// with a text above kMaxCatalogTextBytes included.
PoReadResult readPoFile(const std::string& path);

/// How many files readPoFile has handed to the parser in this run.
std::size_t poFilesRead();

/// The value of "charset=" in a header's Content-Type field; empty when it names none.
std::string headerCharset(const std::string& header);

/// Converts text from the named charset to UTF-8; false when the charset is unknown or the bytes
/// are not valid in it.
bool toUtf8(const std::string& charset, const std::string& in, std::string& out);

} // namespace i18n
