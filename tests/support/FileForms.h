#pragma once
/// The configuration file's content member by member, for tests that state what a file holds and
/// what loading it gives section by section: each output's values, the delay texts, the lists and
/// radio groups without a selection, and the load as one patch per section. Converted to and from
/// the item store and the loaded values that the program uses.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/ConfigFile.h"

namespace fileforms {

using namespace config;

/* The struct form of the items a file holds, for callers that still build a file's content member by
   member: displayed values (range unit per cm, °C, percent, seconds); the member initialisers are
   the defaults of a fresh configuration window. */

struct LedValues {
    double redFrom = 20, redTo = 100, greenFrom = 0, greenTo = 50;
};

struct PiezoValues {
    bool active = true;
    bool latching = false;
    double from = 95, to = 100;
    int onDelay = 8, offDelay = 0;   ///< seconds; only the low 8 bits are sent
};

struct RelayValues {
    Source source = Source::Conductivity;
    OutputFunction function = OutputFunction::SwitchingPoints;
    bool inverted = false;
    double from = 20, to = 100;      ///< conductivity or °C, by source
    int onDelay = 0, offDelay = 0;
};

struct OptoValues {
    Source source = Source::Conductivity;
    OutputFunction function = OutputFunction::SwitchingPoints;
    bool inverted = false;
    bool pulse1kHz = true;           ///< full-scale pulse frequency 1 kHz, else 100 Hz
    double from = 4000, to = 5000;   ///< always converted like conductivities
    int onDelay = 0, offDelay = 0;
};

struct AnalogValues {
    Source source = Source::Conductivity;
    CurrentRange current = CurrentRange::From0mA;
};

/// One configuration as displayed values. Blocks a device type does not have are ignored.
struct ConfigValues {
    int rangeIndex = kDefaultStandardRange;  ///< index into the range list of the type's header form
    CellConstant cell = CellConstant::K1;    ///< standard form only
    bool tkLinear = false;                   ///< linear temperature compensation, else natural
    double tkCoefficient = 0.0;              ///< percent, 0.0 .. 6.0
    bool ntcSensor = true;                   ///< TQ types only: NTC, else Pt1000
    LedValues led;
    PiezoValues piezo;
    RelayValues relay;
    OptoValues opto1, opto2;
    AnalogValues analog1{Source::Temperature, CurrentRange::From0mA};
    AnalogValues analog2{Source::Conductivity, CurrentRange::From0mA};
};

/// The texts of the delay edits; the initialisers are the window's initial texts.
struct DelayTexts {
    std::string relayOn = "0", relayOff = "0";   ///< the relay's delays (on, off)
    std::string piezoOn = "8", piezoOff = "0";   ///< the acoustic signal's delays
    std::string opto1On = "0", opto1Off = "0";   ///< opto-coupler 1's delays
    std::string opto2On = "0", opto2Off = "0";   ///< opto-coupler 2's delays
};

/// Window states that ConfigValues cannot hold, all of them left behind by loading a file: a combo
/// box without selection (saved as -1) and a radio group with neither button checked (saved as two
/// zeros). A range list without selection is ConfigValues::rangeIndex -1. The opto-couplers'
/// frequency buttons need no flag: the file holds only the state of the "1kHz" button.
struct UnsetControls {
    bool compensation = false;   ///< neither natural nor linear compensation checked (either sheet)
    bool sensor = false;         ///< neither Pt1000 nor NTC checked
    bool relaySource = false, relayFunction = false;
    bool opto1Source = false, opto1Function = false;
    bool opto2Source = false, opto2Function = false;
    bool analog1Source = false, analog1Current = false;
    bool analog2Source = false, analog2Current = false;
};

/// Everything a configuration file takes from the window.
struct ConfigFileContent {
    ConfigValues values;     ///< the delays in here are not used: the file takes the edit texts
    PanelColours colours;
    DelayTexts delays;
    UnsetControls unset;
};






/// What a combo box does with the item index read from the file.
struct ComboPick {
    enum class Action : std::uint8_t {
        Select,   ///< select `index`
        Clear,    ///< the file says -1: no item selected
        Keep,     ///< index past the end of the list or below -1: the selection stays as it is
    };
    Action action = Action::Keep;
    int index = 0;   ///< the index read (after defaults)

