#pragma once
// Diagnostics of the simulated transmitter go to "konfig.sim"; QT_LOGGING_RULES switches them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSim)
