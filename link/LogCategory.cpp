#include "link/LogCategory.h"

// Debug lines stay off until a rule switches them on; information and warnings show.
Q_LOGGING_CATEGORY(lcLink, "konfig.link", QtInfoMsg)
