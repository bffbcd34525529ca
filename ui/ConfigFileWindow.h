#pragma once
/// Configuration files of the configuration window: saving its model, loading a file into it.
#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "config/ConfigFile.h"
#include "config/DeviceTypes.h"

class TMainForm;

/// Writes the window's configuration for a device type into a file, keeping what else the file holds.
/// The file is replaced only once the new one is complete. False, after a message, when a delay text is
/// no whole number, a text cannot stand in the file, the existing file may not be written back
/// (ForeignConfigFileReason) or the file cannot be written; the old file is then unchanged.
/// replace: nothing of the existing file is kept (the user agreed to replace a file of another kind).
bool SaveConfigFile(TMainForm& window, const config::DeviceTypeInfo& type, const QString& fileName,
                    bool replace = false);

/// Whether a file is a configuration file of this program by the loader's own test (one it loads for the
/// type, a version warning included). A missing or empty file, or no regular file, counts as one: saving
/// into it loses nothing.
bool IsOwnConfigFile(const config::DeviceTypeInfo& type, const QString& fileName);

/// Why an existing file is no configuration file that may be written back (no regular file, larger
/// than 1 MB, or no 8-bit text), checked by its size before it is read; empty when it may be, or when it does not exist.
QString ForeignConfigFileReason(const QString& fileName);

/// Reads a file into the window's model for a device type, and shows it. Files of another program are refused
/// with a message and change nothing, files above 1 MB and anything but a regular file (a device, a pipe)
/// without being read, files that are no 8-bit
/// text with a message that names their encoding; another program version is loaded after a warning.
void LoadConfigFile(TMainForm& window, const config::DeviceTypeInfo& type, const QString& fileName);

/// Applies a file's values to the window's model (all of a loaded file, or the rows the compare window
/// takes over) as one undo step named stepText, and shows them. saved: the configuration then counts as
/// saved (a whole file was loaded), not for rows taken over.
void ApplyFileValues(TMainForm& window, const config::DeviceTypeInfo& type, std::span<const config::FileValue> values,
                     const QString& stepText, bool saved);

/// The device type of a file, by its saved sections (config::deviceTypeOfFile); nothing when it cannot
/// be read, is no regular file or is above the size limit.
const config::DeviceTypeInfo* DeviceTypeOfConfigFile(const QString& fileName);
