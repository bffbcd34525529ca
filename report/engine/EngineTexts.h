#pragma once
/// The texts of the preview, the designer and its dialogs, and the engine's messages: rows of the one
/// text table (config/TextTable.h) with keys in the scheme of the window texts
/// (<window>.<control>.<property>). A text is looked up each time it is shown, so the windows follow a
/// change of language (they put their texts in again on QEvent::LanguageChange).
#include <QString>

#include "i18n/Text.h"

namespace report {

/// The text as the installed translators give it now, or its German text.
inline QString et(Et id) { return text(textId(id)); }

} // namespace report
