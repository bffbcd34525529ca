#pragma once
// The windows and the device session the program created (CreateWindows, RunProgram), by the names
// tests and benchmarks use: IntroForm->…, MainForm->…, and the session's values as plain variables.
#include <utility>

#include "app/Program.h"
#include "link/DeviceSession.h"
#include "sim/SimHidPort.h"
#include "ui/TIntroForm.h"

/// Where tests and benchmarks have the program create its windows (CreateWindows, RunProgram's last
/// argument); all null before and after.
inline ProgramWindows& createdWindows()
{
    static ProgramWindows windows;
    return windows;
}

/// The simulated transmitter behind the created windows' session.
inline sim::SimHidPort& simulator() { return *createdWindows().simulator; }

inline TIntroForm*& IntroForm = createdWindows().intro;
inline TMainForm*& MainForm = createdWindows().main;
inline TLogForm*& LogForm = createdWindows().log;
inline TKommunikationForm*& KommunikationForm = createdWindows().progress;
inline TAbgleichZKForm*& AbgleichZKForm = createdWindows().cellConstant;
inline TAbgleichTempForm*& AbgleichTempForm = createdWindows().cable;

namespace testwindows {
/// A value the session keeps, read and set like a variable; 0 and ignored while no session exists.
template <auto Get, auto Set> struct SessionValue {
    using T = decltype((std::declval<DeviceSession&>().*Get)());
    operator T() const { return createdWindows().session ? (createdWindows().session->*Get)() : T{}; }
    SessionValue& operator=(T value)
    {
        if (createdWindows().session)
            Set(*createdWindows().session, value);
        return *this;
    }
};
inline void setSelected(DeviceSession& s, int code) { s.setSelectedCode(code); }
inline void setTemperature(DeviceSession& s, double t) { s.setLiveValues(t, s.liveConductivity()); }
inline void setConductivity(DeviceSession& s, double c) { s.setLiveValues(s.liveTemperature(), c); }
} // namespace testwindows

/// The device code of the type chosen in the start window.
inline testwindows::SessionValue<&DeviceSession::selectedCode, &testwindows::setSelected> SelectedDeviceCode;
/// The last live values.
inline testwindows::SessionValue<&DeviceSession::liveTemperature, &testwindows::setTemperature> LiveTemperature;
inline testwindows::SessionValue<&DeviceSession::liveConductivity, &testwindows::setConductivity> LiveConductivity;
