#pragma once
/// The program's own messages (message boxes, the hardware banner, the simulator's name in the status
/// bar, reasons): rows of the one text table (config/TextTable.h) keyed meldungen.<identifier>. A
/// message is looked up when it is shown, so it is always in the language in force; placeholders %1,
/// %2, … are filled by the caller.
#include <QString>

#include "i18n/Text.h"

/// The message in the language in force.
inline QString ms(Ms id) { return text(textId(id)); }

/// The message's key: "meldungen." and its identifier.
inline QString messageKey(Ms id) { return textKey(textId(id)); }
