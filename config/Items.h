#pragma once
/// Every configuration item once: the control that holds it, its kind and unit, limits, default and
/// decimals. The configuration window builds its controls from this table; the calibration values of
/// the fine-tuning windows are listed too.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/Ranges.h"
#include "config/TextTable.h"

namespace config {

enum class ItemKind {
    Threshold,    ///< float spin edit, a switching point
    Coefficient,  ///< float spin edit, the linear compensation coefficient
    Calibration,  ///< float spin edit of a fine-tuning window
    Delay,        ///< text edit, whole seconds
    Choice,       ///< drop-down list, the item index
    Flag,         ///< check box
    Option,       ///< radio button (the default one of its group is listed as checked)
};

enum class ItemUnit {
    None,
    Range,           ///< the measuring range's unit per cm; the maximum follows the range's full scale
    RangeOrDegrees,  ///< by the output's source: the range's unit, or degrees Celsius (maximum 100)
    Percent,
    Seconds,
    Ohm,
};

/// How an item is written into a configuration file (".zav") and read back.
enum class FileForm : std::uint8_t {
    Plain,        ///< by kind: decimal (spin edits), item index (lists, -1 without selection), 0/1 (check
                  ///< boxes, radio buttons: each button its own key)
    ZeroOrOne,    ///< list of two items whose reading takes anything but 1 as item 0
    DelayNumber,  ///< delay text written as the whole number it holds (saving is refused otherwise),
                  ///< read back as that number's text
    DelayText,    ///< delay text written as it stands without outer blanks, read back as it stands
};

/// An item's place in a configuration file: its section and key, and what a missing or unreadable
/// key reads as. Items without a section are not in the file.
struct FileKey {
    std::string_view section;
    std::string_view key;
    int order = 0;        ///< place of the key within its section when written
    double missing = 0;   ///< value, item index, 1/0 for checked/unchecked, delay seconds, colour
    FileForm form = FileForm::Plain;
    bool oneSForm = false;   ///< Device keys: the item of the 1S settings sheet

    constexpr bool inFile() const noexcept { return !section.empty(); }
};

/// Section names of the configuration file, and the keys the two settings sheets share.
namespace file {
inline constexpr std::string_view kDevice = "Device", kTemp = "Temp", kLed = "LED", kRelay = "RELAIS1",
                                  kPiezo = "PIEZO", kOpto1 = "OPTO1", kOpto2 = "OPTO2", kAnalog1 = "ANALOG1",
                                  kAnalog2 = "ANALOG2";
inline constexpr FileKey kRange{kDevice, "Messbereich", 1, 0};
inline constexpr FileKey kCompensationNatural{kDevice, "TK_Nat", 2, 1};
inline constexpr FileKey kCompensationLinear{kDevice, "TK_Lin", 3, 0};
inline constexpr FileKey kCoefficient{kDevice, "LinWert", 4, 0};

/// The same key, written and read by the 1S settings sheet's item.
constexpr FileKey oneS(FileKey key) noexcept
{
    key.oneSForm = true;
    return key;
}
} // namespace file

/// How the report shows an item's value.
enum class ReportForm : std::uint8_t {
    None,
    Value,     ///< the shown value, one decimal and decimal comma, with the range unit
    Seconds,   ///< the delay's text followed by " sec."
    Source,    ///< an output's source: the "LF" or "Temperatur" text
    Signal,    ///< an analog output's current range: "0..20mA" or "4..20mA"
    Function,  ///< an output's function: its switching points, or the pulses text
    Enabled,   ///< the "Aktiviert" or "Deaktiviert" text
    Latching,  ///< the "Alarm" or "Normal" text
};

/// An item's report variable: its name in report templates, how it is shown, and its place in the
/// list of variables. Items without a name are not in the report.
struct ReportField {
    std::string_view name;
    ReportForm form = ReportForm::None;
    int order = 0;

    constexpr bool inReport() const noexcept { return !name.empty(); }
};

/// The texts of a drop-down list's items, in item order: rows of the text table, translated when
/// shown, or texts shown as they stand (range names, current ranges).
struct ChoiceList {
    std::span<const TextId> texts{};
    std::span<const std::string_view> fixed{};

