#pragma once
// Diagnostics of the device session go to "konfig.link"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)
