#pragma once
// Diagnostics of the HID component go to "konfig.hid"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHid)