    constexpr std::size_t size() const noexcept { return texts.empty() ? fixed.size() : texts.size(); }
};

namespace choices {
template <std::size_t N>
constexpr std::array<std::string_view, N> rangeTexts(const std::array<MeasuringRange, N>& ranges)
{
    std::array<std::string_view, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = ranges[i].listText;
    return out;
}

inline constexpr auto kStandardRangeTexts = rangeTexts(kStandardRanges);
inline constexpr auto kOneSRangeTexts = rangeTexts(kOneSRanges);
inline constexpr std::array<TextId, 2> kSourceTexts{textId(Rs::quellelf), textId(Rs::quelletemp)};
inline constexpr std::array<TextId, 2> kFunctionTexts{textId(Rs::funktionsp), textId(Rs::funktionpf)};
inline constexpr std::array<std::string_view, 2> kCurrentRangeTexts{"0..20mA", "4..20mA"};

inline constexpr ChoiceList kStandardRange{{}, kStandardRangeTexts};
inline constexpr ChoiceList kOneSRange{{}, kOneSRangeTexts};
inline constexpr ChoiceList kSource{kSourceTexts};
inline constexpr ChoiceList kFunction{kFunctionTexts};
inline constexpr ChoiceList kCurrentRange{{}, kCurrentRangeTexts};
} // namespace choices

struct ConfigItem {
    std::string_view control;
    ItemKind kind;
    ItemUnit unit;
    double minimum;
    double maximum;       ///< limit before a range is applied (thresholds: 5000)
    double defaultValue;  ///< value, seconds, item index, or 1/0 for checked/unchecked
    int decimals;
    FileKey file{};       ///< its place in a configuration file
    std::string_view caption{};   ///< what the compare window, the report, the command-line tool and
                                  ///< messages call it: German, as the window labels it; translated by
                                  ///< the key "elemente.<control>" (lower case)
    ReportField report{};         ///< its report variable
    ChoiceList choices{};         ///< a drop-down list's item texts
};

inline constexpr double kThresholdDesignMaximum = 5000;
/// Limits of the two calibration values as displayed (percent and Ohm, one decimal), either sign.
inline constexpr double kCellCorrectionLimit = 20.0;
inline constexpr double kCableCompensationLimit = 100.0;

inline constexpr std::array<ConfigItem, 52> kItems{{
    {"CB_Messbereich", ItemKind::Choice, ItemUnit::None, 0, 19, 10, 0, file::kRange, "Messbereich Auswahl", {}, choices::kStandardRange},
    {"RB_ZK_1", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0, {}, "Zellkonstante ZK 1"},
    {"RB_ZK_01", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0, {}, "Zellkonstante ZK 01"},
    {"RB_ZK_001", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0, {}, "Zellkonstante ZK 001"},
    {"RB_TK_NAT", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0, file::kCompensationNatural, "Temperaturkompensation TK-Nat"},
    {"RB_TK_LIN", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0, file::kCompensationLinear, "Temperaturkompensation TK-Lin"},
    {"SE_TK_LIN", ItemKind::Coefficient, ItemUnit::Percent, 0, 6, 0, 1, file::kCoefficient, "Temperaturkompensation"},
    {"CB_Messbereich_1S", ItemKind::Choice, ItemUnit::None, 0, 6, 3, 0, file::oneS(file::kRange), "Messbereich Auswahl 1S", {}, choices::kOneSRange},
    {"RB_TK_NAT_1S", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0, file::oneS(file::kCompensationNatural), "Temperaturkompensation TK-Nat 1S"},
    {"RB_TK_LIN_1S", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0, file::oneS(file::kCompensationLinear), "Temperaturkompensation TK-Lin 1S"},
    {"SE_TK_LIN_1S", ItemKind::Coefficient, ItemUnit::Percent, 0, 6, 0, 1, file::oneS(file::kCoefficient), "Temperaturkompensation 1S"},
    {"RB_ST_PTC", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0, {file::kTemp, "PTC", 1, 1}, "Temperatur Sensor Pt1000"},
    {"RB_ST_NTC", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0, {file::kTemp, "NTC", 2, 0}, "Temperatur Sensor NTC"},
    {"FloatSpinEdit_r_min", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 20, 1, {file::kLed, "rot_von", 1, 160}, "rot von", {"LED_rot_min", ReportForm::Value, 14}},
    {"FloatSpinEdit_r_max", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 100, 1, {file::kLed, "rot_bis", 2, 200}, "rot bis", {"LED_rot_max", ReportForm::Value, 15}},
    {"FloatSpinEdit_gr_min", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 0, 1, {file::kLed, "gruen_von", 4, 40}, "grün von", {"LED_gruen_min", ReportForm::Value, 12}},
    {"FloatSpinEdit_gr_max", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 50, 1, {file::kLed, "gruen_bis", 5, 120}, "grün bis", {"LED_gruen_max", ReportForm::Value, 13}},
    {"cbPiezoAktiv", ItemKind::Flag, ItemUnit::None, 0, 1, 1, 0, {file::kPiezo, "Aktiv", 1, 1}, "Signalgeber Aktiv", {"PIEZO_Enable", ReportForm::Enabled, 26}},
    {"cb_piezo_alarm", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0, {file::kPiezo, "Alarmfunktion", 6, 0}, "Signalgeber Alarm", {"PIEZO_Funktion", ReportForm::Latching, 27}},
    {"FloatSpinEdit_piezo_min", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 95, 1, {file::kPiezo, "Von", 2, 120}, "Signalgeber von", {"PIEZO_Ein", ReportForm::Value, 28}},
    {"FloatSpinEdit_piezo_max", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 100, 1, {file::kPiezo, "Bis", 3, 200}, "Signalgeber bis", {"PIEZO_Aus", ReportForm::Value, 29}},
    {"edit_piezo_verz_ein", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 8, 0, {file::kPiezo, "VerzEin", 4, 0, FileForm::DelayNumber}, "Einschaltverzögerung Signalgeber", {"PIEZO_VerzEin", ReportForm::Seconds, 30}},
    {"edit_piezo_verz_aus", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kPiezo, "VerzAus", 5, 0, FileForm::DelayNumber}, "Ausschaltverzögerung Signalgeber", {"PIEZO_VerzAus", ReportForm::Seconds, 31}},
    {"CB_relias_quelle", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kRelay, "quelle", 1, 0, FileForm::ZeroOrOne}, "Relais Quelle", {"REL1_Quelle", ReportForm::Source, 20}, choices::kSource},
    {"CB_relais_funktion", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kRelay, "Funktion", 2, 0, FileForm::ZeroOrOne}, "Relais Funktion", {"REL1_Funktion", ReportForm::Function, 21}, choices::kFunction},
    {"CB_Relais_Invert", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0, {file::kRelay, "Invertiert", 7, 0}, "Relais Invertiert"},
    {"FloatSpinEdit_relais_min", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 20, 1, {file::kRelay, "von", 3, 120}, "Relais von"},
    {"FloatSpinEdit_relais_max", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 100, 1, {file::kRelay, "bis", 4, 160}, "Relais bis"},
    {"edit_relais_verz_ein", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kRelay, "VerzEin", 5, 0, FileForm::DelayNumber}, "Einschaltverzögerung Relais"},
    {"edit_relais_verz_aus", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kRelay, "VerzAus", 6, 0, FileForm::DelayNumber}, "Ausschaltverzögerung Relais"},
    {"CB_opto_quelle_1", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kOpto1, "quelle", 1, 0}, "Optokoppler 1 Quelle", {"Opto1_Quelle", ReportForm::Source, 22}, choices::kSource},
    {"CB_opto1_funktion", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kOpto1, "Funktion", 2, 0}, "Optokoppler 1 Funktion", {"Opto1_Funktion", ReportForm::Function, 23}, choices::kFunction},
    {"CB_Opto1_Invert", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0, {file::kOpto1, "Invertiert", 7, 0}, "Optokoppler 1 Invertiert"},
    {"RB_Opto1_1k", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0, {file::kOpto1, "Out1k", 8, 0}, "Optokoppler 1 1kHz"},
    {"FloatSpinEdit_opto_min_1", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 4000, 1, {file::kOpto1, "von", 3, 120}, "Optokoppler 1 von"},
    {"FloatSpinEdit_opto_max_1", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 5000, 1, {file::kOpto1, "bis", 4, 100}, "Optokoppler 1 bis"},
    {"edit_opto_verz_ein1", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kOpto1, "VerzEin", 5, 0, FileForm::DelayText}, "Einschaltverzögerung Optokoppler 1"},
    {"edit_opto_verz_aus1", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kOpto1, "VerzAus", 6, 0, FileForm::DelayText}, "Ausschaltverzögerung Optokoppler 1"},
    {"CB_analog1_quelle", ItemKind::Choice, ItemUnit::None, 0, 1, 1, 0, {file::kAnalog1, "Quelle", 1, 1}, "Analogausgang 1 Quelle", {"ANALQuelle", ReportForm::Source, 16}, choices::kSource},
    {"CB_Analog1Out", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kAnalog1, "Scale", 2, 0}, "Analogausgang 1 0..20mA / 4..20mA", {"ANALSignal", ReportForm::Signal, 17}, choices::kCurrentRange},
    {"CB_analog2_quelle", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kAnalog2, "Quelle", 1, 1}, "Analogausgang 2 Quelle", {"ANALQuelle2", ReportForm::Source, 18}, choices::kSource},
    {"CB_Analog2Out", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kAnalog2, "Scale", 2, 0}, "Analogausgang 2 0..20mA / 4..20mA", {"ANALSignal2", ReportForm::Signal, 19}, choices::kCurrentRange},
    {"FSE_ZK", ItemKind::Calibration, ItemUnit::Percent, -kCellCorrectionLimit, kCellCorrectionLimit, 0, 1, {}, "ZK Abgleich"},
    {"CB_opto_quelle_2", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kOpto2, "quelle", 1, 0}, "Optokoppler 2 Quelle", {"Opto2_Quelle", ReportForm::Source, 24}, choices::kSource},
    {"CB_opto2_funktion", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0, {file::kOpto2, "Funktion", 2, 0}, "Optokoppler 2 Funktion", {"Opto2_Funktion", ReportForm::Function, 25}, choices::kFunction},
    {"CB_Opto2_Invert", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0, {file::kOpto2, "Invertiert", 7, 0}, "Optokoppler 2 Invertiert"},
    {"RB_Opto2_1k", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0, {file::kOpto2, "Out1k", 8, 0}, "Optokoppler 2 1kHz"},
    {"FloatSpinEdit_opto_min_2", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 4000, 1, {file::kOpto2, "von", 3, 60}, "Optokoppler 2 von"},
    {"FloatSpinEdit_opto_max_2", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 5000, 1, {file::kOpto2, "bis", 4, 100}, "Optokoppler 2 bis"},
    {"edit_opto_verz_ein2", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kOpto2, "VerzEin", 5, 0, FileForm::DelayText}, "Einschaltverzögerung Optokoppler 2"},
    {"edit_opto_verz_aus2", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0, {file::kOpto2, "VerzAus", 6, 0, FileForm::DelayText}, "Ausschaltverzögerung Optokoppler 2"},
    {"FSE_TKOMP", ItemKind::Calibration, ItemUnit::Ohm, -kCableCompensationLimit, kCableCompensationLimit, 0, 1, {}, "Kabelkompensation"},
}};

