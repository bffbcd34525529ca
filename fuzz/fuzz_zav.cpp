// Configuration files: loading any bytes, saving over them, and loading what was saved.
#include <charconv>

#include "FuzzTarget.h"
#include "config/ConfigFile.h"

namespace {

using namespace config;

constexpr std::string_view kVersion = "0.0.0.5";

/* ---- The window in a few lines: what loading a file sets, without the limits of its controls ---- */

template <typename E>
void pick(const ComboPick& p, E& value, bool& unset)
{
    if (p.action == ComboPick::Action::Select) {
        value = static_cast<E>(p.index);
        unset = false;
    } else if (p.action == ComboPick::Action::Clear) {
        unset = true;
    }
}

void radios(RadioPair p, bool& second, bool& unset)
{
    unset = p == RadioPair::Neither;
    if (!unset)
        second = p == RadioPair::Second;
}

void apply(ConfigFileContent& c, const DeviceTypeInfo& type, const LoadPatch& p)
{
    ConfigValues& v = c.values;
    UnsetControls& u = c.unset;
    if (type.header == HeaderForm::Standard && p.device.cell)
        v.cell = *p.device.cell;
    bool rangeUnset = false;
    pick(p.device.range, v.rangeIndex, rangeUnset);
    if (rangeUnset)
        v.rangeIndex = -1;
    radios(p.device.compensation, v.tkLinear, u.compensation);
    v.tkCoefficient = p.device.tkCoefficient;
    if (p.temp)
        radios(p.temp->sensor, v.ntcSensor, u.sensor);
    if (p.led) {
        v.led = {p.led->redFrom, p.led->redTo, p.led->greenFrom, p.led->greenTo};
        c.colours.led1 = p.led->redColour;
        c.colours.led2 = p.led->greenColour;
    }
    if (p.relay) {
        pick(p.relay->source, v.relay.source, u.relaySource);
        pick(p.relay->function, v.relay.function, u.relayFunction);
        v.relay.from = p.relay->from;
        v.relay.to = p.relay->to;
        c.delays.relayOn = p.relay->onDelay;
        c.delays.relayOff = p.relay->offDelay;
        v.relay.inverted = p.relay->inverted;
        c.colours.relay = p.relay->colour;
    }
    if (p.piezo) {
        v.piezo.active = p.piezo->active;
        v.piezo.from = p.piezo->from;
        v.piezo.to = p.piezo->to;
        c.delays.piezoOn = p.piezo->onDelay;
        c.delays.piezoOff = p.piezo->offDelay;
        v.piezo.latching = p.piezo->latching;
        c.colours.piezo = p.piezo->colour;
    }
    const auto opto = [&](const std::optional<OptoPatch>& o, OptoValues& ov, bool& unsetSource, bool& unsetFunction,
                          std::string& on, std::string& off, ColourValue& colour) {
        if (!o)
            return;
        pick(o->source, ov.source, unsetSource);
        pick(o->function, ov.function, unsetFunction);
        ov.from = o->from;
        ov.to = o->to;
        on = o->onDelay;
        off = o->offDelay;
        ov.inverted = o->inverted;
        ov.pulse1kHz = o->check1kHz;
        colour = o->colour;
    };
    opto(p.opto1, v.opto1, u.opto1Source, u.opto1Function, c.delays.opto1On, c.delays.opto1Off, c.colours.opto1);
    opto(p.opto2, v.opto2, u.opto2Source, u.opto2Function, c.delays.opto2On, c.delays.opto2Off, c.colours.opto2);
    const auto analog = [](const std::optional<AnalogPatch>& a, AnalogValues& av, bool& unsetSource, bool& unsetCurrent,
                           ColourValue& colour) {
        if (!a)
            return;
        pick(a->current, av.current, unsetCurrent);
        pick(a->source, av.source, unsetSource);
        colour = a->colour;
    };
    analog(p.analog1, v.analog1, u.analog1Source, u.analog1Current, c.colours.analog1);
    analog(p.analog2, v.analog2, u.analog2Source, u.analog2Current, c.colours.analog2);
}

/* ---- Every value of a content as text, decimals exactly (hexadecimal floating point) ---- */

struct Describer {
    std::string out;
    void operator()(std::string_view name, double v)
    {
        if (v == 0)
            v = 0;   // -0 is written "0": the same number
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex);
        out += std::string(name) + "=" + std::string(buf, r.ptr) + " ";
    }
    void operator()(std::string_view name, long long v) { out += std::string(name) + "=" + std::to_string(v) + " "; }
    void operator()(std::string_view name, int v) { (*this)(name, static_cast<long long>(v)); }
    void operator()(std::string_view name, bool v) { (*this)(name, static_cast<long long>(v)); }
    void operator()(std::string_view name, const std::string& v) { out += std::string(name) + "=\"" + v + "\" "; }
};

