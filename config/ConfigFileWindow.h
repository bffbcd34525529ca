#pragma once
/// Configuration files of the configuration window: saving its controls, loading a file into them.
#include <QString>

#include "config/ConfigFile.h"
#include "config/DeviceTypes.h"

/// Writes the window's configuration for a device type into a file, keeping what else the file holds.
/// The file is replaced only once the new one is complete. False, after a message, when a delay text is
/// no whole number or the file cannot be written; the old file is then unchanged.
bool SaveConfigFile(const config::DeviceTypeInfo& type, const QString& fileName);

/// Reads a file into the window's controls for a device type. Files of another program are refused
/// with a message and change nothing; another program version is loaded after a warning.
void LoadConfigFile(const config::DeviceTypeInfo& type, const QString& fileName);

/// The delay edits of the window as typed (relay, acoustic signal, opto-coupler 1 and 2; on, off).
config::DelayTexts WindowDelayTexts();
/// Which of the window's lists and radio groups have no selection, for the header form's sheet.
config::UnsetControls WindowUnsetControls(config::HeaderForm header);
