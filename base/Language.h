#pragma once
/// The program's languages: the translation files in the folder "languages" beside the program, and
/// switching the whole interface to one of them at once.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "i18n/LanguageFiles.h"
#include "i18n/PoWriter.h"

/// Where translation files and flag pictures are looked for.
struct LanguageSource {
    QString folder;      ///< the folder "languages" beside the program
    QString programName; ///< the program file's name without extension: files are named programName.cc.po
};

/// The language list of the start window as a report template is chosen by: its entry count and the
/// chosen entry's text (nothing when none is chosen).
struct LanguageChoice {
    int entries = 0;
    std::optional<QString> chosen;
};

/// The folder and name in use: beside the program unless setLanguageSource chose others.
LanguageSource languageSource();
/// Chooses another folder and program name (tests, the template writer); an empty folder restores
/// the default.
void setLanguageSource(const LanguageSource& source);

/// The translation files of the language source, in list order (sorted by file name).
std::vector<i18n::TranslationFile> languageFiles();

/// The English name of a two-letter language code; "Unknown" for codes not in the table.
QString LanguageName(const QString& code);

/// Switches to the language code: reads the first translation file with that code (each file once per
/// run; a later switch to the same file takes what was read) and, only when it
/// can be used whole, replaces every translatable text, re-translates every window (each window's
/// re-translate function runs on QEvent::LanguageChange before this returns) and loads Qt's own
/// translations for the code. Otherwise nothing changes. Problems (an unusable file, keys the program
/// does not know) are added to log as readable lines. Returns whether the language was switched.
bool SwitchLanguage(const QString& code, QStringList* log = nullptr);

/// The code of the language in force; empty while the German defaults hold without a catalog.
QString CurrentLanguage();

/// Back to the German defaults with no catalog loaded and Qt's translation of before the first switch;
/// the windows follow at once.
void ResetLanguage();

/// The program's key table: every row of the text table (config/TextTable.h) with its German text but
/// the report engine's, then the texts of the registered windows (the report engine's among them).
/// The translation template is written from it.
std::vector<i18n::KeyText> ProgramKeyTable();