constexpr bool everyListHasItsTexts()
{
    for (const ConfigItem& i : kItems)
        if ((i.kind == ItemKind::Choice) != (i.choices.size() != 0)
            || (i.kind == ItemKind::Choice && i.choices.size() != static_cast<std::size_t>(i.maximum) + 1))
            return false;
    return true;
}
static_assert(everyListHasItsTexts(), "a list's texts differ from its number of items");

/// An item's position: the index in kItems, or one of the two ids after it (the opto-couplers'
/// "100Hz" buttons, which share their group's key and byte with the "1kHz" buttons).
using ItemId = std::size_t;

inline constexpr ItemId kOpto1At100Hz = kItems.size();
inline constexpr ItemId kOpto2At100Hz = kItems.size() + 1;
inline constexpr std::size_t kModelItemCount = kItems.size() + 2;

/// The control names of the two buttons without a row, by id after the table's.
inline constexpr std::array<std::string_view, 2> kRowlessControls{"RB_Opto1_100", "RB_Opto2_100"};
/// Their captions, as the table's.
inline constexpr std::array<std::string_view, 2> kRowlessCaptions{"Optokoppler 1 100Hz", "Optokoppler 2 100Hz"};

/// The unit shown beside an item (German, translated by the key "einheiten.<unit key>"). A range's
/// items show the measuring range's own unit instead ("µS", "mS"), and an output's thresholds with
/// source temperature show degrees; items without unit have an empty text.
struct UnitText {
    ItemUnit unit;
    std::string_view key;
    std::string_view german;
};

