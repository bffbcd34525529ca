#pragma once
/// Qt's own texts (standard buttons, file and colour dialogs) in the program's language.
#include <QString>

namespace i18n {

/// Loads qtbase_<lang>.qm from Qt's translations folder and puts it in place of the Qt translation
/// loaded before. The program start calls it with "de"; every change of language calls it with the
/// new code. When Qt has no translation for the language, the one before is removed all the same, so
/// Qt's texts fall back to its English source texts rather than staying in the previous language.
/// Returns whether a translation file was loaded.
bool installQtTranslations(const QString& lang);

/// The language of the Qt translation in force; empty when none is loaded.
QString installedQtTranslations();

} // namespace i18n
