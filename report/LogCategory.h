#pragma once
// Diagnostics of the report engine go to "konfig.report"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcReport)
