#pragma once
// Diagnostics of the translations go to "konfig.i18n"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcI18n)