    friend bool operator==(const ComboPick&, const ComboPick&) = default;
};

/// The checked states of a two-button radio group after the file's two booleans were set one after
/// the other: the second one read "1" -> Second; else the first one read "1" -> First; else Neither
/// (both buttons unchecked).
enum class RadioPair : std::uint8_t { First, Second, Neither };

/// Items of the Device section. Apply in this order: cell constant, range (then ApplyMeasuringRange),
/// compensation, coefficient. Checking the cell-constant button while the old range is still
/// selected lets that range's rule replace it; the file's value survives when the rule of the new
/// range is applied to it instead: cellConstantAfterSelection(new range, *cell).
struct DevicePatch {
    std::optional<CellConstant> cell;   ///< standard form only: the cell constant to check
    ComboPick range;                    ///< the measuring range (of the type's settings sheet)
    RadioPair compensation = RadioPair::First;   ///< First natural, Second linear compensation
    double tkCoefficient = 0;           ///< the linear compensation coefficient
};

struct TempPatch {
    RadioPair sensor = RadioPair::First;   ///< First Pt1000, Second NTC
};

struct LedPatch {
    double redFrom = 0, redTo = 0;       ///< red LED's thresholds
    ColourValue redColour = 0;           ///< ColorPanelLED1
    double greenFrom = 0, greenTo = 0;   ///< green LED's thresholds
    ColourValue greenColour = 0;         ///< ColorPanelLED2
};

struct RelayPatch {
    ComboPick source, function;          ///< the relay's source and function (always Select 0 or 1)
    double from = 0, to = 0;             ///< the relay's switching points
    std::string onDelay, offDelay;       ///< the relay's delays: the integer as decimal text
    bool inverted = false;               ///< the relay's inverted flag
    ColourValue colour = 0;              ///< ColorPanelRelais
};

struct PiezoPatch {
    bool active = false;                 ///< the acoustic signal is active
    double from = 0, to = 0;             ///< its thresholds
    std::string onDelay, offDelay;       ///< its delays: the integer as decimal text
    bool latching = false;               ///< latching alarm
    ColourValue colour = 0;              ///< ColorPanelPiezo
};

struct OptoPatch {
    ComboPick source, function;          ///< the opto-coupler's source and function
    double from = 0, to = 0;             ///< its thresholds
    std::string onDelay, offDelay;       ///< its delays: the text as read
    bool inverted = false;               ///< its inverted flag
    /// The state to set on the 1 kHz button: checking it unchecks the 100 Hz one; unchecking it
    /// leaves the 100 Hz button as it is, so both can end unchecked.
    bool check1kHz = false;
    ColourValue colour = 0;              ///< ColorPanelOptoN
};

/// Read in this order: current range ("Scale"), source ("Quelle"), colour.
struct AnalogPatch {
    ComboPick current;                   ///< the output's current range
    ComboPick source;                    ///< the output's source
    ColourValue colour = 0;              ///< ColorPanelAnalogN
};


/// What loading a file asks the window to set: one member per section the device type reads,
/// every item of it filled (from the file, or its default when the key is missing or unreadable).
/// Members of sections the type does not read stay empty. Apply Device first, then the others in
/// the order of loadedSections(); within a section in the order of the members.
struct LoadPatch {
    DevicePatch device;
    std::optional<TempPatch> temp;
    std::optional<LedPatch> led;
    std::optional<RelayPatch> relay;
    std::optional<PiezoPatch> piezo;
    std::optional<OptoPatch> opto1, opto2;
    std::optional<AnalogPatch> analog1, analog2;
};




/// The window's initial content for a device type.
inline ConfigFileContent initialFileContent(const DeviceTypeInfo& type)
{
    ConfigFileContent c;
    c.values.rangeIndex = type.header == HeaderForm::OneS ? kDefaultOneSRange : kDefaultStandardRange;
    return c;
}

using namespace ids;

template <typename E>
inline double listIndex(E item, bool unset)
{
    return unset ? -1 : static_cast<double>(item);
}

inline ComboPick comboPick(const FileValue& f)
{
    const int index = static_cast<int>(f.value);
    switch (f.action) {
    case FileValue::Action::Set: return {ComboPick::Action::Select, index};
    case FileValue::Action::Clear: return {ComboPick::Action::Clear, index};
    default: return {ComboPick::Action::Keep, index};
    }
}

inline RadioPair radioPair(bool first, bool second) noexcept
{
    return second ? RadioPair::Second : first ? RadioPair::First : RadioPair::Neither;
}

inline ItemStore itemsOf(const DeviceTypeInfo& type, const ConfigFileContent& c)
{
    const ConfigValues& v = c.values;
    const UnsetControls& u = c.unset;
    const bool standard = type.header == HeaderForm::Standard;
    ItemStore s;
    auto& x = s.value;
    x[standard ? kRange : kRange1S] = v.rangeIndex;
    x[kCellConstantGroup[static_cast<std::size_t>(v.cell)]] = 1;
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
    x[kPiezoAlarm] = v.piezo.latching;
    x[kPiezoFrom] = v.piezo.from;
    x[kPiezoTo] = v.piezo.to;
    s.text[kPiezoOn] = c.delays.piezoOn;
    s.text[kPiezoOff] = c.delays.piezoOff;
    x[kRelaySource] = listIndex(v.relay.source, u.relaySource);
    x[kRelayFunction] = listIndex(v.relay.function, u.relayFunction);
    x[kRelayInvert] = v.relay.inverted;
    x[kRelayFrom] = v.relay.from;
    x[kRelayTo] = v.relay.to;
    s.text[kRelayOn] = c.delays.relayOn;
    s.text[kRelayOff] = c.delays.relayOff;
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

inline LoadPatch patchOf(const DeviceTypeInfo& type, std::span<const FileValue> values)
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
    bool nat = false, lin = false, ptc = false, ntc = false;
    for (const FileValue& f : values) {
        const double v = f.value;
        const bool on = v != 0;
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
        for (std::size_t i = 0; i < kCellConstantGroup.size(); ++i)
            if (f.item == kCellConstantGroup[i])
                p.device.cell = static_cast<CellConstant>(i);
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
    p.device.compensation = radioPair(nat, lin);
    if (p.temp)
        p.temp->sensor = radioPair(ptc, ntc);
    return p;
}


inline SaveResult saveConfigFile(const DeviceTypeInfo& type, const ConfigFileContent& content,
                                 std::string_view existingFile, std::string_view programVersion)
{
    return config::saveConfigFile(type, itemsOf(type, content), existingFile, programVersion);
}

/// The patch of a load, or nothing when the file was rejected.
inline std::optional<LoadPatch> patchOf(const DeviceTypeInfo& type, const LoadResult& r)
{
    if (!r.items)
        return std::nullopt;
    return patchOf(type, *r.items);
}

} // namespace fileforms
