/*
 * Defines the shared globals; the window pointers stay null until their windows are created.
 */
#include "ui/Globals.h"

int SelectedDeviceCode = 0;
double LiveTemperature = 0.0;
double LiveConductivity = 0.0;

TIntroForm* IntroForm = nullptr;
TMainForm* MainForm = nullptr;
TLogForm* LogForm = nullptr;
TKommunikationForm* KommunikationForm = nullptr;
TAbgleichZKForm* AbgleichZKForm = nullptr;
TAbgleichTempForm* AbgleichTempForm = nullptr;
