#pragma once
/// A HidPort whose device is a SimTransmitter: requests written are answered asynchronously
/// through read_timeout, like a USB interrupt endpoint. All functions are thread safe.
#include <cstdint>
#include <functional>
#include <string>

#include "hid/HidPort.h"
#include "sim/SimTransmitter.h"

namespace sim {

/// USB IDs the simulated device answers to in open().
inline constexpr unsigned short kSimVendorId = 58039;
inline constexpr unsigned short kSimProductId = 9;

/// The port table; the program installs it with setHidPort() when KONFIG_SIMULATOR names a device code.
const HidPort& simHidPort();

/// The transmitter behind the port (created on first use with device code 1). Not locked: use it
/// only while no other thread talks to the port, else use withSimDevice().
SimTransmitter& simDevice();

/// Locks the transmitter while fault switches are changed from another thread.
void withSimDevice(const std::function<void(SimTransmitter&)>& fn);

/// Where the transmitter's lines about output tests and calibration writes go (called on the thread
/// that writes, outside the port's lock). An empty function, the default, logs them in the category
/// "konfig.sim".
void simSetLogSink(std::function<void(const std::string&)> sink);

/// Unplug (open fails, an open handle's next read returns -1) and replug.
void simSetPlugged(bool plugged);

/// The next read returns this many bytes (e.g. 10) instead of a full report; 0 = off.
void simSetShortRead(int bytes);

/// Back to power-on: a fresh transmitter with this device code, plugged in, no handle open,
/// no replies queued, no short read pending.
void simReset(std::uint8_t deviceCode = 1);

} // namespace sim
