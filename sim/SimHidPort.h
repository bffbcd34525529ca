#pragma once
/// A HidPort whose device is a SimTransmitter: requests written are answered asynchronously
/// through read_timeout, like a USB interrupt endpoint.
#include "hid/HidPort.h"
#include "sim/SimTransmitter.h"

namespace sim {

/// The port table; the program installs it with setHidPort() when KONFIG_SIMULATOR names a device code.
const HidPort& simHidPort();

/// The transmitter behind the port (created on first use with device code 1).
SimTransmitter& simDevice();

/// Locks the transmitter while fault switches are changed from another thread.
void withSimDevice(const std::function<void(SimTransmitter&)>& fn);

/// Unplug (open fails, an open handle's next read returns -1) and replug.
void simSetPlugged(bool plugged);

/// The next read returns this many bytes (e.g. 10) instead of a full report; 0 = off.
void simSetShortRead(int bytes);

} // namespace sim
