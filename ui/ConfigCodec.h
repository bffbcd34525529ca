#pragma once
/// Sending the configuration window's configuration to the device ("W" request).
#include "config/DeviceTypes.h"

class TMainForm;

/// Sends the configuration model's "W" payload of a device type and writes the type's log lines.
/// False when the model holds something that cannot be sent (the user has been told why); nothing
/// is sent then.
bool SendConfig(TMainForm& window, const config::DeviceTypeInfo& type);
