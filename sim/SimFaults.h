#pragma once
/// Fault switches of the simulated transmitter set from outside the program, for manual tries and
/// whole-program tests: KONFIG_SIM_FAULTS holds a comma-separated list, for example
/// "silent", "badframecrc", "badconfigcrc", "error", "bang", "other=9", "shortread=10", "unplugged".
/// An entry with a unit number in front ("2:silent") switches that simulated unit only; one without
/// switches every unit.
#include <string>
#include <string_view>

#include "sim/SimTransmitter.h"

namespace sim {

/// Everything a fault list can switch: the transmitter's own faults and the port's.
struct FaultSettings {
    Faults faults;
    int shortRead = 0;      ///< the next read returns this many bytes; 0 = off
    bool unplugged = false; ///< the device starts unplugged
};

/// Reads a fault list into settings (starting from all off). On an unknown or malformed entry it
/// returns false and error names the entry and the known names; settings keep the valid entries.
/// The entries without a unit number and those for unit 1 count.
bool parseFaultList(std::string_view text, FaultSettings& settings, std::string* error);

/// The same for one of units simulated units (unit 1-based): the entries without a unit number and
/// those for this unit count. A unit number that is no number or names no unit (units 0: any number
/// from 1 on) is a malformed entry.
bool parseUnitFaultList(std::string_view text, std::size_t unit, std::size_t units, FaultSettings& settings,
                        std::string* error);

/// The names parseFaultList knows, for messages and the usage text.
std::string_view faultListHelp();

class SimHidPort;

/// Applies KONFIG_SIM_FAULTS (and the reply latency KONFIG_SIM_LATENCY_MS) to each simulated unit behind this port; a bad list is reported on
/// the program's diagnostic output and its valid entries are applied.
void applyFaultsFromEnvironment(SimHidPort& port);

} // namespace sim
