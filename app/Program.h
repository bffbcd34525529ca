#pragma once
/// Program start and end: the six windows, the HID library, the choice of device behind the HID port.
#include <QString>
#include <functional>
#include <optional>

class QApplication;

/// Creates the six windows in their fixed order (start window first, running its creation).
void CreateWindows();
/// Destroys them in reverse order.
void DestroyWindows();

/// The device code KONFIG_SIMULATOR names, or nothing when it is unset or names no device code.
/// error receives a message when it is set but unusable.
std::optional<int> simulatorCodeFromEnvironment(QString* error);

/// A friendly explanation when no graphical display can be reached (no DISPLAY, WAYLAND_DISPLAY or
/// QT_QPA_PLATFORM); empty when the program can start its windows.
QString missingDisplayMessage();

/// Everything the program does once its QApplication exists: number format, Qt's own German texts,
/// single instance, device choice, windows, main loop, and the orderly end. started runs once the start
/// window is shown (tests drive the program from there). Returns the exit code.
int RunProgram(QApplication& app, const std::function<void()>& started = {});
