#include "report/Variables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include "report/TemplatePath.h"

namespace report {
namespace {
using config::Source;

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kDelaySuffix = " sec.";
constexpr std::string_view kDegrees = "°C";

/* A drop-down list counts as item 0 only when something is selected. */
bool isItem0(Source source, bool unset) { return !unset && source == Source::Conductivity; }
bool isItem0(config::OutputFunction f, bool unset) { return !unset && f == config::OutputFunction::SwitchingPoints; }
bool isItem0(config::CurrentRange c, bool unset) { return !unset && c == config::CurrentRange::From0mA; }

const std::string& sourceText(Source source, bool unset, const ReportInputs& in)
{
    return isItem0(source, unset) ? in.texts.quellelf : in.texts.quelletemp;
}

std::string signalText(config::CurrentRange current, bool unset)
{
    return isItem0(current, unset) ? "0..20mA" : "4..20mA";
}

std::string cellConstantText(const ReportInputs& in)
{
    if (in.header == config::HeaderForm::OneS)
        return "1";
    switch (in.values.cell) {
    case config::CellConstant::K01: return "01";
    case config::CellConstant::K001: return "001";
    case config::CellConstant::K1: break;
    }
    return "1";
}

std::string compensationText(const ReportInputs& in)
{
    const bool natural = !in.values.tkLinear && !in.unset.compensation;
    return natural ? std::string("Nat") : "Lin " + displayedNumber(in.values.tkCoefficient) + "%";
}

std::string withRangeUnit(double value, const ReportInputs& in) { return displayedNumber(value) + in.rangeUnit; }

std::string functionText(SwitchingOutput output, config::OutputFunction function, bool unset, const ReportInputs& in)
{
    return isItem0(function, unset) ? switchingPointText(output, in) : in.texts.funktionpf;
}

/* The acoustic signal's values are printed only while it is active. */
std::string piezoText(const ReportInputs& in, const std::function<std::string()>& text)
{
    return in.values.piezo.active ? text() : std::string();
}

using Rule = std::string (*)(const ReportInputs&);

struct Variable {
    std::string_view name;
    Rule value;
};

const std::array<Variable, 31> kVariables{{
    {"Gereat", [](const ReportInputs& in) { return std::string(deviceReportName(in.deviceCode)); }},
    {"Caption", [](const ReportInputs& in) { return std::string(deviceReportName(in.deviceCode)); }},
    {"Filename", [](const ReportInputs& in) { return in.fileName; }},
    {"Version", [](const ReportInputs& in) { return "V.: " + in.fileVersion; }},
    {"MBAW", [](const ReportInputs& in) { return "0.." + std::to_string(in.rangeFullScale) + in.rangeUnit; }},
    {"ZK", cellConstantText},
    {"TkNatLin", compensationText},
    {"RefTemp", [](const ReportInputs&) { return std::string("25°"); }},
    {"PTNTC",
     [](const ReportInputs& in) {
         const bool pt1000 = !in.values.ntcSensor && !in.unset.sensor;
         return std::string(pt1000 ? "Pt1000" : "NTC");
     }},
    {"rsTemperatur", [](const ReportInputs& in) { return in.texts.quelletemp; }},
    {"rsMessart", [](const ReportInputs& in) { return in.texts.quellelf; }},
    {"LED_gruen_min", [](const ReportInputs& in) { return withRangeUnit(in.values.led.greenFrom, in); }},
    {"LED_gruen_max", [](const ReportInputs& in) { return withRangeUnit(in.values.led.greenTo, in); }},
    {"LED_rot_min", [](const ReportInputs& in) { return withRangeUnit(in.values.led.redFrom, in); }},
    {"LED_rot_max", [](const ReportInputs& in) { return withRangeUnit(in.values.led.redTo, in); }},
    {"ANALQuelle",
     [](const ReportInputs& in) { return sourceText(in.values.analog1.source, in.unset.analog1Source, in); }},
    {"ANALSignal",
     [](const ReportInputs& in) { return signalText(in.values.analog1.current, in.unset.analog1Current); }},
    {"ANALQuelle2",
     [](const ReportInputs& in) { return sourceText(in.values.analog2.source, in.unset.analog2Source, in); }},
    {"ANALSignal2",
     [](const ReportInputs& in) { return signalText(in.values.analog2.current, in.unset.analog2Current); }},
    {"REL1_Quelle",
     [](const ReportInputs& in) { return sourceText(in.values.relay.source, in.unset.relaySource, in); }},
    {"REL1_Funktion",
     [](const ReportInputs& in) {
         return functionText(SwitchingOutput::Relay, in.values.relay.function, in.unset.relayFunction, in);
     }},
    {"Opto1_Quelle",
     [](const ReportInputs& in) { return sourceText(in.values.opto1.source, in.unset.opto1Source, in); }},
    {"Opto1_Funktion",
     [](const ReportInputs& in) {
         return functionText(SwitchingOutput::Opto1, in.values.opto1.function, in.unset.opto1Function, in);
     }},
    {"Opto2_Quelle",
     [](const ReportInputs& in) { return sourceText(in.values.opto2.source, in.unset.opto2Source, in); }},
    {"Opto2_Funktion",
     [](const ReportInputs& in) {
         return functionText(SwitchingOutput::Opto2, in.values.opto2.function, in.unset.opto2Function, in);
     }},
    {"PIEZO_Enable",
     [](const ReportInputs& in) { return in.values.piezo.active ? in.texts.aktiviert : in.texts.deaktiviert; }},
    {"PIEZO_Funktion",
     [](const ReportInputs& in) {
         return piezoText(in, [&in] { return in.values.piezo.latching ? in.texts.alarm : in.texts.normal; });
     }},
    {"PIEZO_Ein",
     [](const ReportInputs& in) { return piezoText(in, [&in] { return withRangeUnit(in.values.piezo.from, in); }); }},
    {"PIEZO_Aus",
     [](const ReportInputs& in) { return piezoText(in, [&in] { return withRangeUnit(in.values.piezo.to, in); }); }},
    {"PIEZO_VerzEin",
     [](const ReportInputs& in) { return piezoText(in, [&in] { return in.delays.piezoOn + std::string(kDelaySuffix); }); }},
    {"PIEZO_VerzAus",
     [](const ReportInputs& in) {
         return piezoText(in, [&in] { return in.delays.piezoOff + std::string(kDelaySuffix); });
     }},
}};

const std::array<std::string_view, kVariables.size()> kNames = [] {
    std::array<std::string_view, kVariables.size()> names{};
    for (std::size_t i = 0; i < kVariables.size(); ++i)
        names[i] = kVariables[i].name;
    return names;
}();
} // namespace

ReportInputs inputsFromModel(const config::ConfigModel& model, int deviceCode)
{
    ReportInputs in;
    in.deviceCode = deviceCode;
    in.rangeFullScale = model.range().fullScale;
    in.rangeUnit = model.range().unit;
    in.header = model.sheetVisible(config::sheet::kConfig1S) ? config::HeaderForm::OneS : config::HeaderForm::Standard;
    /* The items of the shown range sheet: any type of that header form reads them. */
    const auto type = std::find_if(config::kDeviceTypes.begin(), config::kDeviceTypes.end(),
                                   [&in](const config::DeviceTypeInfo& t) { return t.header == in.header; });
    const config::ConfigFileContent content = model.fileContent(*type);
    in.values = content.values;
    in.delays = content.delays;
    in.unset = content.unset;
    return in;
}

std::span<const std::string_view> variableNames() noexcept { return kNames; }

std::string displayedNumber(double value)
{
    if (value == 0.0)
        value = 0.0; // no "-0,0"
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    std::string text(buffer.data(), result.ptr);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

std::string variableValue(std::string_view name, const ReportInputs& in)
{
    for (const auto& v : kVariables)
        if (v.name == name)
            return v.value(in);
    return "Var n/f:\"" + std::string(name) + "\"";
}

std::string switchingPointText(SwitchingOutput output, const ReportInputs& in)
{
    double from = 0, to = 0;
    const std::string* on = nullptr;
    const std::string* off = nullptr;
    bool conductivity = false;
    switch (output) {
    case SwitchingOutput::Relay:
        from = in.values.relay.from, to = in.values.relay.to;
        on = &in.delays.relayOn, off = &in.delays.relayOff;
        conductivity = isItem0(in.values.relay.source, in.unset.relaySource);
        break;
    case SwitchingOutput::Opto1:
        from = in.values.opto1.from, to = in.values.opto1.to;
        on = &in.delays.opto1On, off = &in.delays.opto1Off;
        conductivity = isItem0(in.values.opto1.source, in.unset.opto1Source);
        break;
    case SwitchingOutput::Opto2:
        from = in.values.opto2.from, to = in.values.opto2.to;
        on = &in.delays.opto2On, off = &in.delays.opto2Off;
        conductivity = isItem0(in.values.opto2.source, in.unset.opto2Source);
        break;
    }
    const std::string unit = conductivity ? in.rangeUnit : std::string(kDegrees);
    std::string text = in.texts.funktionsp;
    text += kCrLf;
    text += in.texts.einschaltpunkt + ": " + displayedNumber(from) + unit;
    text += kCrLf;
    text += in.texts.ausschaltpunkt + ": " + displayedNumber(to) + unit;
    text += kCrLf;
    text += in.texts.zeitverzoegerungein + ": " + *on + std::string(kDelaySuffix);
    text += kCrLf;
    text += in.texts.zeitverzoegerungaus + ": " + *off + std::string(kDelaySuffix);
    return text;
}

} // namespace report
