#pragma once
/// The values of the report variables: every variable a template may use, answered as text from a
/// configuration given as plain values. Texts are UTF-8; numbers follow the program's format
/// (one decimal, decimal comma, no grouping), as the configuration window displays them.
#include <span>
#include <string>
#include <string_view>

#include "config/ConfigModel.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "config/LoopCheck.h"
#include "report/LoopCheckVariables.h"

namespace report {

/// The translatable texts the variables use, in the selected language; German by default.
struct ReportTexts {
    std::string quellelf = "LF";
    std::string quelletemp = "Temperatur";
    std::string funktionsp = "Schaltpunkt";
    std::string funktionpf = "Impulse prop Messwert";
    std::string aktiviert = "Aktiviert";
    std::string deaktiviert = "Deaktiviert";
    std::string alarm = "Alarm";
    std::string normal = "Normal";
    std::string einschaltpunkt = "Einschaltpunkt";
    std::string ausschaltpunkt = "Ausschaltpunkt";
    std::string zeitverzoegerungein = "Zeitverzögerung ein";
    std::string zeitverzoegerungaus = "Zeitverzögerung aus";
    LoopCheckTexts loopCheck;
};

/// Everything the variables are computed from: the items by id as the configuration model holds
/// them, and what the report adds around them.
struct ReportInputs {
    int deviceCode = 0;            ///< the selected device type's code
    std::string fileName;          ///< configuration file last opened or saved; empty before
    std::string fileVersion;       ///< the program's four-part version, e.g. "0.0.0.5"
    int rangeFullScale = 0;        ///< upper end of the measuring range in its unit
    std::string rangeUnit;         ///< "mS", "µS" or "nS"
    /// Which range header sheet is shown: the 1S sheet fixes the cell constant at 1 and holds its own
    /// compensation items.
    config::HeaderForm header = config::HeaderForm::Standard;
    /// Every item's value (a list without selection -1, a radio group without a checked button all
    /// 0) and the delays' texts as typed.
    config::ItemStore items = config::defaultItems();
    /// The loop checks the configuration window keeps: "Wie vorgefunden" and "Wie hinterlassen".
    config::LoopCheckRecords loopChecks;
    /// The measuring point the unit belongs to; empty without one.
    std::string point;
    std::string plant;
    std::string location;
    ReportTexts texts;
};

/// What a configuration model gives the variables: range state, the shown range sheet and the items,
/// for the selected device type's code. File name,
/// version and texts are left to the caller.
ReportInputs inputsFromModel(const config::ConfigModel& model, int deviceCode);

/// The names of all variables, in the order they are listed: the configuration's own (device, file,
/// range, cell constant, compensation, sensor, the two source texts), then the items' variables of
/// the item table in their order.
std::span<const std::string_view> variableNames() noexcept;

/// The measuring point's variables: "Messstelle", "Anlage", "Standort".
std::span<const std::string_view> pointVariableNames() noexcept;

/// The text of a variable, the loop check's (loopCheckVariableNames()) included. Names are compared exactly (letter case counts); an unknown name gives
/// Var n/f: followed by the name in double quotes.
std::string variableValue(std::string_view name, const ReportInputs& in);

/// A threshold as the float spin edits show it: one decimal, decimal comma ("40,0").
std::string displayedNumber(double value);

/// Which output's switching points a text describes.
enum class SwitchingOutput { Relay, Opto1, Opto2 };

/// Five lines separated by CR LF: "Schaltpunkt", switch-on and switch-off point with unit, and the two
/// delays in seconds. The unit is the range unit with source "LF" and "°C" otherwise.
std::string switchingPointText(SwitchingOutput output, const ReportInputs& in);

} // namespace report
