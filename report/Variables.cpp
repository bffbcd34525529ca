/*
 * Answers report variables by name from a ReportInputs. variableValue searches in order: the
 * configuration's own table, the items the item table marks for the report, the loop check
 * variables, the three measuring-point variables, and finally a "Var n/f" marker. The report item
 * list and the name list are built once from config::kItems on first use and then kept in
 * function-local statics. An item's text follows its report form. Switching-point functions expand
 * into the multi-line text of switchingPointText.
 */
#include "report/Variables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "report/TemplatePath.h"

namespace report {
namespace {
using config::ItemId;
namespace ids = config::ids;

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kDelaySuffix = " sec.";
constexpr std::string_view kDegrees = "°C";

double value(const ReportInputs& in, ItemId id) { return in.items.value[id]; }
bool standard(const ReportInputs& in) { return in.header == config::HeaderForm::Standard; }

/* A drop-down list counts as item 0 only when something is selected (-1: nothing). */
bool isItem0(const ReportInputs& in, ItemId id) { return value(in, id) == 0; }

const std::string& sourceText(const ReportInputs& in, ItemId id)
{
    // Item 0 of a source list gives the "LF" text; any other value, -1 included, gives the
    // temperature text.
    return isItem0(in, id) ? in.texts.quellelf : in.texts.quelletemp;
}

std::string cellConstantText(const ReportInputs& in)
{
    // With the 1S header the answer is always "1", whatever the cell-constant items hold.
    if (!standard(in))
        return "1";
    // kZk001 is tested first, so it wins when both are set; with neither set the text is "1".
    if (value(in, ids::kZk001) != 0)
        return "001";
    return value(in, ids::kZk01) != 0 ? "01" : "1";
}

/* Natural compensation only while its button is checked and the linear one is not. */
std::string compensationText(const ReportInputs& in)
{
    // The header selects the standard or the 1S item ids. Natural set and linear clear gives
    // "Nat"; otherwise a coefficient of 2 gives "Lin 2,0%".
    const bool natural = value(in, standard(in) ? ids::kTkNat : ids::kTkNat1S) != 0
                         && value(in, standard(in) ? ids::kTkLin : ids::kTkLin1S) == 0;
    return natural ? std::string("Nat")
                   : "Lin " + displayedNumber(value(in, standard(in) ? ids::kTkCoefficient : ids::kTkCoefficient1S)) + "%";
}

// 40 with unit "µS" gives "40,0µS".
std::string withRangeUnit(double v, const ReportInputs& in) { return displayedNumber(v) + in.rangeUnit; }

/* The configuration's own variables, before those of the items. */
using Rule = std::string (*)(const ReportInputs&);

struct Variable {
    std::string_view name;
    Rule value;
};

// The lookup takes the first match, so an item variable with one of these names would never be
// reached. "Gereat" and "Caption" give the same text.
const std::array<Variable, 11> kOwnVariables{{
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
         // "Pt1000" only when kPtc is set and kNtc is clear; every other combination, both clear
         // included, prints "NTC".
         const bool pt1000 = value(in, ids::kPtc) != 0 && value(in, ids::kNtc) == 0;
         return std::string(pt1000 ? "Pt1000" : "NTC");
     }},
    {"rsTemperatur", [](const ReportInputs& in) { return in.texts.quelletemp; }},
    {"rsMessart", [](const ReportInputs& in) { return in.texts.quellelf; }},
}};

/// The items of the program's table that the report shows, in their variables' order.
const std::vector<ItemId>& reportItems()
{
    // Built once; the stable sort keeps table order among items with equal `order`.
    static const std::vector<ItemId> items = [] {
        std::vector<ItemId> out;
        for (ItemId id = 0; id < config::kItems.size(); ++id)
            if (config::kItems[id].report.inReport())
                out.push_back(id);
        std::stable_sort(out.begin(), out.end(), [](ItemId a, ItemId b) {
            return config::kItems[a].report.order < config::kItems[b].report.order;
        });
        return out;
    }();
    return items;
}

const std::vector<std::string_view>& names()
{
    // Holds only the own and item names; the loop check and point names come from their own
    // functions.
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> out;
        for (const Variable& v : kOwnVariables)
            out.push_back(v.name);
        for (ItemId id : reportItems())
            out.push_back(config::kItems[id].report.name);
        return out;
    }();
    return list;
}

/* The acoustic signal's items are printed only while it is active. */
bool hiddenWithTheSignalOff(const ReportInputs& in, ItemId id)
{
    constexpr std::array<ItemId, 5> kSignalItems{ids::kPiezoAlarm, ids::kPiezoFrom, ids::kPiezoTo, ids::kPiezoOn,
                                                 ids::kPiezoOff};
    // While kPiezoActive is 0 the five signal items print empty; other items are unaffected.
    return value(in, ids::kPiezoActive) == 0 && std::find(kSignalItems.begin(), kSignalItems.end(), id) != kSignalItems.end();
}