inline constexpr std::array<UnitText, 4> kUnitTexts{{
    {ItemUnit::Percent, "prozent", "%"},
    {ItemUnit::Seconds, "sekunden", "Sekunden"},
    {ItemUnit::Ohm, "ohm", "Ohm"},
    {ItemUnit::RangeOrDegrees, "grad", "°C"},
}};

/// The unit text of a unit that is not the range's (RangeOrDegrees: its degrees); nullptr for none.
constexpr const UnitText* unitText(ItemUnit unit) noexcept
{
    for (const auto& u : kUnitTexts)
        if (u.unit == unit)
            return &u;
    return nullptr;
}

/// The id of an item of the table; a name that is no item does not compile.
consteval ItemId itemId(std::string_view control)
{
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i].control == control)
            return i;
    throw "no such configuration item";
}

/// Ids of the items that the rules beside the table (and the window's bindings) name: the range,
/// the compensation and sensor buttons, each output's thresholds, source, function and delays.
namespace ids {
constexpr ItemId kRange = itemId("CB_Messbereich");
constexpr ItemId kRange1S = itemId("CB_Messbereich_1S");
constexpr ItemId kZk1 = itemId("RB_ZK_1"), kZk01 = itemId("RB_ZK_01"), kZk001 = itemId("RB_ZK_001");
constexpr ItemId kTkNat = itemId("RB_TK_NAT"), kTkLin = itemId("RB_TK_LIN"), kTkCoefficient = itemId("SE_TK_LIN");
constexpr ItemId kTkNat1S = itemId("RB_TK_NAT_1S"), kTkLin1S = itemId("RB_TK_LIN_1S"),
                 kTkCoefficient1S = itemId("SE_TK_LIN_1S");
constexpr ItemId kPtc = itemId("RB_ST_PTC"), kNtc = itemId("RB_ST_NTC");
constexpr ItemId kRedFrom = itemId("FloatSpinEdit_r_min"), kRedTo = itemId("FloatSpinEdit_r_max"),
                 kGreenFrom = itemId("FloatSpinEdit_gr_min"), kGreenTo = itemId("FloatSpinEdit_gr_max");
constexpr ItemId kPiezoActive = itemId("cbPiezoAktiv"), kPiezoAlarm = itemId("cb_piezo_alarm"),
                 kPiezoFrom = itemId("FloatSpinEdit_piezo_min"), kPiezoTo = itemId("FloatSpinEdit_piezo_max"),
                 kPiezoOn = itemId("edit_piezo_verz_ein"), kPiezoOff = itemId("edit_piezo_verz_aus");
constexpr ItemId kRelaySource = itemId("CB_relias_quelle"), kRelayFunction = itemId("CB_relais_funktion"),
                 kRelayInvert = itemId("CB_Relais_Invert"), kRelayFrom = itemId("FloatSpinEdit_relais_min"),
                 kRelayTo = itemId("FloatSpinEdit_relais_max"), kRelayOn = itemId("edit_relais_verz_ein"),
                 kRelayOff = itemId("edit_relais_verz_aus");
constexpr ItemId kAnalog1Source = itemId("CB_analog1_quelle"), kAnalog1Out = itemId("CB_Analog1Out"),
                 kAnalog2Source = itemId("CB_analog2_quelle"), kAnalog2Out = itemId("CB_Analog2Out");
constexpr ItemId kCalibrationZk = itemId("FSE_ZK"), kCalibrationCable = itemId("FSE_TKOMP");

/// The items of one opto-coupler.
struct OptoIds {
    ItemId source, function, invert, at1kHz, at100Hz, from, to, on, off;
};

constexpr OptoIds kOpto1{itemId("CB_opto_quelle_1"), itemId("CB_opto1_funktion"), itemId("CB_Opto1_Invert"),
                         itemId("RB_Opto1_1k"),      kOpto1At100Hz,               itemId("FloatSpinEdit_opto_min_1"),
                         itemId("FloatSpinEdit_opto_max_1"), itemId("edit_opto_verz_ein1"),
                         itemId("edit_opto_verz_aus1")};
constexpr OptoIds kOpto2{itemId("CB_opto_quelle_2"), itemId("CB_opto2_funktion"), itemId("CB_Opto2_Invert"),
                         itemId("RB_Opto2_1k"),      kOpto2At100Hz,               itemId("FloatSpinEdit_opto_min_2"),
                         itemId("FloatSpinEdit_opto_max_2"), itemId("edit_opto_verz_ein2"),
                         itemId("edit_opto_verz_aus2")};

/// The outputs' sources (list "LF", "Temperatur") and the switching outputs' functions (list of the
/// switching points and the pulses).
constexpr std::array<ItemId, 5> kSources{kRelaySource, kOpto1.source, kOpto2.source, kAnalog1Source, kAnalog2Source};
constexpr std::array<ItemId, 3> kFunctions{kRelayFunction, kOpto1.function, kOpto2.function};
} // namespace ids

