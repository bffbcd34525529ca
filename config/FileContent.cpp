// The struct form of a configuration file's content (ConfigFileContent, LoadPatch), for callers that
// still hold it; the file itself is read and written from the item table (ConfigFile.cpp).
#include "config/ConfigFile.h"

namespace config {

namespace {

using namespace ids;

// Converts an enum to a list index stored as a double, with -1 for an unset control. For example,
// an item with value 2 gives 2.0 when set, and -1 whenever unset is true.
template <typename E>
double listIndex(E item, bool unset)
{
    return unset ? -1 : static_cast<double>(item);
}

// Set maps to Select, Clear maps to Clear, and every other action maps to Keep. The value is
// truncated to an int index and carried in all three cases, so value 3.0 with Clear gives {Clear,
// 3}.
ComboPick comboPick(const FileValue& f)
{
    const int index = static_cast<int>(f.value);
    switch (f.action) {
    case FileValue::Action::Set: return {ComboPick::Action::Select, index};
    case FileValue::Action::Clear: return {ComboPick::Action::Clear, index};
    default: return {ComboPick::Action::Keep, index};
    }
}

// The second flag wins when both are set: (true, true) gives Second, (true, false) gives First,
// and (false, false) gives Neither.
RadioPair radioPair(bool first, bool second) noexcept
{
    return second ? RadioPair::Second : first ? RadioPair::First : RadioPair::Neither;
}

} // namespace

// Fills an item store from the struct content. The device type's header form selects between the
// standard ids and the 1S ids for range, compensation and coefficient. Controls marked unset are
// either left unwritten (the radio pairs) or written as -1 (the lists).
ItemStore itemsOf(const DeviceTypeInfo& type, const ConfigFileContent& c)
{
    const ConfigValues& v = c.values;
    const UnsetControls& u = c.unset;
    const bool standard = type.header == HeaderForm::Standard;
    ItemStore s;
    auto& x = s.value;
    x[standard ? kRange : kRange1S] = v.rangeIndex;
    // Only the group entry at the cell enum's position is written with 1; the other entries of the
    // group are not touched here. The enum value must be below the group size.
    x[kCellConstantGroup[static_cast<std::size_t>(v.cell)]] = 1;
    // With compensation unset, neither the Nat nor the Lin item is written. With it set, tkLinear
    // picks Lin over Nat within the same header form.
    if (!u.compensation)
        x[v.tkLinear ? (standard ? kTkLin : kTkLin1S) : (standard ? kTkNat : kTkNat1S)] = 1;
    x[standard ? kTkCoefficient : kTkCoefficient1S] = v.tkCoefficient;
    if (!u.sensor)
        x[v.ntcSensor ? kNtc : kPtc] = 1;
    x[kRedFrom] = v.led.redFrom;
    x[kRedTo] = v.led.redTo;
    x[kGreenFrom] = v.led.greenFrom;
    x[kGreenTo] = v.led.greenTo;
    x[kPiezoActive] = v.piezo.active;
    // The latching flag is stored under the alarm item.
    x[kPiezoAlarm] = v.piezo.latching;
    x[kPiezoFrom] = v.piezo.from;
    x[kPiezoTo] = v.piezo.to;
    // Delays go into the text table, not the numeric one, and patchOf reads them back from f.text.
    s.text[kPiezoOn] = c.delays.piezoOn;
    s.text[kPiezoOff] = c.delays.piezoOff;
    x[kRelaySource] = listIndex(v.relay.source, u.relaySource);
    x[kRelayFunction] = listIndex(v.relay.function, u.relayFunction);
    x[kRelayInvert] = v.relay.inverted;
    x[kRelayFrom] = v.relay.from;
    x[kRelayTo] = v.relay.to;
    s.text[kRelayOn] = c.delays.relayOn;
    s.text[kRelayOff] = c.delays.relayOff;
    // Writes one opto block through its id set, so both optos share a single mapping. The lambda
    // captures x and s by reference.
    const auto opto = [&](const OptoValues& o, const OptoIds& ids, bool unsetSource, bool unsetFunction,
                          const std::string& on, const std::string& off) {
        x[ids.source] = listIndex(o.source, unsetSource);
        x[ids.function] = listIndex(o.function, unsetFunction);
        x[ids.invert] = o.inverted;
        x[ids.at1kHz] = o.pulse1kHz;
        x[ids.from] = o.from;
        x[ids.to] = o.to;
        s.text[ids.on] = on;
        s.text[ids.off] = off;
    };
    opto(v.opto1, kOpto1, u.opto1Source, u.opto1Function, c.delays.opto1On, c.delays.opto1Off);
    opto(v.opto2, kOpto2, u.opto2Source, u.opto2Function, c.delays.opto2On, c.delays.opto2Off);
    x[kAnalog1Source] = listIndex(v.analog1.source, u.analog1Source);
    x[kAnalog1Out] = listIndex(v.analog1.current, u.analog1Current);
    x[kAnalog2Source] = listIndex(v.analog2.source, u.analog2Source);
    x[kAnalog2Out] = listIndex(v.analog2.current, u.analog2Current);
    s.colours = c.colours;
    return s;
}

// Builds a patch in which only the sections that loadedSections lists for this type get an engaged
// optional. Each value is then routed by its item id, or by its colour member when it has one.
LoadPatch patchOf(const DeviceTypeInfo& type, std::span<const FileValue> values)
{
    LoadPatch p;
    for (FileSection s : loadedSections(type)) {
        switch (s) {
        case FileSection::Temp: p.temp.emplace(); break;
        case FileSection::Led: p.led.emplace(); break;
        case FileSection::Relay: p.relay.emplace(); break;
        case FileSection::Piezo: p.piezo.emplace(); break;
        case FileSection::Opto1: p.opto1.emplace(); break;
        case FileSection::Opto2: p.opto2.emplace(); break;
        case FileSection::Analog1: p.analog1.emplace(); break;
        case FileSection::Analog2: p.analog2.emplace(); break;
        }
    }
    // Radio states are gathered across all values, with the last value for each item winning. They
    // are resolved into pairs only after the loop, because a pair needs both of its items.
    bool nat = false, lin = false, ptc = false, ntc = false;
    for (const FileValue& f : values) {
        const double v = f.value;
        const bool on = v != 0;
        // A value that carries a colour is matched by its pointer-to-member against each panel
        // colour. continue keeps its number from also being read as an item value.
        if (f.colour) {
            const ColourValue c = static_cast<ColourValue>(v);
            if (f.colour == &PanelColours::led1) p.led->redColour = c;
            if (f.colour == &PanelColours::led2) p.led->greenColour = c;
            if (f.colour == &PanelColours::relay) p.relay->colour = c;
            if (f.colour == &PanelColours::piezo) p.piezo->colour = c;
            if (f.colour == &PanelColours::opto1) p.opto1->colour = c;
            if (f.colour == &PanelColours::opto2) p.opto2->colour = c;
            if (f.colour == &PanelColours::analog1) p.analog1->colour = c;
            if (f.colour == &PanelColours::analog2) p.analog2->colour = c;
            continue;
        }
        // The item's position in the group becomes the cell: an item equal to group entry 2 gives
        // cell 2. This ignores the value itself, so a cell item set to 0 still selects that cell.
        for (std::size_t i = 0; i < kCellConstantGroup.size(); ++i)
            if (f.item == kCellConstantGroup[i])
                p.device.cell = static_cast<CellConstant>(i);
        // Both optos are handled by one loop through pointers to their optionals. An opto whose
        // section was not loaded is skipped.
        for (const auto& [patch, ids] : {std::pair{&p.opto1, kOpto1}, std::pair{&p.opto2, kOpto2}}) {
            if (!*patch)
                continue;
            OptoPatch& o = **patch;
            if (f.item == ids.source) o.source = comboPick(f);
            if (f.item == ids.function) o.function = comboPick(f);
            if (f.item == ids.invert) o.inverted = on;
            if (f.item == ids.at1kHz) o.check1kHz = on;
            if (f.item == ids.from) o.from = v;
            if (f.item == ids.to) o.to = v;
            if (f.item == ids.on) o.onDelay = f.text;
            if (f.item == ids.off) o.offDelay = f.text;
        }
        // Standard and 1S ids share each case, so a file of either header form fills the same
        // fields.
        switch (f.item) {
        case kRange:
        case kRange1S: p.device.range = comboPick(f); break;
        case kTkNat:
        case kTkNat1S: nat = on; break;
        case kTkLin:
        case kTkLin1S: lin = on; break;
        case kTkCoefficient:
        case kTkCoefficient1S: p.device.tkCoefficient = v; break;
        case kPtc: ptc = on; break;
        case kNtc: ntc = on; break;
        case kRedFrom: p.led->redFrom = v; break;
        case kRedTo: p.led->redTo = v; break;
        case kGreenFrom: p.led->greenFrom = v; break;
        case kGreenTo: p.led->greenTo = v; break;
        case kPiezoActive: p.piezo->active = on; break;
        case kPiezoAlarm: p.piezo->latching = on; break;
        case kPiezoFrom: p.piezo->from = v; break;
        case kPiezoTo: p.piezo->to = v; break;
        case kPiezoOn: p.piezo->onDelay = f.text; break;
        case kPiezoOff: p.piezo->offDelay = f.text; break;
        case kRelaySource: p.relay->source = comboPick(f); break;
        case kRelayFunction: p.relay->function = comboPick(f); break;
        case kRelayInvert: p.relay->inverted = on; break;
        case kRelayFrom: p.relay->from = v; break;
        case kRelayTo: p.relay->to = v; break;
        case kRelayOn: p.relay->onDelay = f.text; break;
        case kRelayOff: p.relay->offDelay = f.text; break;
        case kAnalog1Source: p.analog1->source = comboPick(f); break;
        case kAnalog1Out: p.analog1->current = comboPick(f); break;
        case kAnalog2Source: p.analog2->source = comboPick(f); break;
        case kAnalog2Out: p.analog2->current = comboPick(f); break;
        default: break;
        }
    }
    // Compensation is always resolved. The sensor is resolved only when the temp section was
    // loaded. For example, nat and lin both on gives Second, the linear choice.
    p.device.compensation = radioPair(nat, lin);
    if (p.temp)
        p.temp->sensor = radioPair(ptc, ntc);
    return p;
}

} // namespace config
