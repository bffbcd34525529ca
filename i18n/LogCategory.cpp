#include "i18n/LogCategory.h"

// Debug lines stay off until a rule switches them on; information and warnings show.
Q_LOGGING_CATEGORY(lcI18n, "konfig.i18n", QtInfoMsg)