/// The ids of the table's rows that satisfy `pred`, in table order; N is their number.
template <std::size_t N, class Pred>
consteval std::array<ItemId, N> itemsWhere(Pred pred)
{
    std::array<ItemId, N> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (pred(kItems[i]))
            out[at++] = i;
    if (at != N)
        throw "item count differs";
    return out;
}

template <class Pred>
consteval std::size_t countItemsWhere(Pred pred)
{
    return static_cast<std::size_t>(std::count_if(kItems.begin(), kItems.end(), pred));
}

/// The switching points, and those of them the measuring range's full scale limits (the LEDs' and
/// the acoustic signal's: measured in the range's unit whatever the source).
inline constexpr auto isThresholdRow = [](const ConfigItem& i) { return i.kind == ItemKind::Threshold; };
inline constexpr auto isRangeLimitedRow = [](const ConfigItem& i) {
    return i.kind == ItemKind::Threshold && i.unit == ItemUnit::Range;
};
inline constexpr auto kThresholdItems = itemsWhere<countItemsWhere(isThresholdRow)>(isThresholdRow);
inline constexpr auto kRangeLimitedItems = itemsWhere<countItemsWhere(isRangeLimitedRow)>(isRangeLimitedRow);

/// Colour of a colour panel as the toolkit's colour value: red + 256 * green + 65536 * blue.
using ColourValue = std::int32_t;

