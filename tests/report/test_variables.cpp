/*
 * Checks the values that report variables take from a configuration window's state. Each case
 * builds ReportInputs with fresh(code), which sets a device type's header form, file version and a
 * 0..100 range in mS or µS. It then changes single controls through item, text and check before
 * asking variableValue for named variables. The tests fix the labels, units, the one-decimal
 * number format with a decimal comma, the fallbacks for controls without a selection, and the "Var
 * n/f:" reply for unknown names. variableNames and pointVariableNames supply the names that are
 * checked in bulk.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "config/DeviceTypes.h"
#include "report/Variables.h"
#include "support/CaseNames.h"

namespace {
using config::ItemId;
using report::ReportInputs;
namespace ids = config::ids;

// These helpers give writable access to an item's numeric value or text in the inputs, so a case
// can change a single control.
double& item(ReportInputs& in, ItemId id) { return in.items.value[id]; }
std::string& text(ReportInputs& in, ItemId id) { return in.items.text[id]; }
/// Checks a radio button; the others of its group are unchecked.
void check(ReportInputs& in, ItemId id)
{
    // The group is cleared before id is set, so after the call id is the checked entry of its
    // group.
    config::uncheckOthersOfGroup(in.items.value, id);
    in.items.value[id] = 1;
}

/* A fresh configuration window of a device type, as the variables see it. */
ReportInputs fresh(int code)
{
    // code must be one that deviceByCode finds, since the result is dereferenced; the OtherCode
    // case builds empty inputs instead.
    const config::DeviceTypeInfo& type = *config::deviceByCode(code);
    ReportInputs in;
    in.deviceCode = code;
    in.fileVersion = "0.0.0.5";
    in.header = type.header;
    // The OneS header form selects mS as the range unit, so fresh(10) reports MBAW as 0..100mS
    // while fresh(1) gives 0..100µS.
    const bool oneS = type.header == config::HeaderForm::OneS;
    in.rangeFullScale = 100;
    in.rangeUnit = oneS ? "mS" : "µS";
    return in;
}

// The relay text that fresh(1) produces: switching points of 20,0 and 100,0 µS with both delays at
// 0, lines joined by CRLF.
const std::string kRelayDefault = "Schaltpunkt\r\nEinschaltpunkt: 20,0µS\r\nAusschaltpunkt: 100,0µS\r\n"
                                  "Zeitverzögerung ein: 0 sec.\r\nZeitverzögerung aus: 0 sec.";

struct VariableCase {
    const char* name;
    // inputs is a plain function pointer, so each case's captureless lambda converts to it; only
    // the names listed in expected are checked.
    ReportInputs (*inputs)();
    std::vector<std::pair<std::string, std::string>> expected;
};

class Variables : public ::testing::TestWithParam<VariableCase> {};

TEST_P(Variables, HaveTheWindowsTexts)
{
    const ReportInputs in = GetParam().inputs();
    for (const auto& [name, value] : GetParam().expected)
        EXPECT_EQ(report::variableValue(name, in), value) << name;
}

