/*
 * Process-wide state the windows share: selected and reported device codes, the last 64-byte
 * frame, two live readings, and window pointers that stay null until assigned.
 */
#include "app/Globals.h"

int SelectedDeviceCode = 0;
int ReportedDeviceCode = 0;
std::array<std::uint8_t, 64> LastFrame{};
double LiveTemperature = 0.0;
double LiveConductivity = 0.0;

TIntroForm* IntroForm = nullptr;
TMainForm* MainForm = nullptr;
TLogForm* LogForm = nullptr;
TKommunikationForm* KommunikationForm = nullptr;
TAbgleichZKForm* AbgleichZKForm = nullptr;
TAbgleichTempForm* AbgleichTempForm = nullptr;
