#pragma once
/// The one lookup of the program's texts: a row of the text table (config/TextTable.h) in the
/// language in force, looked up through the installed translators each time it is shown, so every
/// text follows a change of language at once.
#include <QString>

#include "config/TextTable.h"

/// The text in the language in force: a test's replacement (setTranslatedText), else what the
/// installed translators give for its key, else its German text.
QString text(TextId id);

/// A reason of the pure code in the language in force: its text with its arguments filled in, the
/// arguments that are rows translated too; empty for none.
QString reasonText(const Reason& reason);

/// The text's catalog key ("meldungen.rsnichtgeladen").
QString textKey(TextId id);

/// Replaces the text with the given key by value until resetTranslatedTexts; false for an unknown key.
bool setTranslatedText(const QString& key, const QString& value);

/// Takes back every replacement of setTranslatedText.
void resetTranslatedTexts();

/// Keeps every text as it reads now, before the language changes, for followLanguage.
void rememberShownTexts();

/// A text shown before the last change of language: when it is exactly what a text of the table
/// read then, that text now; any other text comes back unchanged.
QString followLanguage(const QString& shown);
