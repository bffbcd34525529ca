#pragma once
/// The texts of the start, log and communication windows and their dialogs: rows of the one text
/// table (config/TextTable.h), read through its one lookup at the moment they are shown, so a change
/// of language takes effect at once.
#include <QString>
#include <vector>

#include "i18n/Text.h"

/// These texts' ids, in table order.
std::vector<Rs> translatableTexts();

/// The text in the language in force.
inline QString rs(Rs id) { return text(textId(id)); }

/// Translation key: unit, full stop, identifier (e.g. "unit_qz_helper.rskonfiguration").
inline QString translationKey(Rs id) { return textKey(textId(id)); }
