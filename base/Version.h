#pragma once
#include <QString>

/// The program's four-part file version, e.g. "0.0.0.5".
QString GetFileVersion();