constexpr ColourValue colourValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    return red + 256 * green + 65536 * blue;
}

/// The colours of the eight colour panels; the initialisers are the window's initial colours.
struct PanelColours {
    ColourValue led1 = colourValue(255, 0, 0);       ///< ColorPanelLED1
    ColourValue led2 = colourValue(0, 128, 0);       ///< ColorPanelLED2
    ColourValue relay = colourValue(0, 0, 255);      ///< ColorPanelRelais
    ColourValue opto1 = colourValue(0, 158, 224);    ///< ColorPanelOpto1, 14720512
    ColourValue opto2 = colourValue(226, 0, 26);     ///< ColorPanelOpto2, 1704162
    ColourValue piezo = colourValue(255, 0, 255);    ///< ColorPanelPiezo
    ColourValue analog1 = colourValue(0, 255, 0);    ///< ColorPanelAnalog1
    ColourValue analog2 = colourValue(255, 255, 0);  ///< ColorPanelAnalog2
};

/// A colour panel: not sent to the device, but kept in the configuration file beside the items.
struct ColourPanel {
    ColourValue PanelColours::*colour;
    FileKey file;
};

inline constexpr std::array<ColourPanel, 8> kColourPanels{{
    {&PanelColours::led1, {file::kLed, "rot_color", 3, 255}},
    {&PanelColours::led2, {file::kLed, "gruen_color", 6, 32768}},
    {&PanelColours::relay, {file::kRelay, "color", 8, 32768}},
    {&PanelColours::piezo, {file::kPiezo, "color", 7, 32768}},
    {&PanelColours::opto1, {file::kOpto1, "color", 9, 14720512}},
    {&PanelColours::opto2, {file::kOpto2, "color", 9, 1704162}},
    {&PanelColours::analog1, {file::kAnalog1, "color", 3, 65280}},
    {&PanelColours::analog2, {file::kAnalog2, "color", 3, 65535}},
}};

/// Every item's value as the window holds it, by id: list index (-1: none), 1/0 for checked and
/// unchecked, a threshold's or coefficient's value; the delays as their texts; and the panel colours.
/// It holds `count` items: the program's (kModelItemCount) or those of another ItemTable.
struct ItemStore {
    explicit ItemStore(std::size_t count = kModelItemCount) : value(count), text(count) {}

    std::vector<double> value;
    std::vector<std::string> text;
    PanelColours colours;
};

/* Rules beside the table for items that share one key or one byte. */

/// The cell-constant buttons, in the order of their key's and their bits' values (0: 1/cm, 1: 0,1/cm,
/// 2: 0,01/cm): one radio group in one file key and two header bits.
inline constexpr std::array<ItemId, 3> kCellConstantGroup{ids::kZk1, ids::kZk01, ids::kZk001};

/// The radio groups: checking one button unchecks the others of its group (the cell constants; the
/// compensation of either settings sheet; the sensor; each opto-coupler's pulse frequency).
inline constexpr std::array<std::array<ItemId, 3>, 6> kRadioGroups{{
    kCellConstantGroup,
    {ids::kTkNat, ids::kTkLin, static_cast<ItemId>(-1)},
    {ids::kTkNat1S, ids::kTkLin1S, static_cast<ItemId>(-1)},
    {ids::kPtc, ids::kNtc, static_cast<ItemId>(-1)},
    {ids::kOpto1.at1kHz, ids::kOpto1.at100Hz, static_cast<ItemId>(-1)},
    {ids::kOpto2.at1kHz, ids::kOpto2.at100Hz, static_cast<ItemId>(-1)},
}};

