/*
 * Returns the version string the build defines as KONFIG_FILE_VERSION.
 */
#include "base/Version.h"

QString GetFileVersion() { return QStringLiteral(KONFIG_FILE_VERSION); }
