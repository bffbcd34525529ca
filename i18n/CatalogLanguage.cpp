/*
 * Lists the language codes of a program's translation files and installs one of them as a Qt
 * translator. Both go through filesWithCode, so a position in the list and the file install picks
 * agree. InstalledCatalog owns at most one PoTranslator and removes it from the application when
 * it is replaced, removed or destroyed.
 */
#include "i18n/CatalogLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

#include "i18n/LanguageFiles.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoTranslator.h"

namespace i18n {
namespace {
std::vector<TranslationFile> filesWithCode(const QString& folder, const QString& programName)
{
    auto files = findTranslationFiles(QDir::toNativeSeparators(folder).toStdString(), programName.toStdString());
    // A file such as "prog..po" matches the mask but yields an empty code, so it appears in
    // neither the list nor install.
    std::erase_if(files, [](const TranslationFile& f) { return f.code.empty(); });
    return files;
}
} // namespace

QStringList catalogLanguages(const QString& folder, const QString& programName)
{
    QStringList codes;
    for (const auto& f : filesWithCode(folder, programName))
        codes << QString::fromStdString(f.code);
    return codes;
}

InstalledCatalog::~InstalledCatalog() { remove(); }

InstalledCatalog::Result InstalledCatalog::install(const QString& folder, const QString& programName,
                                                   const QString& code, QString* error)
{
    const auto files = filesWithCode(folder, programName);
    const std::string wanted = code.toStdString();
    // The files are sorted by name, then path, so with duplicates the one with the smaller path
    // wins.
    const auto file = std::find_if(files.begin(), files.end(), [&](const TranslationFile& f) { return f.code == wanted; });
    if (file == files.end())
        return Result::NoFile;
    const PoReadResult read = readPoFile(file->path);
    // Returning here before remove() keeps the previously installed catalog in place.
    if (!read.ok()) {
        if (error)
            *error = QString::fromStdString(read.error);
        return Result::Unusable;
    }
    auto* next = new PoTranslator(read.catalog, code, QString::fromStdString(file->path));
    // The old translator goes before the new one is installed, so at most one of ours is ever
    // registered.
    remove();
    QCoreApplication::installTranslator(next);
    m_translator = next;
    return Result::Installed;
}

QString InstalledCatalog::language() const { return m_translator ? m_translator->languageCode() : QString(); }

void InstalledCatalog::remove()
{
    if (!m_translator)
        return;
    // It is unregistered before being deleted, so the application never holds a dangling pointer
    // to it.
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
}

} // namespace i18n
