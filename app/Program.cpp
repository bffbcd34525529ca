#include "app/Program.h"

#include "app/Globals.h"
#include "app/TIntroForm.h"
#include "config/DeviceTypes.h"
#include "diag/TLogForm.h"
#include "protocol/TKommunikationForm.h"
#include "report/ReportWindow.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

void CreateWindows()
{
    IntroForm = new TIntroForm;
    IntroForm->FormCreate();
    MainForm = new TMainForm;
    InstallReportHandlers();
    LogForm = new TLogForm;
    KommunikationForm = new TKommunikationForm;
    AbgleichZKForm = new TAbgleichZKForm;
    AbgleichTempForm = new TAbgleichTempForm;
}

void DestroyWindows()
{
    /* The start window first: its reader may still hand events to the other windows. */
    delete IntroForm;
    IntroForm = nullptr;
    delete AbgleichTempForm;
    AbgleichTempForm = nullptr;
    delete AbgleichZKForm;
    AbgleichZKForm = nullptr;
    delete KommunikationForm;
    KommunikationForm = nullptr;
    delete LogForm;
    LogForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

std::optional<int> simulatorCodeFromEnvironment(QString* error)
{
    const QString value = qEnvironmentVariable("KONFIG_SIMULATOR").trimmed();
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int code = value.toInt(&ok);
    if (ok && config::deviceByCode(code))
        return code;
    if (error)
        *error = QStringLiteral("KONFIG_SIMULATOR=%1 ist kein Gerätecode (1, 3, 7, 8, 9, 10 oder 11); "
                                "der Simulator bleibt aus.")
                     .arg(value);
    return std::nullopt;
}
