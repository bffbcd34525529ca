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

/// What a header tells beyond the fixed fields.
struct HeaderFields {
    std::string version;      ///< the program's version, in Project-Id-Version ("konfigsoftware 0.0.0.5")
    std::string creationDate; ///< POT-Creation-Date, "2025-01-31 12:00+0000"
    std::string revisionDate; ///< PO-Revision-Date
    std::string language;     ///< a catalog's language code; empty for the template
};

/// Address of the translators, in Report-Msgid-Bugs-To, Last-Translator and Language-Team.
inline constexpr char kTranslatorsAddress[] = "translations@konfigsoftware.internal";

/// A complete header (the header entry's text), with the fields gettext's tools and i18nspector
/// expect, in their usual order: Project-Id-Version, Report-Msgid-Bugs-To, POT-Creation-Date,
/// PO-Revision-Date, Last-Translator, Language-Team (the language's English name), Language,
/// MIME-Version, Content-Type (UTF-8), Content-Transfer-Encoding.
std::string poHeader(const HeaderFields& fields);

/// The value of a header field ("Field: value" line), empty when the header has none.
std::string headerField(const std::string& header, const std::string& field);

/// The header with the field set to value: its line replaced, or added in the usual order of the
/// fields when it has none.
std::string withHeaderField(const std::string& header, const std::string& field, const std::string& value);

/// The template: the given header (its dates change only when the template's content changes), then
/// per key a "#:" reference and msgctxt naming the key, the German text as msgid and an empty msgstr,
/// in the order of the table. Refused whole when a key or text cannot be written or a key comes twice.
PoText templateText(const std::vector<KeyText>& keys, const std::string& header);
/// The template with a header without version and dates.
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

/// The header of a new catalog for a language, made and revised at the given date ("2025-01-31 12:00+0000").
std::string catalogHeader(const std::string& language, const std::string& revisionDate);

/// A text as a .po string literal: quoted, with backslash, quote, newline, carriage return and tab
/// escaped; a text with newlines is split after each one, as gettext's own tools write it.
std::string poQuoted(const std::string& text);

} // namespace i18n