// Each case name becomes the gtest parameter name. The UnknownNames case fixes exact matching: a
// different letter case, a trailing space or an empty name yields Var n/f: with the name in
// quotes. Default-constructed inputs give an empty device name and caption and an MBAW of just
// 0..0.
INSTANTIATE_TEST_SUITE_P(
    Families, Variables,
    ::testing::Values(
        VariableCase{"KrtLedFresh",
                     [] {
                         ReportInputs in = fresh(1);
                         in.fileName = "/home/anna/anlage 3.zav";
                         return in;
                     },
                     {{"Gereat", "KRT-LED"},
                      {"Caption", "KRT-LED"},
                      {"Filename", "/home/anna/anlage 3.zav"},
                      {"Version", "V.: 0.0.0.5"},
                      {"MBAW", "0..100µS"},
                      {"ZK", "1"},
                      {"TkNatLin", "Nat"},
                      {"RefTemp", "25°"},
                      {"PTNTC", "NTC"},
                      {"rsTemperatur", "Temperatur"},
                      {"rsMessart", "LF"},
                      {"LED_gruen_min", "0,0µS"},
                      {"LED_gruen_max", "50,0µS"},
                      {"LED_rot_min", "20,0µS"},
                      {"LED_rot_max", "100,0µS"},
                      {"ANALQuelle", "Temperatur"},
                      {"ANALSignal", "0..20mA"},
                      {"ANALQuelle2", "LF"},
                      {"ANALSignal2", "0..20mA"},
                      {"REL1_Quelle", "LF"},
                      {"REL1_Funktion", kRelayDefault},
                      {"PIEZO_Enable", "Aktiviert"},
                      {"PIEZO_Funktion", "Normal"},
                      {"PIEZO_Ein", "95,0µS"},
                      {"PIEZO_Aus", "100,0µS"},
                      {"PIEZO_VerzEin", "8 sec."},
                      {"PIEZO_VerzAus", "0 sec."}}},
        VariableCase{"KrtLedSignalOffRelayOnTemperature",
                     [] {
                         ReportInputs in = fresh(1);
                         // With the signal off, every other PIEZO_ value prints empty even though
                         // alarm is set. Relay source 1 switches the label to Temperatur and the
                         // unit to °C, and the on/off texts become the delays.
                         item(in, ids::kPiezoActive) = 0;
                         item(in, ids::kPiezoAlarm) = 1;
                         item(in, ids::kRelaySource) = 1;
                         item(in, ids::kRelayFrom) = 37.5;
                         item(in, ids::kRelayTo) = 60;
                         text(in, ids::kRelayOn) = "5";
                         text(in, ids::kRelayOff) = "12";
                         check(in, ids::kZk01);
                         check(in, ids::kTkLin);
                         item(in, ids::kTkCoefficient) = 2.0;
                         // The expected 95,5 shows that the one-decimal display does not round
                         // 95.55 up.
                         item(in, ids::kRedFrom) = 95.55;
                         return in;
                     },
                     {{"PIEZO_Enable", "Deaktiviert"},
                      {"PIEZO_Funktion", ""},
                      {"PIEZO_Ein", ""},
                      {"PIEZO_Aus", ""},
                      {"PIEZO_VerzEin", ""},
                      {"PIEZO_VerzAus", ""},
                      {"REL1_Quelle", "Temperatur"},
                      {"REL1_Funktion", "Schaltpunkt\r\nEinschaltpunkt: 37,5°C\r\nAusschaltpunkt: 60,0°C\r\n"
                                        "Zeitverzögerung ein: 5 sec.\r\nZeitverzögerung aus: 12 sec."},
                      {"ZK", "01"},
                      {"TkNatLin", "Lin 2,0%"},
                      {"LED_rot_min", "95,5µS"}}},
        VariableCase{"KrtLedAlarmAndPulses",
                     [] {
                         ReportInputs in = fresh(1);
                         item(in, ids::kPiezoAlarm) = 1;
                         text(in, ids::kPiezoOn) = "255";
                         item(in, ids::kRelayFunction) = 1;
                         // A full scale of 5000 shows in MBAW, and 4200 prints with no thousands
                         // separator. Relay function 1 selects the pulse text.
                         in.rangeFullScale = 5000;
                         item(in, ids::kPiezoFrom) = 4200.0;
                         return in;
                     },
                     {{"PIEZO_Enable", "Aktiviert"},
                      {"PIEZO_Funktion", "Alarm"},
                      {"PIEZO_Ein", "4200,0µS"},
                      {"PIEZO_VerzEin", "255 sec."},
                      {"REL1_Funktion", "Impulse prop Messwert"},
                      {"MBAW", "0..5000µS"}}},
        VariableCase{"OptoSwitchingPoints",
                     [] {
                         ReportInputs in = fresh(3);
                         // kOpto1 and kOpto2 each group the ids of one output. Unset delays print
                         // as 0 sec., and kZk001 gives ZK 001.
                         item(in, ids::kOpto1.from) = 40;
                         item(in, ids::kOpto1.to) = 50;
                         text(in, ids::kOpto1.on) = "3";
                         item(in, ids::kOpto2.source) = 1;
                         item(in, ids::kOpto2.from) = 20;
                         item(in, ids::kOpto2.to) = 80.5;
                         text(in, ids::kOpto2.off) = "7";
                         check(in, ids::kZk001);
                         return in;
                     },
                     {{"Gereat", "KRT-2x Optorelais"},
                      {"ZK", "001"},
                      {"Opto1_Quelle", "LF"},
                      {"Opto1_Funktion", "Schaltpunkt\r\nEinschaltpunkt: 40,0µS\r\nAusschaltpunkt: 50,0µS\r\n"
                                         "Zeitverzögerung ein: 3 sec.\r\nZeitverzögerung aus: 0 sec."},
                      {"Opto2_Quelle", "Temperatur"},
                      {"Opto2_Funktion", "Schaltpunkt\r\nEinschaltpunkt: 20,0°C\r\nAusschaltpunkt: 80,5°C\r\n"
                                         "Zeitverzögerung ein: 0 sec.\r\nZeitverzögerung aus: 7 sec."}}},
        VariableCase{"OptoPulses",
                     [] {
                         ReportInputs in = fresh(3);
                         item(in, ids::kOpto1.function) = 1;
                         item(in, ids::kOpto2.function) = 1;
                         // The unit is printed as stored, so nS shows in MBAW.
                         in.rangeUnit = "nS";
                         in.rangeFullScale = 500;
                         return in;
                     },
                     {{"Opto1_Funktion", "Impulse prop Messwert"},
                      {"Opto2_Funktion", "Impulse prop Messwert"},
                      {"MBAW", "0..500nS"}}},
        VariableCase{"Analog1000mSWithTheOneSSheet",
                     [] {
                         ReportInputs in = fresh(7);
                         check(in, ids::kZk001);  // left over from the standard sheet
                         // Under the OneS header, ZK still reads 1 even though kZk001 is checked,
                         // and the coefficient comes from the 1S items. Source 0 prints LF and
                         // source 1 prints Temperatur, and output 1 selects 4..20mA.
                         check(in, ids::kTkLin1S);
                         item(in, ids::kTkCoefficient1S) = 6.0;
                         in.rangeFullScale = 1000;
                         item(in, ids::kAnalog1Source) = 0;
                         item(in, ids::kAnalog1Out) = 1;
                         item(in, ids::kAnalog2Source) = 1;
                         item(in, ids::kAnalog2Out) = 1;
                         return in;
                     },
                     {{"Gereat", "KRT-2x Analog 1000mS"},
                      {"ZK", "1"},
                      {"TkNatLin", "Lin 6,0%"},
                      {"MBAW", "0..1000mS"},
                      {"LED_gruen_max", "50,0mS"},
                      {"ANALQuelle", "LF"},
                      {"ANALSignal", "4..20mA"},
                      {"ANALQuelle2", "Temperatur"},
                      {"ANALSignal2", "4..20mA"}}},
        VariableCase{"Tq47Pt1000",
                     [] {
                         // Checking kPtc prints Pt1000 for the sensor.
                         ReportInputs in = fresh(9);
                         check(in, ids::kPtc);
                         return in;
                     },
                     {{"Gereat", "TQ47"}, {"PTNTC", "Pt1000"}, {"ZK", "1"}}},
        VariableCase{"Tq471000mSAndKrtLed1000mS",
                     [] { return fresh(10); },
                     {{"Gereat", "TQ47 1000mS"}, {"Caption", "TQ47 1000mS"}, {"MBAW", "0..100mS"}}},
        VariableCase{"KrtLed1000mS", [] { return fresh(11); }, {{"Gereat", "KRT-LED 1000mS"}, {"ZK", "1"}}},
        VariableCase{"OtherCode", [] { return ReportInputs{}; }, {{"Gereat", ""}, {"Caption", ""}, {"MBAW", "0..0"}}},
        VariableCase{"ControlsWithoutSelection",
                     [] {
                         ReportInputs in = fresh(1);
                         // Values that no option matches fall back to a default. Neither Tk option
                         // gives Lin with the coefficient, neither sensor gives NTC, a source of
                         // -1 gives Temperatur, and an output of -1 gives 4..20mA.
                         item(in, ids::kTkNat) = item(in, ids::kTkLin) = 0;   // neither checked
                         item(in, ids::kPtc) = item(in, ids::kNtc) = 0;
                         item(in, ids::kRelaySource) = -1;                     // nothing selected
                         item(in, ids::kAnalog1Source) = -1;
                         item(in, ids::kAnalog1Out) = -1;
                         item(in, ids::kAnalog2Source) = -1;
                         return in;
                     },
                     {{"TkNatLin", "Lin 0,0%"},
                      {"PTNTC", "NTC"},
                      {"REL1_Quelle", "Temperatur"},
                      {"ANALQuelle", "Temperatur"},
                      {"ANALSignal", "4..20mA"},
                      {"ANALQuelle2", "Temperatur"}}},
        VariableCase{"FunctionWithoutSelectionPrintsPulses",
                     [] {
                         ReportInputs in = fresh(3);
                         // A function of -1 falls back to the pulse text, both for an opto output
                         // and for the relay on device 3.
                         item(in, ids::kOpto1.function) = -1;
                         item(in, ids::kRelayFunction) = -1;
                         return in;
                     },
                     {{"Opto1_Funktion", "Impulse prop Messwert"}, {"REL1_Funktion", "Impulse prop Messwert"}}},
        VariableCase{"UnknownNames",
                     [] { return fresh(1); },
                     {{"gereat", "Var n/f:\"gereat\""},
                      {"Datum", "Var n/f:\"Datum\""},
                      {"GEREAT", "Var n/f:\"GEREAT\""},
                      {"Gereat ", "Var n/f:\"Gereat \""},
                      {"", "Var n/f:\"\""}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Variables, FollowTheSelectedLanguage)
{
    // Label texts come from in.texts, so rsMessart, the source labels and the switching-point
    // lines follow the language, while the units and the decimal comma stay the same.
    ReportInputs in = fresh(3);
    in.texts.quellelf = "EC";
    in.texts.quelletemp = "Temperature";
    in.texts.funktionsp = "Switching point";
    in.texts.einschaltpunkt = "Switch-on point";
    in.texts.ausschaltpunkt = "Switch-off point";
    in.texts.zeitverzoegerungein = "Delay on";
    in.texts.zeitverzoegerungaus = "Delay off";
    item(in, ids::kOpto1.from) = 40;
    item(in, ids::kOpto1.to) = 50;
    EXPECT_EQ(report::variableValue("rsMessart", in), "EC");
    EXPECT_EQ(report::variableValue("Opto2_Quelle", in), "EC");
    EXPECT_EQ(report::variableValue("Opto1_Funktion", in),
              "Switching point\r\nSwitch-on point: 40,0µS\r\nSwitch-off point: 50,0µS\r\nDelay on: 0 sec.\r\nDelay off: 0 sec.");
}

TEST(Variables, EveryListedNameIsKnownAndUnique)
{
    const ReportInputs in = fresh(1);
    std::set<std::string_view> seen;
    // Each listed name must be new to the set and must not get the Var n/f: reply; rfind at
    // position 0 tests only the prefix.
    for (std::string_view name : report::variableNames()) {
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(report::variableValue(name, in).rfind("Var n/f:", 0), std::string::npos) << name;
    }
    // The list holds 31 names, so adding a name means updating this count.
    EXPECT_EQ(seen.size(), 31u);
}

TEST(DisplayedNumber, OneDecimalWithDecimalComma)
{
    EXPECT_EQ(report::displayedNumber(40), "40,0");
    EXPECT_EQ(report::displayedNumber(0), "0,0");
    // Negative zero prints without a sign.
    EXPECT_EQ(report::displayedNumber(-0.0), "0,0");
    EXPECT_EQ(report::displayedNumber(4000), "4000,0");   // no thousands separator
    EXPECT_EQ(report::displayedNumber(2.25), "2,2");       // as the spin edit rounds its binary value
    EXPECT_EQ(report::displayedNumber(1000000), "1000000,0");
}
TEST(Variables, TheMeasuringPointsTextsAndEmptyWithoutOne)
{
    ReportInputs in;
    // Default inputs give an empty text for each measuring-point name.
    for (std::string_view name : report::pointVariableNames())
        EXPECT_EQ(report::variableValue(name, in), "") << name;
    in.point = "WW-LF-101";
    in.plant = "Wasserwerk Süd";
    in.location = "Reinwasser Ablauf";
    // The point texts are passed through unchanged.
    EXPECT_EQ(report::variableValue("Messstelle", in), "WW-LF-101");
    EXPECT_EQ(report::variableValue("Anlage", in), "Wasserwerk Süd");
    EXPECT_EQ(report::variableValue("Standort", in), "Reinwasser Ablauf");
    EXPECT_EQ(report::variableValue("messstelle", in).rfind("Var n/f:", 0), 0u) << "names are compared exactly";
}
} // namespace
