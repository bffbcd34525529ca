#pragma once
/// Program-wide state shared by the windows, in one place.
#include <array>
#include <cstdint>

#include <QString>

class TIntroForm;
class TMainForm;
class TLogForm;
class TKommunikationForm;
class TAbgleichZKForm;
class TAbgleichTempForm;

/// Device code of the type chosen in the start window; 0 until the start window sets it to 1.
extern int SelectedDeviceCode;
/// Last live temperature in degrees Celsius.
extern double LiveTemperature;
/// Last compensated conductivity in nS per cm.
extern double LiveConductivity;

/// The six windows, created once at program start in this order.
extern TIntroForm* IntroForm;
extern TMainForm* MainForm;
extern TLogForm* LogForm;
extern TKommunikationForm* KommunikationForm;
extern TAbgleichZKForm* AbgleichZKForm;
extern TAbgleichTempForm* AbgleichTempForm;
