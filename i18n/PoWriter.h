#pragma once
/// Writing the translation template (.pot) and whole catalogs (.po) from a key table. Plain C++.
#include <map>
#include <string>
#include <vector>

#include "i18n/PoCatalog.h"

namespace i18n {

/// One translatable text: its key and its German text (UTF-8).
struct KeyText {
    std::string key;
    std::string german;
};

/// A written template or catalog, or why it was not written (one line naming the key or text).
struct PoText {
    std::string text;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Why a key cannot be written so that readPoFile reads it back: empty, longer than
/// kMaxCatalogTextBytes, bytes that are not UTF-8, control characters, or a trailing backslash
/// (which would join the reference line with the next one). Empty when it can be written.
std::string keyProblem(const std::string& key);
/// The same for a text (German text, translation or header): a zero or EOT byte, not UTF-8 or too long.
std::string textProblem(const std::string& text);

/// The template: a fixed header (no dates, so that an unchanged key table gives an unchanged file),
/// then per key a "#:" reference and msgctxt naming the key, the German text as msgid and an empty
/// msgstr, in the order of the table. Refused whole when a key or text cannot be written or a key
/// comes twice.
PoText templateText(const std::vector<KeyText>& keys);

/// A translation of one key; a fuzzy one is written with the "fuzzy" flag and not used by the program.
struct Translation {
    std::string msgstr;
    bool fuzzy = false;
};

/// A catalog in the same layout, with the given header (the header entry's text: "Field: value" lines,
/// each ending in a newline; a charset it names must be UTF-8) and msgstr from translations (by key;
/// missing keys get an empty msgstr). Refused whole as templateText is, and for a header or
/// translation that cannot be written.
PoText catalogText(const std::vector<KeyText>& keys, const std::string& header,
                        const std::map<std::string, Translation>& translations);

/// The translations of an existing catalog carried over to a new key table: a translation written for
/// the same German text stays, one written for another German text (or marked fuzzy) stays marked
/// fuzzy, keys that are gone are dropped, new keys have none.
std::map<std::string, Translation> carriedOver(const std::vector<KeyText>& keys, const PoCatalog& old);

/// The header of a new catalog for a language, revised at the given date ("2025-01-31 12:00+0000").
std::string catalogHeader(const std::string& language, const std::string& revisionDate);

/// A text as a .po string literal: quoted, with backslash, quote, newline, carriage return and tab
/// escaped; a text with newlines is split after each one, as gettext's own tools write it.
std::string poQuoted(const std::string& text);

} // namespace i18n
