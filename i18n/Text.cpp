/*
 * One static state serves every text lookup. text() gives a test's replacement when one is set,
 * and otherwise asks the installed translators for the row's key, passing its German text along.
 * rememberShownTexts takes a snapshot of every row through text() just before a change of
 * language, and followLanguage matches a shown string against that snapshot to find the row it
 * came from.
 */
#include "i18n/Text.h"

#include <map>
#include <vector>

#include "i18n/PoTranslator.h"

namespace {
/* What the one lookup keeps between calls: the replacements a test set, and the texts as they read
   before the last change of language (a window's own text is compared with them to follow it). */
struct TextState {
    std::map<std::size_t, QString> replaced;
    std::vector<QString> before;
};

TextState& state()
{
    static TextState s;
    return s;
}
} // namespace

QString text(TextId id)
{
    const auto& replaced = state().replaced;
    // Outside tests the map is empty, so this skips the lookup.
    if (!replaced.empty())
        if (const auto it = replaced.find(static_cast<std::size_t>(id)); it != replaced.end())
            return it->second;
    const TextRow& row = textRow(id);
    return i18n::translated(row.key, row.german);
}

QString reasonText(const Reason& reason)
{
    if (!reason.text)
        return {};
    QString out = text(*reason.text);
    for (const Reason::Argument& a : reason.arguments)
        out = out.arg(std::holds_alternative<std::string>(a) ? QString::fromStdString(std::get<std::string>(a))
                                                             : text(std::get<TextId>(a)));
    return out;
}

QString textKey(TextId id) { return QString::fromLatin1(textRow(id).key); }

bool setTranslatedText(const QString& key, const QString& value)
{
    const auto rows = textTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (key == QLatin1String(rows[i].key)) {
            // Replacements are keyed by row index, the same number text() gets from static_cast of
            // the TextId, so the table's order decides which id a key replaces.
            state().replaced[i] = value;
            return true;
        }
    }
    return false;
}

void resetTranslatedTexts() { state().replaced.clear(); }

void rememberShownTexts()
{
    const auto rows = textTable();
    auto& before = state().before;
    before.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        before[i] = text(TextId{i});
}

QString followLanguage(const QString& shown)
{
    const auto& before = state().before;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!before[i].isEmpty() && before[i] == shown)
            return text(TextId{i});
    return shown;
}