/// The items of the sections a type writes; only those can come back from its files ("KRT-2x
/// Optorelais" reads a Temp section it never writes).
std::string describe(const ConfigFileContent& c, const DeviceTypeInfo& type)
{
    Describer d;
    const ConfigValues& v = c.values;
    const UnsetControls& u = c.unset;
    d("range", v.rangeIndex);
    if (type.header == HeaderForm::Standard)
        d("cell", static_cast<long long>(v.cell));
    d("tkUnset", u.compensation);
    if (!u.compensation)
        d("tkLinear", v.tkLinear);
    d("tk", v.tkCoefficient);
    for (FileSection s : savedSections(type)) {
        switch (s) {
        case FileSection::Temp:
            d("sensorUnset", u.sensor);
            if (!u.sensor)
                d("ntc", v.ntcSensor);
            break;
        case FileSection::Led:
            d("led", v.led.redFrom), d("led", v.led.redTo), d("led", v.led.greenFrom), d("led", v.led.greenTo);
            d("ledColours", c.colours.led1 + (static_cast<long long>(c.colours.led2) << 32));
            break;
        case FileSection::Relay:
            d("relaySource", u.relaySource ? -1 : static_cast<long long>(v.relay.source));
            d("relayFunction", u.relayFunction ? -1 : static_cast<long long>(v.relay.function));
            d("relay", v.relay.from), d("relay", v.relay.to), d("relayInverted", v.relay.inverted);
            d("relayDelays", c.delays.relayOn + "/" + c.delays.relayOff), d("relayColour", c.colours.relay);
            break;
        case FileSection::Piezo:
            d("piezo", v.piezo.active), d("piezo", v.piezo.from), d("piezo", v.piezo.to), d("piezo", v.piezo.latching);
            d("piezoDelays", c.delays.piezoOn + "/" + c.delays.piezoOff), d("piezoColour", c.colours.piezo);
            break;
        case FileSection::Opto1:
        case FileSection::Opto2: {
            const bool first = s == FileSection::Opto1;
            const OptoValues& o = first ? v.opto1 : v.opto2;
            d("optoSource", (first ? u.opto1Source : u.opto2Source) ? -1 : static_cast<long long>(o.source));
            d("optoFunction", (first ? u.opto1Function : u.opto2Function) ? -1 : static_cast<long long>(o.function));
            d("opto", o.from), d("opto", o.to), d("optoInverted", o.inverted), d("opto1k", o.pulse1kHz);
            d("optoDelays", first ? c.delays.opto1On + "/" + c.delays.opto1Off : c.delays.opto2On + "/" + c.delays.opto2Off);
            d("optoColour", first ? c.colours.opto1 : c.colours.opto2);
            break;
        }
        case FileSection::Analog1:
        case FileSection::Analog2: {
            const bool first = s == FileSection::Analog1;
            const AnalogValues& a = first ? v.analog1 : v.analog2;
            d("analogSource", (first ? u.analog1Source : u.analog2Source) ? -1 : static_cast<long long>(a.source));
            d("analogCurrent", (first ? u.analog1Current : u.analog2Current) ? -1 : static_cast<long long>(a.current));
            d("analogColour", first ? c.colours.analog1 : c.colours.analog2);
            break;
        }
        }
    }
    return d.out;
}

} // namespace

KONFIG_FUZZ_TARGET(zav)
{
    fuzz::Reader in(data);
    const DeviceTypeInfo& type = kDeviceTypes[in.byte() % kDeviceTypes.size()];
    const std::string_view file = fuzz::asText(in.rest());

    /* Load: a foreign file is refused, anything else is read or rejected by its header. */
    const LoadResult loaded = loadConfigFile(type, file, kVersion);
    const std::string foreign = foreignFileReason(file);
    FUZZ_CHECK(loaded.refusal == foreign, loaded.refusal);
    FUZZ_CHECK(loaded.patch.has_value() == (loaded.verdict != HeaderVerdict::Rejected), "");
    ConfigFileContent content = initialFileContent(type);
    if (loaded.patch)
        apply(content, type, *loaded.patch);

    /* Save over it: never into a foreign file; otherwise every value comes back on the next load. */
    const SaveResult saved = saveConfigFile(type, content, file, kVersion);
    if (!foreign.empty()) {
        FUZZ_CHECK(saved.foreignFile == foreign && saved.bytes.empty(), "");
        return;
    }
    FUZZ_CHECK(saved.ok(), saved.valueError);
    const LoadResult reloaded = loadConfigFile(type, saved.bytes, kVersion);
    FUZZ_CHECK(reloaded.verdict == HeaderVerdict::Accepted && reloaded.patch, "saved file not accepted: " + saved.bytes);
    ConfigFileContent back = content;
    apply(back, type, *reloaded.patch);
    FUZZ_CHECK(describe(back, type) == describe(content, type),
               "saved:  " + describe(content, type) + "\nloaded: " + describe(back, type));

    const SaveResult again = saveConfigFile(type, back, saved.bytes, kVersion);
    FUZZ_CHECK(again.ok() && again.bytes == saved.bytes, "a second save changed the file");
}