/// The output whose function an item is.
SwitchingOutput outputOf(ItemId function)
{
    // Any id other than the relay's or the first opto's function is taken as Opto2.
    return function == ids::kRelayFunction ? SwitchingOutput::Relay
           : function == ids::kOpto1.function ? SwitchingOutput::Opto1
                                                : SwitchingOutput::Opto2;
}

std::string itemText(const ReportInputs& in, ItemId id)
{
    if (hiddenWithTheSignalOff(in, id))
        return {};
    const double v = value(in, id);
    // Seconds prints the typed text rather than the value. Signal takes entry 0 for item 0 and
    // entry 1 for anything else, -1 included. None gives an empty string.
    switch (config::kItems[id].report.form) {
    case config::ReportForm::None: break;
    case config::ReportForm::Value: return withRangeUnit(v, in);
    case config::ReportForm::Seconds: return in.items.text[id] + std::string(kDelaySuffix);
    case config::ReportForm::Source: return sourceText(in, id);
    case config::ReportForm::Signal: return std::string(config::choices::kCurrentRangeTexts[isItem0(in, id) ? 0 : 1]);
    // A function at item 0 expands to its output's switching points; any other selection prints
    // the proportional pulse text.
    case config::ReportForm::Function: return isItem0(in, id) ? switchingPointText(outputOf(id), in) : in.texts.funktionpf;
    case config::ReportForm::Enabled: return v != 0 ? in.texts.aktiviert : in.texts.deaktiviert;
    case config::ReportForm::Latching: return v != 0 ? in.texts.alarm : in.texts.normal;
    }
    return {};
}
} // namespace

ReportInputs inputsFromModel(const config::ConfigModel& model, int deviceCode)
{
    ReportInputs in;
    in.deviceCode = deviceCode;
    in.rangeFullScale = model.range().fullScale;
    in.rangeUnit = model.range().unit;
    // The 1S sheet being visible is what selects the 1S header; otherwise the header is Standard.
    in.header = model.sheetVisible(config::sheet::kConfig1S) ? config::HeaderForm::OneS : config::HeaderForm::Standard;
    in.items = model.items();
    return in;
}

// The span points into a static vector, so it stays valid for the program's lifetime.
std::span<const std::string_view> variableNames() noexcept { return names(); }

namespace {
constexpr std::array<std::string_view, 3> kPointVariables{"Messstelle", "Anlage", "Standort"};
} // namespace

std::span<const std::string_view> pointVariableNames() noexcept { return kPointVariables; }

std::string displayedNumber(double value)
{
    if (value == 0.0)
        value = 0.0; // no "-0,0"
    std::array<char, 64> buffer{};
    // One fixed decimal with rounding, so 12.345 gives "12,3".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    std::string text(buffer.data(), result.ptr);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

std::string variableValue(std::string_view name, const ReportInputs& in)
{
    for (const auto& v : kOwnVariables)
        if (v.name == name)
            return v.value(in);
    for (ItemId id : reportItems())
        if (config::kItems[id].report.name == name)
            return itemText(in, id);
    // This comes after the item names, so an item variable shadows a loop check variable of the
    // same name.
    if (auto loop = loopCheckVariableValue(name, in.loopChecks, in.texts.loopCheck))
        return std::move(*loop);
    if (name == kPointVariables[0])
        return in.point;
    if (name == kPointVariables[1])
        return in.plant;
    if (name == kPointVariables[2])
        return in.location;
    // An unknown name "Foo" gives Var n/f:"Foo".
    return "Var n/f:\"" + std::string(name) + "\"";
}

std::string switchingPointText(SwitchingOutput output, const ReportInputs& in)
{
    const auto ofOpto = [](const ids::OptoIds& o) { return std::array<ItemId, 5>{o.source, o.from, o.to, o.on, o.off}; };
    const std::array<ItemId, 5> items = output == SwitchingOutput::Relay
                                            ? std::array<ItemId, 5>{ids::kRelaySource, ids::kRelayFrom, ids::kRelayTo,
                                                                    ids::kRelayOn, ids::kRelayOff}
                                            : ofOpto(output == SwitchingOutput::Opto1 ? ids::kOpto1 : ids::kOpto2);
    // Source item 0 means conductivity and selects the range unit; any other value selects "°C".
    const bool conductivity = isItem0(in, items[0]);
    const double from = value(in, items[1]), to = value(in, items[2]);
    // The delays are printed as typed, not as numbers.
    const std::string* on = &in.items.text[items[3]];
    const std::string* off = &in.items.text[items[4]];
    const std::string unit = conductivity ? in.rangeUnit : std::string(kDegrees);
    // From 40, to 35 and unit "µS" give "Einschaltpunkt: 40,0µS" and "Ausschaltpunkt: 35,0µS"; a
    // typed delay of 5 gives "Zeitverzögerung ein: 5 sec.". The last line has no CR LF after it.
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
