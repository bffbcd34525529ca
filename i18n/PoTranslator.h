#pragma once
/// The program's translation service on Qt's: a QTranslator that serves one .po catalog.
#include <QString>
#include <QTranslator>
#include <string>
#include <unordered_map>

#include "i18n/PoCatalog.h"

namespace i18n {

/// The context every lookup of the program passes to QCoreApplication::translate; the key travels
/// as the disambiguation and the German text as the source text.
inline constexpr char kContext[] = "konfigsoftware";

/// Serves the translations of one catalog. A lookup names the key (disambiguation) and the German
/// text (source text); it is answered only when the catalog holds that key for exactly that German
/// text, so a translation written for an older German text is never shown for a newer one.
class PoTranslator : public QTranslator {
    Q_OBJECT
public:
    PoTranslator(const PoCatalog& catalog, const QString& language, const QString& filePath,
                 QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    /// Never empty: installing it must always announce the change, even for a catalog without entries.
    bool isEmpty() const override { return false; }
    QString languageCode() const { return m_language; }
    QString catalogPath() const { return m_filePath; }

    /// Whether the catalog has a translation for the key, whatever German text it was written for.
    bool hasKey(const std::string& key) const { return m_entries.count(key) != 0; }
    /// The German text the catalog's entry for the key was written for (empty when there is none).
    std::string germanOf(const std::string& key) const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string msgid;
        QString text;
    };
    std::unordered_map<std::string, Entry> m_entries;
    QString m_language;
    QString m_filePath;
};

/// The current translation of a key: what the installed translators give for it, or german.
QString translated(const char* key, const char* german);

} // namespace i18n
