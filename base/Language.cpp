#include "base/Language.h"
#include "base/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <map>

#include "i18n/Text.h"
#include "i18n/LanguageNames.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoTranslator.h"
#include "i18n/QtTranslations.h"
#include "i18n/WindowTexts.h"

namespace {
/* Qt's translation in force before the first switch, which a reset restores. */
struct QtBefore {
    bool recorded = false;
    QString language;
};

/* The language is the whole program's, as Qt's installed translators are: the folder chosen, the
   catalog installed, Qt's translation before the first switch, and each catalog file as read. */
struct LanguageState {
    LanguageSource chosen;
    QPointer<i18n::PoTranslator> installed;
    QtBefore qtBefore;
    std::map<std::string, i18n::PoReadResult> read;
};

LanguageState& state()
{
    static LanguageState s;
    return s;
}

LanguageSource& chosenSource() { return state().chosen; }
QPointer<i18n::PoTranslator>& installed() { return state().installed; }
QtBefore& qtBefore() { return state().qtBefore; }

/* Each catalog file is read once per run: the parser keeps some memory of every file it reads, and a
   switch back and forth needs nothing new. An unusable file stays unusable until the next start. */
const i18n::PoReadResult& readCatalog(const std::string& path)
{
    auto& read = state().read;
    auto it = read.find(path);
    if (it == read.end())
        it = read.emplace(path, i18n::readPoFile(path)).first;
    return it->second;
}

/* Windows are told of a change by posted events; delivering them now lets the whole interface change
   before the caller goes on. */
void retranslateWindowsNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); }

/* Keys of the catalog that the program does not know, or knows with another German text. Only keys of
   the program's units and of windows that exist are judged: a window created later is not known yet. */
void reportUnknownKeys(const i18n::PoTranslator& translator, const i18n::PoCatalog& catalog, const QString& file,
                       QStringList* log)
{
    if (!log)
        return;
    QSet<QString> prefixes;
    std::map<std::string, std::string> known;
    for (const auto& k : ProgramKeyTable()) {
        known.emplace(k.key, k.german);
        prefixes.insert(toQString(k.key).section(QLatin1Char('.'), 0, 0));
    }
    QStringList unknown, changed;
    for (const auto& [key, entry] : catalog.entries) {
        if (!prefixes.contains(toQString(key).section(QLatin1Char('.'), 0, 0)))
            continue;
        const auto it = known.find(key);
        if (it == known.end())
            unknown << toQString(key);
        else if (it->second != translator.germanOf(key))
            changed << toQString(key);
    }
    if (!unknown.isEmpty())
        *log << QStringLiteral("%1: Schlüssel unbekannt, nicht verwendet: %2").arg(file, unknown.join(QStringLiteral(", ")));
    if (!changed.isEmpty())
        *log << QStringLiteral("%1: für einen anderen deutschen Text übersetzt, nicht verwendet: %2")
                    .arg(file, changed.join(QStringLiteral(", ")));
    for (const auto& w : catalog.warnings)
        *log << toQString(w);
}
} // namespace

LanguageSource languageSource()
{
    if (!chosenSource().folder.isEmpty())
        return chosenSource();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return {program.absolutePath() + QStringLiteral("/languages"), program.completeBaseName()};
}

void setLanguageSource(const LanguageSource& source) { chosenSource() = source; }

std::vector<i18n::TranslationFile> languageFiles()
{
    const LanguageSource source = languageSource();
    return i18n::findTranslationFiles(QDir::toNativeSeparators(source.folder).toStdString(),
                                      source.programName.toStdString());
}

QString LanguageName(const QString& code) { return toQString(i18n::languageName(code.toStdString())); }

bool SwitchLanguage(const QString& code, QStringList* log)
{
    const auto files = languageFiles();
    const auto file = std::find_if(files.begin(), files.end(), [&code](const auto& f) { return toQString(f.code) == code; });
    if (file == files.end()) {
        if (log)
            *log << QStringLiteral("Keine Übersetzungsdatei für \"%1\" in %2").arg(code, languageSource().folder);
        return false;
    }
    const QString path = toQString(file->path);
    const i18n::PoReadResult& read = readCatalog(file->path);
    if (!read.ok()) {
        if (log)
            *log << QStringLiteral("Übersetzung \"%1\" nicht geladen, die Texte bleiben: %2").arg(code, toQString(read.error));
        return false;
    }

    if (!qtBefore().recorded)
        qtBefore() = {true, i18n::installedQtTranslations()};
    rememberShownTexts();
    auto* next = new i18n::PoTranslator(read.catalog, code, path, QCoreApplication::instance());
    if (installed()) {
        QCoreApplication::removeTranslator(installed());
        delete installed();
    }
    QCoreApplication::installTranslator(next);
    installed() = next;
    i18n::installQtTranslations(code);
    retranslateWindowsNow();
    reportUnknownKeys(*next, read.catalog, path, log);
    return true;
}

QString CurrentLanguage() { return installed() ? installed()->languageCode() : QString(); }

void ResetLanguage()
{
    rememberShownTexts();
    if (installed()) {
        QCoreApplication::removeTranslator(installed());
        delete installed();
    }
    if (qtBefore().recorded)
        i18n::installQtTranslations(qtBefore().language);
    retranslateWindowsNow();
}

std::vector<i18n::KeyText> ProgramKeyTable()
{
    /* The report engine's rows are known keys of its windows (ui/ReportWindow.cpp) and come with them. */
    const TextRow* engine = engineTextRows().data();
    std::vector<i18n::KeyText> keys;
    for (const TextRow& row : textTable())
        if (&row < engine || &row >= engine + engineTextRows().size())
            keys.push_back({row.key, row.german});
    for (auto& k : i18n::registeredWindowKeys())
        keys.push_back(std::move(k));
    return keys;
}
