#pragma once
/// The messages of konfigsoftware-cli: rows of the one text table (config/TextTable.h) keyed
/// kommandozeile.<identifier>. A text is looked up when it is printed, so it is in the language the
/// tool chose; placeholders %1, %2, … are filled by the caller. Command names, option names and JSON
/// keys are no texts.
#include <QString>

#include "i18n/Text.h"

/// The text in the language in force.
inline QString cl(Cl id) { return text(textId(id)); }

/// The text's key: "kommandozeile." and its identifier.
inline QString cliTextKey(Cl id) { return textKey(textId(id)); }
