#pragma once
// Diagnostics of the windows go to "konfig.ui"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