/// Unchecks the other buttons of the radio group `id` belongs to (nothing for an item of no group).
inline void uncheckOthersOfGroup(std::vector<double>& values, ItemId id)
{
    for (const auto& group : kRadioGroups)
        if (std::find(group.begin(), group.end(), id) != group.end())
            for (ItemId other : group)
                if (other != id && other < values.size())
                    values[other] = 0;
}

/* ---- The payloads: each layout's fields in wire order ---- */

/// How a payload field lies on the wire and translates between the device value and the shown one.
enum class Wire : std::uint8_t {
    HeaderFlags,        ///< u8: cell-constant bits (standard form), linear compensation, an always-set
                        ///< bit, NTC (TQ types): items natural, linear, Pt1000, NTC
    Tenths,             ///< u8: the shown value x 10, rounded half to even, low byte
    Index,              ///< u8: a list index, low byte
    RangeEnd,           ///< i32: the range's full scale in device units
    Conductivity,       ///< i32: a shown conductivity in device units
    WholeConductivity,  ///< i32: the same, rounded to whole shown units first
    RelayLow,           ///< i32: the relay's lower switching point (items: point, source, function): 0.1 °C
                        ///< with source temperature; with pulses 0 (the whole scale) is sent instead
    RelayHigh,          ///< i32: the upper one; with pulses the scale's end is sent instead
    Delay,              ///< u8: seconds, low byte
    PiezoFlags,         ///< u8: items active 0x02, latching 0x04
    RelayFlags,         ///< u8: items source 0x01, function bits 2,1, inverted 0x08 (switching points only)
    OptoFlags,          ///< u8: items source 0x01, function bits 2,1, inverted 0x08, 1 kHz 0x10 (and 100 Hz)
    AnalogFlags,        ///< u8: items source 0x01, current range bits 2,1
    AnalogEnd,          ///< i32: full scale of the output's source (item): 100.0 °C or the range's
};

inline constexpr ItemId kNoItem = static_cast<ItemId>(-1);

/// A payload field: its translator and the items it carries; the 1S settings sheet's items where
/// they differ.
struct WireField {
    Wire wire;
    std::array<ItemId, 5> items{kNoItem, kNoItem, kNoItem, kNoItem, kNoItem};
    std::array<ItemId, 5> oneS = items;

    constexpr WireField() : WireField(Wire::RangeEnd) {}
    constexpr WireField(Wire w, std::array<ItemId, 5> i) : wire(w), items(i), oneS(i) {}
    constexpr WireField(Wire w, std::array<ItemId, 5> i, std::array<ItemId, 5> s) : wire(w), items(i), oneS(s) {}
    constexpr WireField(Wire w, ItemId i = kNoItem) : wire(w), items{i, kNoItem, kNoItem, kNoItem, kNoItem}, oneS(items) {}
    constexpr WireField(Wire w, ItemId i, ItemId s) : wire(w), items{i, kNoItem, kNoItem, kNoItem, kNoItem}, oneS{s, kNoItem, kNoItem, kNoItem, kNoItem} {}

    constexpr int width() const noexcept
    {
        switch (wire) {
        case Wire::RangeEnd:
        case Wire::Conductivity:
        case Wire::WholeConductivity:
        case Wire::RelayLow:
        case Wire::RelayHigh:
        case Wire::AnalogEnd: return 4;
        default: return 1;
        }
    }
};

