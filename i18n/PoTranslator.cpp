/*
 * Serves one .po catalog through Qt's translation lookup. The constructor copies each translated
 * entry into a hash map keyed by its key, holding the German msgid and the translation as a
 * QString. translate answers only when the key arrives as the disambiguation and the source text
 * equals the stored msgid exactly; otherwise it returns an empty QString.
 */
#include "i18n/PoTranslator.h"

#include <QCoreApplication>
#include <cstring>

namespace i18n {

PoTranslator::PoTranslator(const PoCatalog& catalog, const QString& language, const QString& filePath,
                           QObject* parent)
    : QTranslator(parent), m_language(language), m_filePath(filePath)
{
    m_entries.reserve(catalog.entries.size());
    for (const auto& [key, entry] : catalog.entries)
        m_entries.emplace(key, Entry{entry.msgid, QString::fromUtf8(entry.msgstr.data(),
                                                                    static_cast<qsizetype>(entry.msgstr.size()))});
}

// Context and count are ignored; only the key and the German text decide the answer.
QString PoTranslator::translate(const char*, const char* sourceText, const char* disambiguation, int) const
{
    if (!disambiguation || !sourceText)
        return {};
    const auto it = m_entries.find(disambiguation);
    if (it == m_entries.end() || std::strcmp(it->second.msgid.c_str(), sourceText) != 0)
        return {};
    return it->second.text;
}

std::string PoTranslator::germanOf(const std::string& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? std::string() : it->second.msgid;
}

QString translated(const char* key, const char* german)
{
    // The key travels as the disambiguation, and german is what Qt gives back when no installed
    // translator answers.
    return QCoreApplication::translate(kContext, german, key);
}

} // namespace i18n
