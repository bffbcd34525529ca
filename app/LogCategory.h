#pragma once
// Diagnostics of the start-up and the single-instance guard go to "konfig.app"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
