/*
 * Reads fault lists for the simulated transmitter and applies them from the environment. Entries
 * are split at commas and trimmed of spaces and tabs. An entry may carry a unit number and a colon
 * in front, and applyEntry then sets a flag or a checked number. parseFaultList is
 * parseUnitFaultList for unit 1, and applyFaultsFromEnvironment parses the list once per unit of a
 * SimHidPort and pushes each result into that unit.
 */
#include "sim/SimFaults.h"

#include <charconv>
#include <cstdlib>

#include "sim/SimHidPort.h"
#include "sim/LogCategory.h"

namespace sim {
namespace {
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be a decimal number within [low, high]: "5x" and "+5" fail. On failure out
// is left unchanged.
bool parseNumber(std::string_view text, int low, int high, int& out)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        return false;
    out = v;
    return true;
}

bool applyEntry(std::string_view name, std::string_view value, bool hasValue, FaultSettings& s)
{
    if (!hasValue) {
        // Each assignment yields true, so a known flag name reports success.
        if (name == "silent") return s.faults.silent = true;
        if (name == "badframecrc") return s.faults.badFrameCrc = true;
        if (name == "badconfigcrc") return s.faults.badConfigCrc = true;
        if (name == "error") return s.faults.errorReply = true;
        if (name == "bang") return s.faults.bangReply = true;
        if (name == "unplugged") return s.unplugged = true;
        return false;
    }
    // The value ranges are 1..255 for the device code and 1..63 bytes for shortread.
    if (name == "other")
        return parseNumber(value, 1, 255, s.faults.otherDeviceCode);
    if (name == "shortread")
        return parseNumber(value, 1, 63, s.shortRead);
    return false;
}
} // namespace

std::string_view faultListHelp()
{
    return "silent, badframecrc, badconfigcrc, error, bang, unplugged, other=<Gerätecode>, shortread=<1..63>";
}

bool parseFaultList(std::string_view text, FaultSettings& settings, std::string* error)
{
    // units 0 lets any unit number from 1 to 999 pass, but only entries without a number and those
    // for unit 1 apply.
    return parseUnitFaultList(text, 1, 0, settings, error);
}

bool parseUnitFaultList(std::string_view text, std::size_t unit, std::size_t units, FaultSettings& settings,
                        std::string* error)
{
    // The settings start from all off, so no earlier parse carries over.
    settings = {};
    bool ok = true;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view entry = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (entry.empty())
            continue;
        const auto colon = entry.find(':');
        const bool forOne = colon != std::string_view::npos;
        int number = 0;
        const bool unitKnown = !forOne || parseNumber(trim(entry.substr(0, colon)), 1,
                                                      units ? static_cast<int>(units) : 999, number);
        const std::string_view fault = forOne ? trim(entry.substr(colon + 1)) : entry;
        const auto eq = fault.find('=');
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view name = trim(fault.substr(0, eq));
        const std::string_view value = hasValue ? trim(fault.substr(eq + 1)) : std::string_view{};
        /* Another unit's entry is checked all the same, so that every unit's list names the same faults. */
        FaultSettings other;
        FaultSettings& target = !forOne || static_cast<std::size_t>(number) == unit ? settings : other;
        if (unitKnown && applyEntry(name, value, hasValue, target))
            continue;
        // Only the first bad entry's message is kept; later ones just keep ok false.
        if (ok && error)
            *error = "Unbekannter Simulatorfehler \"" + std::string(entry) + "\"; bekannt sind: " +
                     std::string(faultListHelp()) + ".";
        ok = false;
    }
    return ok;
}

void applyFaultsFromEnvironment(SimHidPort& port)
{
    /* The reply latency travels with the fault switches: whoever applies these gets it too. */
    if (std::string error; !port.applyLatencyFromEnvironment(&error))
        qCWarning(lcSim, "%s", error.c_str());
    const char* text = std::getenv("KONFIG_SIM_FAULTS");
    if (!text || !*text)
        return;
    // Unit errors depend on the unit count, not on the unit, so each pass finds the same bad
    // entries and only the first pass warns.
    for (std::size_t n = 1; n <= port.unitCount(); ++n) {
        FaultSettings s;
        std::string error;
        if (!parseUnitFaultList(text, n, port.unitCount(), s, &error) && n == 1)
            qCWarning(lcSim, "KONFIG_SIM_FAULTS: %s", error.c_str());
        SimUnit& unit = port.unit(n);
        // The faults are replaced as a whole, so an entry absent for this unit switches that fault
        // off. shortread and unplugged only switch on and never reset.
        unit.withDevice([&](SimTransmitter& t) { t.faults() = s.faults; });
        if (s.shortRead > 0)
            unit.setShortRead(s.shortRead);
        if (s.unplugged)
            unit.setPlugged(false);
    }
}

} // namespace sim