namespace wire {
using W = Wire;
inline constexpr std::array<WireField, 4> kHeader{{
    {W::HeaderFlags,
     {ids::kTkNat, ids::kTkLin, ids::kPtc, ids::kNtc, kNoItem},
     {ids::kTkNat1S, ids::kTkLin1S, ids::kPtc, ids::kNtc, kNoItem}},
    {W::Tenths, ids::kTkCoefficient, ids::kTkCoefficient1S},
    {W::Index, ids::kRange, ids::kRange1S},
    {W::RangeEnd},
}};
inline constexpr std::array<WireField, 4> kLed{{
    {W::Conductivity, ids::kRedFrom},
    {W::Conductivity, ids::kRedTo},
    {W::Conductivity, ids::kGreenFrom},
    {W::Conductivity, ids::kGreenTo},
}};
inline constexpr std::array<WireField, 5> kPiezo{{
    {W::PiezoFlags, {ids::kPiezoActive, ids::kPiezoAlarm, kNoItem, kNoItem, kNoItem}},
    {W::WholeConductivity, ids::kPiezoFrom},
    {W::WholeConductivity, ids::kPiezoTo},
    {W::Delay, ids::kPiezoOn},
    {W::Delay, ids::kPiezoOff},
}};
inline constexpr std::array<WireField, 5> kRelay{{
    {W::RelayFlags, {ids::kRelaySource, ids::kRelayFunction, ids::kRelayInvert, kNoItem, kNoItem}},
    {W::RelayLow, {ids::kRelayFrom, ids::kRelaySource, ids::kRelayFunction, kNoItem, kNoItem}},
    {W::RelayHigh, {ids::kRelayTo, ids::kRelaySource, ids::kRelayFunction, kNoItem, kNoItem}},
    {W::Delay, ids::kRelayOn},
    {W::Delay, ids::kRelayOff},
}};
inline constexpr std::array<WireField, 5> kOpto1{{
    {W::OptoFlags, {ids::kOpto1.source, ids::kOpto1.function, ids::kOpto1.invert, ids::kOpto1.at1kHz, ids::kOpto1.at100Hz}},
    {W::WholeConductivity, ids::kOpto1.from},
    {W::WholeConductivity, ids::kOpto1.to},
    {W::Delay, ids::kOpto1.on},
    {W::Delay, ids::kOpto1.off},
}};
inline constexpr std::array<WireField, 5> kOpto2{{
    {W::OptoFlags, {ids::kOpto2.source, ids::kOpto2.function, ids::kOpto2.invert, ids::kOpto2.at1kHz, ids::kOpto2.at100Hz}},
    {W::WholeConductivity, ids::kOpto2.from},
    {W::WholeConductivity, ids::kOpto2.to},
    {W::Delay, ids::kOpto2.on},
    {W::Delay, ids::kOpto2.off},
}};
inline constexpr std::array<WireField, 2> kAnalog1{{
    {W::AnalogFlags, {ids::kAnalog1Source, ids::kAnalog1Out, kNoItem, kNoItem, kNoItem}},
    {W::AnalogEnd, ids::kAnalog1Source},
}};
inline constexpr std::array<WireField, 2> kAnalog2{{
    {W::AnalogFlags, {ids::kAnalog2Source, ids::kAnalog2Out, kNoItem, kNoItem, kNoItem}},
    {W::AnalogEnd, ids::kAnalog2Source},
}};

template <std::size_t... N>
constexpr auto join(const std::array<WireField, N>&... parts)
{
    std::array<WireField, (N + ...)> out{WireField{Wire::RangeEnd}};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

/// Each layout's fields in wire order.
inline constexpr auto kLedRelayLayout = join(kHeader, kLed, kPiezo, kRelay, kAnalog1);
inline constexpr auto kLedAnalogLayout = join(kHeader, kLed, kAnalog1, kAnalog2);
inline constexpr auto kOptoLayout = join(kHeader, kOpto1, kOpto2);
inline constexpr auto kAnalogLayout = join(kHeader, kAnalog1, kAnalog2);

/// Payload length of a field list: kind byte, the fields, two checksum bytes.
constexpr int length(std::span<const WireField> fields) noexcept
{
    int n = 1 + 2;
    for (const WireField& f : fields)
        n += f.width();
    return n;
}
} // namespace wire

/// A description of the configuration items: the rows and each layout's payload fields. The file,
/// payload and model code loop over the one they are given; the program's is kProgramItems. Another
/// table (a test's) may add rows after the program's ids: added[i] has the id kModelItemCount + i.
struct ItemTable {
    std::span<const ConfigItem> rows;
    std::span<const ConfigItem> added{};
    std::span<const WireField> ledRelay{}, ledAnalog{}, opto{}, analog{};

    /// Number of ids, the two buttons without a row included.
    constexpr std::size_t count() const noexcept { return kModelItemCount + added.size(); }

    /// The row of an id; nothing for the buttons without a row.
    constexpr const ConfigItem* row(ItemId id) const noexcept
    {
        if (id < rows.size())
            return &rows[id];
        if (id >= kModelItemCount && id - kModelItemCount < added.size())
            return &added[id - kModelItemCount];
        return nullptr;
    }

    constexpr std::span<const WireField> fields(Layout layout) const noexcept
    {
        switch (layout) {
        case Layout::LedRelay: return ledRelay;
        case Layout::LedAnalog: return ledAnalog;
        case Layout::Opto: return opto;
        case Layout::Analog: return analog;
        }
        return {};
    }
};

inline constexpr ItemTable kProgramItems{kItems, {}, wire::kLedRelayLayout, wire::kLedAnalogLayout, wire::kOptoLayout,
                                         wire::kAnalogLayout};

/// The item a control holds; a name that is no item does not compile.
consteval const ConfigItem& item(std::string_view control)
{
    for (const auto& i : kItems)
        if (i.control == control)
            return i;
    throw "no such configuration item";
}

} // namespace config
