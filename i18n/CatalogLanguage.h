#pragma once
/// A program's language without any window: the codes of its translation files and one catalog
/// served to Qt's lookups for as long as an InstalledCatalog lives. Qt Core only, for tools that
/// show no window (the command-line tool).
#include <QString>
#include <QStringList>

namespace i18n {

class PoTranslator;

/// The language codes of the translation files programName.cc.po below folder, in the order of
/// findTranslationFiles with the files without a code left out: the order of the start window's
/// language list, so that a stored position means the same language.
QStringList catalogLanguages(const QString& folder, const QString& programName);

/// Serves the catalog of one language while it lives; the texts fall back to German when it ends.
class InstalledCatalog {
public:
    enum class Result { Installed, NoFile, Unusable };

    InstalledCatalog() = default;
    ~InstalledCatalog();
    InstalledCatalog(const InstalledCatalog&) = delete;
    InstalledCatalog& operator=(const InstalledCatalog&) = delete;

    /// Reads the first translation file for code below folder and installs it in place of the one
    /// installed before. NoFile: there is none; Unusable: it cannot be read (error says why, one
    /// line naming the file) and nothing changed.
    Result install(const QString& folder, const QString& programName, const QString& code, QString* error = nullptr);
    /// The code of the installed catalog; empty when none is.
    QString language() const;
    /// Removes the installed catalog.
    void remove();

private:
    PoTranslator* m_translator = nullptr;
};

} // namespace i18n
