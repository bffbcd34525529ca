#pragma once
/// Program start and end: the six windows, the HID library, the choice of device behind the HID port.
#include <QString>
#include <optional>

/// Creates the six windows in their fixed order (start window first, running its creation).
void CreateWindows();
/// Destroys them in reverse order.
void DestroyWindows();

/// The device code KONFIG_SIMULATOR names, or nothing when it is unset or names no device code.
/// error receives a message when it is set but unusable.
std::optional<int> simulatorCodeFromEnvironment(QString* error);
