// The configuration model: range changes, received configurations, loaded files and payloads for
// the seven device types, on plain values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigModel.h"
#include "config/IniFile.h"
#include "support/CaseNames.h"
#include "support/TestItems.h"

using config::CellConstant;
using config::CellMark;
using config::ConfigModel;
using config::ItemId;
using config::itemId;

namespace {

// Version written into the [Prog] header by load and passed to loadConfigFile and saveConfigFile,
// so the files written and read by these tests agree on it.
constexpr const char* kVersion = "0.0.0.5";

// Expected payload of a freshly started type-1 model. KrtLedDefaultsGiveTheKnownBytes compares
// against it, and ReceivedExampleRestoresEveryItem applies it with byte 0 replaced and expects the
// same bytes back.
const std::vector<std::uint8_t> kKrtLedDefaults = {
    0x57, 0x08, 0x00, 0x0A, 0xE8, 0x03, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x02, 0xB6, 0x03, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x08, 0x00, 0x00,
    0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0xE8, 0x03, 0x00, 0x00, 0x1A, 0x66};

// Dereferences the result of deviceByCode directly, so callers pass only the codes of the seven
// device types used in this file.
const config::DeviceTypeInfo& typeOf(int code) { return *config::deviceByCode(code); }

// Returns a model after start(code), the state nearly every test begins from. ItemsByControlName
// and CalibrationValuesKeepTheirLimits use an unstarted model instead.
ConfigModel started(int code)
{
    ConfigModel m;
    m.start(code);
    return m;
}

// Records a failure unless exactly one of the three cell-constant buttons reads nonzero, then maps
// the checked one to its CellConstant. If several are set, K001 wins over K01, and K01 over K1.
CellConstant checkedCell(const ConfigModel& m)
{
    EXPECT_EQ(m.value(itemId("RB_ZK_1")) + m.value(itemId("RB_ZK_01")) + m.value(itemId("RB_ZK_001")), 1);
    return m.value(itemId("RB_ZK_001")) != 0 ? CellConstant::K001
           : m.value(itemId("RB_ZK_01")) != 0 ? CellConstant::K01
                                              : CellConstant::K1;
}

// The payload is taken by value, so the caller's vector, such as kKrtLedDefaults, stays unchanged
// while byte 0 is overwritten with the kind character.
std::vector<std::uint8_t> withKind(std::vector<std::uint8_t> payload, char kind)
{
    payload[0] = static_cast<std::uint8_t>(kind);
    return payload;
}

using testitems::Items;
namespace ids = config::ids;

// Wraps the given sections in a [Prog] header with CRLF line ends, loads the text for the type and
// applies the parsed items. A failed ASSERT_TRUE here returns only from this helper, so the
// calling test continues with the model unchanged.
void load(ConfigModel& m, int code, const std::string& sections)
{
    const std::string file = std::string("[Prog]\r\nType=Konfigsoftware\r\nVersion=") + kVersion + "\r\n" + sections;
    const auto result = config::loadConfigFile(typeOf(code), file, kVersion);
    ASSERT_TRUE(result.items);
    m.applyFile(typeOf(code), *result.items);
}

} // namespace

/* ---- range changes ---- */

struct RangeCase {
    // Suffix of the generated test name, taken by the naming lambda of the instantiation.
    const char* name;
    int code;
    // Index into the range list of the type, CB_Messbereich for standard headers and
    // CB_Messbereich_1S otherwise.
    int range;
    // Cell-constant button checked before the range change.
    CellConstant before;
    int fullScale;
    const char* unit;
    // Expected unit factor of the new range: 1 for nS, 1000 for µS and 1000000 for mS in every
    // case below.
    int unitFactor;
    // Cell constant expected once the range is changed, which shows whether the new range kept or
    // replaced the one checked before.
    CellConstant after;
    std::array<config::CellButton, 3> buttons;   ///< ZK 1, ZK 01, ZK 001
};

class RangeChange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeChange, SetsRangeStateLimitsUnitsAndCellConstant)
{
    const RangeCase& c = GetParam();
    ConfigModel m = started(c.code);
    // The header form selects which range list the type uses, so one test body serves both list
    // forms.
    const bool standard = typeOf(c.code).header == config::HeaderForm::Standard;
    const ItemId list = standard ? itemId("CB_Messbereich") : itemId("CB_Messbereich_1S");
    m.edit(list, standard ? 5 : 0);   // the largest full scale of the list
    // Both thresholds are raised to 4000 under the largest range so that the new full scale can
    // clamp them. For example, in KrtLed200mS they read back min(4000, 200) = 200.
    m.set(itemId("FloatSpinEdit_r_max"), 4000);
    m.set(itemId("FloatSpinEdit_piezo_min"), 4000);
    // Read after the set: if 4000 already exceeds the largest full scale, before holds the clamped
    // value, which the std::min checks below allow for.
    const double before = m.value(itemId("FloatSpinEdit_r_max"));
    // The starting cell constant has to be checked before the range edit, because the edit decides
    // whether it survives. For example, Opto50uSFrom1 starts at K1 and ends at K001.
    m.set(c.before == CellConstant::K1 ? itemId("RB_ZK_1") : c.before == CellConstant::K01 ? itemId("RB_ZK_01") : itemId("RB_ZK_001"), 1);
    m.edit(list, c.range);

    // RangeState is compared as a whole: full scale, unit text and unit factor.
    EXPECT_EQ(m.range(), (config::RangeState{c.fullScale, c.unit, c.unitFactor}));
    EXPECT_EQ(checkedCell(m), c.after);
    EXPECT_EQ(m.cellButton(CellConstant::K1), c.buttons[0]);
    EXPECT_EQ(m.cellButton(CellConstant::K01), c.buttons[1]);
    EXPECT_EQ(m.cellButton(CellConstant::K001), c.buttons[2]);
    // Each of these seven thresholds must take the maximum and unit of the new range.
    for (const char* t : {"FloatSpinEdit_r_min", "FloatSpinEdit_r_max", "FloatSpinEdit_gr_max", "FloatSpinEdit_piezo_min",
                          "FloatSpinEdit_relais_max", "FloatSpinEdit_opto_max_1", "FloatSpinEdit_opto_min_2"}) {
        EXPECT_EQ(m.limits(t)->maximum, c.fullScale) << t;
        EXPECT_EQ(m.unit(*config::findItem(t)), c.unit) << t;
    }
    /* A threshold above the lowered maximum reads back as the maximum. */
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_r_max")), std::min(before, static_cast<double>(c.fullScale)));
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_piezo_min")), std::min(before, static_cast<double>(c.fullScale)));
    // gr_min is never set here, so it stays 0 under every range.
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_gr_min")), 0);
}

namespace {
// kOn is value-initialized. The other three set both fields of CellButton, with the first field
// true only for kRed. Together they stand for the four button states the cases expect.
constexpr config::CellButton kOn{}, kRed{true, CellMark::Red}, kOff{false, CellMark::None}, kBlue{false, CellMark::Blue};
} // namespace

// Each row lists name, type code, range index, starting constant, full scale, unit, unit factor,
// resulting constant and the three button states. For example, Tq47_5000nS selects range 14 on
// type 9 and moves K01 to K001 with unit factor 1.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, RangeChange,
    ::testing::Values(
        RangeCase{"KrtLed200mS", 1, 0, CellConstant::K001, 200, "mS", 1000000, CellConstant::K1, {kOn, kOff, kOff}},
        RangeCase{"KrtLed2000uS", 1, 6, CellConstant::K1, 2000, "µS", 1000, CellConstant::K1, {kOn, kOff, kOff}},
        RangeCase{"Analog1000uSFrom001", 8, 7, CellConstant::K001, 1000, "µS", 1000, CellConstant::K1, {kOn, kRed, kOff}},
        RangeCase{"Analog500uSKeeps01", 8, 8, CellConstant::K01, 500, "µS", 1000, CellConstant::K01, {kRed, kOn, kOff}},
        RangeCase{"Opto100uSKeeps001", 3, 10, CellConstant::K001, 100, "µS", 1000, CellConstant::K001, {kRed, kOn, kOn}},
        RangeCase{"Opto50uSFrom1", 3, 11, CellConstant::K1, 50, "µS", 1000, CellConstant::K001, {kBlue, kRed, kOn}},
        RangeCase{"Tq47_10uSKeeps01", 9, 13, CellConstant::K01, 10, "µS", 1000, CellConstant::K01, {kBlue, kRed, kOn}},
        RangeCase{"Tq47_5000nS", 9, 14, CellConstant::K01, 5000, "nS", 1, CellConstant::K001, {kBlue, kBlue, kOn}},
        RangeCase{"Tq47_100nS", 9, 19, CellConstant::K1, 100, "nS", 1, CellConstant::K001, {kBlue, kBlue, kOn}},
        RangeCase{"Analog1000mS_1000mS", 7, 0, CellConstant::K1, 1000, "mS", 1000000, CellConstant::K1, {kOn, kOn, kOn}},
        RangeCase{"KrtLed1000mS_10mS", 11, 6, CellConstant::K1, 10, "mS", 1000000, CellConstant::K1, {kOn, kOn, kOn}},
        RangeCase{"Tq47_1000mS_50mS", 10, 4, CellConstant::K1, 50, "mS", 1000000, CellConstant::K1, {kOn, kOn, kOn}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConfigModel, OneSKeepsTheStandardCellConstantButtonsUntouched)
{
    ConfigModel m = started(1);
    // The range edit on type 1 checks the 0.01 button, and the restart as type 11 is expected to
    // leave it checked.
    m.edit("CB_Messbereich", 19);   // forces 0.01
    m.start(11);                    // the 1S form ignores the buttons
    EXPECT_EQ(checkedCell(m), CellConstant::K001);
    // Under the 1S form the multiplier stays 1 although the 0.01 button is still checked, so
    // toDevice is not scaled by that button.
    EXPECT_EQ(m.cellMultiplier(), 1);
    EXPECT_EQ(m.cellButton(CellConstant::K1), kOn);
    EXPECT_EQ(m.toDevice(100), 1000000);
}

TEST(ConfigModel, RangeListWithoutSelectionKeepsTheRangeState)
{
    ConfigModel m = started(8);
    m.edit("CB_Messbereich", 16);
    // With the list left without a selection, applyMeasuringRange must keep the 1000 nS state from
    // index 16 instead of resetting it, while it re-enables the buttons and empties the range
    // text.
    m.clearSelection(itemId("CB_Messbereich"));
    m.applyMeasuringRange();
    EXPECT_EQ(m.range(), (config::RangeState{1000, "nS", 1}));
    EXPECT_EQ(m.cellButton(CellConstant::K1), kOn);   // the buttons are all enabled again
    EXPECT_EQ(m.rangeText(), "");
}

TEST(ConfigModel, RelayPulsesSpanTheWholeScale)
{
    ConfigModel m = started(1);
    // These values are set only so that the switch to pulses can be seen overwriting them.
    m.set("FloatSpinEdit_relais_min", 37.5);
    m.set("CB_Relais_Invert", 1);
    m.setText("edit_relais_verz_ein", "12");
    // Relay source 1 measures temperature: the maximum becomes 100 and the unit °C, whatever the
    // conductivity range.
    m.edit("CB_relias_quelle", 1);
    EXPECT_EQ(m.limits("FloatSpinEdit_relais_max")->maximum, 100);
    EXPECT_EQ(m.unit(itemId("FloatSpinEdit_relais_min")), "°C");
    EXPECT_EQ(m.relayView(), (config::RelayView{config::ScaleText::Temperature, false, false, true}));
    // Choosing pulses resets min to 0, max to 100, the invert flag to 0 and the switch-on delay
    // text to "0", and changes the view flags.
    m.edit("CB_relais_funktion", 1);
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_relais_min")), 0);
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_relais_max")), 100);
    EXPECT_EQ(m.value(itemId("CB_Relais_Invert")), 0);
    EXPECT_EQ(m.text(itemId("edit_relais_verz_ein")), "0");
    EXPECT_EQ(m.relayView(), (config::RelayView{config::ScaleText::Temperature, true, true, false}));
    /* Back to switching points: the values stay as the pulses left them. */
    m.edit("CB_relias_quelle", 0);
    m.edit("CB_relais_funktion", 0);
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_relais_max")), 100);
    EXPECT_EQ(m.relayView(), (config::RelayView{config::ScaleText::Range, false, false, true}));
    EXPECT_EQ(m.rangeText(), "100µS");
}

TEST(ConfigModel, OptoLimitsFollowTheirSources)
{
    ConfigModel m = started(3);
    m.edit("CB_Messbereich", 5);   // 5.000µS
    // Only optocoupler 2 switches to temperature. Its maximum drops to 100 and its default of at
    // least 4000 is clamped to 100, while optocoupler 1 keeps 5000 and µS.
    m.edit("CB_opto_quelle_2", 1);
    EXPECT_EQ(m.limits("FloatSpinEdit_opto_max_1")->maximum, 5000);
    EXPECT_EQ(m.limits("FloatSpinEdit_opto_max_2")->maximum, 100);
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_opto_max_2")), 100);
    EXPECT_EQ(m.unit(itemId("FloatSpinEdit_opto_min_2")), "°C");
    EXPECT_EQ(m.unit(itemId("FloatSpinEdit_opto_min_1")), "µS");
}

TEST(ConfigModel, SpinEditsRoundHalvesAwayFromZero)
{
    ConfigModel m = started(8);
    // 12.25 is exactly representable in binary, so the half is rounded away from zero to 12.3.
    m.set("FloatSpinEdit_r_min", 12.25);
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_r_min")), 12.3);
    m.set("FloatSpinEdit_r_min", 12.35);   // just below 12.35 in binary
    EXPECT_EQ(m.value(itemId("FloatSpinEdit_r_min")), 12.3);
    // Negative halves round away from zero as well: -0.25 gives -0.3.
    m.set("FSE_ZK", -0.25);
    EXPECT_EQ(m.value(itemId("FSE_ZK")), -0.3);
    m.set("SE_TK_LIN", 25.5);
    EXPECT_EQ(m.value(itemId("SE_TK_LIN")), 6);
}

TEST(ConfigModel, ItemsByControlName)
{
    ConfigModel m;
    // An unstarted model already has default values, texts and limits that can be looked up by
    // control name.
    EXPECT_EQ(m.value("CB_Messbereich"), 10);
    EXPECT_EQ(m.value("CB_Messbereich_1S"), 3);
    EXPECT_EQ(m.value("RB_Opto1_1k"), 1);
    EXPECT_EQ(m.value("RB_Opto1_100"), 0);
    EXPECT_EQ(m.text("edit_piezo_verz_ein"), "8");
    EXPECT_EQ(m.limits("FloatSpinEdit_opto_max_1"), (config::ItemLimits{0, 5000}));
    EXPECT_EQ(m.limits("CB_Messbereich"), (config::ItemLimits{0, 19}));
    // Unknown names give an empty result from value and false from set.
    EXPECT_FALSE(m.value("NoSuchControl"));
    EXPECT_FALSE(m.set("NoSuchControl", 1));
    // The two optocoupler 1 frequency buttons form a radio group: checking one clears the other.
    m.set("RB_Opto1_100", 1);
    EXPECT_EQ(m.value("RB_Opto1_1k"), 0);
    m.set("RB_Opto1_100", 0);   // unchecking leaves the group without a checked button
    EXPECT_EQ(m.value("RB_Opto1_1k"), 0);
    m.set("CB_Analog1Out", 2);  // no such item: the selection stays
    EXPECT_EQ(m.value("CB_Analog1Out"), 0);
    // Every model item id must round-trip through itemName and findItem.
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id)
        EXPECT_EQ(config::findItem(config::itemName(id)), id);
}

/* ---- received configurations ---- */

struct ReceivedCase {
    const char* name;
    int code;
    // Item values encoded with encodeItems to form the received payload.
    std::vector<double> sent;
};

class Received : public ::testing::TestWithParam<ReceivedCase> {};

TEST_P(Received, RestoresWhatWasSent)
{
    const auto& type = typeOf(GetParam().code);
    const std::vector<double>& sent = GetParam().sent;
    ConfigModel m = started(type.code);
    // The range and relay maximum are moved away from the sample first, so that the later payload
    // check proves applyReceived restored them.
    m.edit(type.header == config::HeaderForm::Standard ? "CB_Messbereich" : "CB_Messbereich_1S", 2);
    m.set("FloatSpinEdit_relais_max", 1);
    m.applyReceived(type, config::encodeItems(type, sent));
    // applyReceived also restores the sheet set of the type.
    EXPECT_EQ(m.sheets(), type.sheets);
    const config::PayloadResult again = m.payload(type);
    EXPECT_EQ(again.reason, "");
    // Re-encoding the model must reproduce the received bytes exactly, with no failure reason.
    EXPECT_EQ(again.payload, config::encodeItems(type, sent));
}

namespace {
std::vector<double> receivedSample(int code, int rangeIndex, CellConstant cell)
{
    // Builds a full item set for the type through the Items helpers: range, cell constant,
    // temperature compensation and every output section. Relay 1 and optocoupler 1 use source 1,
    // so their thresholds such as 37.5 and 90 are not clamped by the range.
    Items v{typeOf(code)};
    v.range(rangeIndex);
    v.cell(cell);
    v.tkLinear(true);
    v.tkCoefficient(2.5);
    v.ntc(false);
    for (const auto& [id, value] : std::initializer_list<std::pair<ItemId, double>>{
             {ids::kRedFrom, 3}, {ids::kRedTo, 9}, {ids::kGreenFrom, 1}, {ids::kGreenTo, 7},
             {ids::kPiezoActive, 0}, {ids::kPiezoAlarm, 1}, {ids::kPiezoFrom, 2}, {ids::kPiezoTo, 8},
             {ids::kPiezoOn, 17}, {ids::kPiezoOff, 200},
             {ids::kRelaySource, 1}, {ids::kRelayFunction, 0}, {ids::kRelayInvert, 1}, {ids::kRelayFrom, 37.5},
             {ids::kRelayTo, 80.0}, {ids::kRelayOn, 5}, {ids::kRelayOff, 6},
             {ids::kOpto1.source, 1}, {ids::kOpto1.function, 1}, {ids::kOpto1.invert, 1}, {ids::kOpto1.from, 20},
             {ids::kOpto1.to, 90}, {ids::kOpto1.on, 1}, {ids::kOpto1.off, 2},
             {ids::kOpto2.source, 0}, {ids::kOpto2.function, 0}, {ids::kOpto2.invert, 0}, {ids::kOpto2.from, 4},
             {ids::kOpto2.to, 9}, {ids::kOpto2.on, 3}, {ids::kOpto2.off, 4},
             {ids::kAnalog1Source, 0}, {ids::kAnalog1Out, 1}, {ids::kAnalog2Source, 1}, {ids::kAnalog2Out, 1}})
        v[id] = value;
    // Checks the at100Hz button of optocoupler 1, so the received frequency differs from the
    // unstarted default, where the 1k button is checked.
    v.check(ids::kOpto1.at100Hz);
    return v.v;
}
} // namespace

// Each type gets its own range index and cell constant. For example, Optorelais uses range 17 with
// K001, and Tq47_1000mS uses range 0 with K1.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, Received,
    ::testing::Values(ReceivedCase{"KrtLed", 1, receivedSample(1, 13, CellConstant::K01)},
                      ReceivedCase{"Analog", 8, receivedSample(8, 4, CellConstant::K1)},
                      ReceivedCase{"Optorelais", 3, receivedSample(3, 17, CellConstant::K001)},
                      ReceivedCase{"Analog1000mS", 7, receivedSample(7, 6, CellConstant::K1)},
                      ReceivedCase{"KrtLed1000mS", 11, receivedSample(11, 5, CellConstant::K1)},
                      ReceivedCase{"Tq47", 9, receivedSample(9, 10, CellConstant::K001)},
                      ReceivedCase{"Tq47_1000mS", 10, receivedSample(10, 0, CellConstant::K1)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConfigModel, ReceivedExampleRestoresEveryItem)
{
    ConfigModel m = started(1);
    // Changed before applying, so the restored values 10 and 20 are visibly the received ones.
    m.edit("CB_Messbereich", 2);
    m.set("FloatSpinEdit_r_min", 3);
    m.applyReceived(typeOf(1), withKind(kKrtLedDefaults, 'R'));
    EXPECT_EQ(m.value("CB_Messbereich"), 10);
    EXPECT_EQ(m.value("FloatSpinEdit_r_min"), 20);
    EXPECT_EQ(m.value("FloatSpinEdit_gr_max"), 50);
    EXPECT_EQ(m.value("FloatSpinEdit_piezo_min"), 95);
    EXPECT_EQ(m.text("edit_piezo_verz_ein"), "8");
    EXPECT_EQ(m.value("CB_analog1_quelle"), 1);
    // Applying the default bytes and encoding again yields them unchanged, so received bytes and
    // the payload encoder agree item by item.
    EXPECT_EQ(m.payload(typeOf(1)).payload, kKrtLedDefaults);
}

TEST(ConfigModel, ReceivedCellConstantTheRangeForbidsIsReplacedBeforeConversion)
{
    ConfigModel m = started(8);
    Items v{typeOf(8)};
    v.range(0);   // 200mS
    v[ids::kRedFrom] = 150;
    v[ids::kRedTo] = 200;
    v[ids::kGreenFrom] = 0;
    v[ids::kGreenTo] = 50;
    auto p = v.encode();
    p[1] |= 0x01;   // cell constant 0.1
    m.applyReceived(typeOf(8), p);
    // Range 0 of type 8 permits only K1, so the received 0.1 is replaced by K1 before the
    // thresholds are converted, and r_min reads back the unscaled 150.
    EXPECT_EQ(checkedCell(m), CellConstant::K1);
    EXPECT_EQ(m.value("FloatSpinEdit_r_min"), 150);
}

TEST(ConfigModel, ReceivedIndexesWithoutEntryLeaveTheSelection)
{
    ConfigModel m = started(9);
    m.edit("CB_Messbereich", 12);
    m.set("CB_Analog1Out", 1);
    auto p = Items{typeOf(9)}.encode();
    p[3] = 20;            // no range 20
    p[8] = 0x06;          // analog 1: current bits 3
    m.applyReceived(typeOf(9), p);
    // Indexes with no list entry leave the earlier selections, range 12 and output 1, in place,
    // and analog 1 source reads 0.
    EXPECT_EQ(m.value("CB_Messbereich"), 12);
    EXPECT_EQ(m.value("CB_Analog1Out"), 1);
    EXPECT_EQ(m.value("CB_analog1_quelle"), 0);
}

TEST(ConfigModel, ReceivedOptoThresholdsFitTheReceivedSource)
{
    ConfigModel m = started(3);
    m.edit("CB_Messbereich", 4);   // 10mS: conductivity thresholds up to 10
    Items v{typeOf(3)};
    v.range(4);
    // With source 1, the received thresholds 55 and 80 are checked against a maximum of 100, not
    // the 10 of the range.
    v[ids::kOpto1.source] = 1;
    v[ids::kOpto1.from] = 55;
    v[ids::kOpto1.to] = 80;
    m.applyReceived(typeOf(3), v.encode());
    EXPECT_EQ(m.value("FloatSpinEdit_opto_min_1"), 55);
    EXPECT_EQ(m.value("FloatSpinEdit_opto_max_1"), 80);
    EXPECT_EQ(m.limits("FloatSpinEdit_opto_max_1")->maximum, 100);
}

TEST(ConfigModel, ReceivedRelayInDegreesIgnoresRangeAndCellConstant)
{
    ConfigModel m = started(1);
    Items v{typeOf(1)};
    v.range(16);
    v.cell(CellConstant::K001);
    v[ids::kRelaySource] = 1;
    v[ids::kRelayFrom] = 37.5;
    // The relay value in degrees is not scaled by range 16 or by the 0.01 cell constant and reads
    // back as 37.5.
    m.applyReceived(typeOf(1), v.encode());
    EXPECT_EQ(m.value("FloatSpinEdit_relais_min"), 37.5);
}

TEST(ConfigModel, CalibrationValuesKeepTheirLimits)
{
    ConfigModel m;
    // The calibration value 156 reads back as 15.6, and the cable value -2000 reads back as -100,
    // the lower limit of FSE_TKOMP.
    m.applyCalibration(config::CalibrationItem::CellConstant, 156);
    m.applyCalibration(config::CalibrationItem::Cable, -2000);
    EXPECT_EQ(m.value("FSE_ZK"), 15.6);
    EXPECT_EQ(m.value("FSE_TKOMP"), -100);
}

/* ---- loaded files ---- */

TEST(ConfigModel, FileCellConstantTheNewRangeForbidsIsReplaced)
{
    ConfigModel m = started(1);
    // Messbereich=0 is the 200 mS range of type 1, which permits only K1, so Zellenkonstante=2 is
    // replaced by K1 and the unit becomes mS.
    load(m, 1, "[Device]\r\nZellenkonstante=2\r\nMessbereich=0\r\n");
    EXPECT_EQ(checkedCell(m), CellConstant::K1);
    EXPECT_EQ(m.range().unit, "mS");
}

TEST(ConfigModel, FileCellConstantSurvivesWhenTheNewRangePermitsIt)
{
    ConfigModel m = started(8);
    m.edit("CB_Messbereich", 0);   // 200mS permits only 1
    // Range 11 permits 0.1, so Zellenkonstante=1 is kept as K01 although the range checked before
    // the load permitted only K1.
    load(m, 8, "[Device]\r\nZellenkonstante=1\r\nMessbereich=11\r\n");
    EXPECT_EQ(checkedCell(m), CellConstant::K01);
}

TEST(ConfigModel, FileRelayThresholdsFitTheFilesSource)
{
    ConfigModel m = started(11);
    m.edit("CB_Messbereich_1S", 6);   // 10mS
    // quelle=1 puts the relay in degrees, so 80 and 90 are not clamped to the 10 mS range, and
    // VerzEin=007 reads back as the text "7".
    load(m, 11, "[Device]\r\nMessbereich=6\r\n[RELAIS1]\r\nquelle=1\r\nvon=80\r\nbis=90\r\nVerzEin=007\r\n");
    EXPECT_EQ(m.value("FloatSpinEdit_relais_min"), 80);
    EXPECT_EQ(m.value("FloatSpinEdit_relais_max"), 90);
    EXPECT_EQ(m.unit(itemId("FloatSpinEdit_relais_min")), "°C");
    EXPECT_EQ(m.text("edit_relais_verz_ein"), "7");
}

TEST(ConfigModel, FileRadioGroupsAndListsKeepTheirOddStates)
{
    ConfigModel m = started(3);
    // Source 1 is chosen first, so the out-of-list quelle=5 can be seen leaving that selection in
    // place.
    m.edit("CB_opto_quelle_1", 1);
    load(m, 3,
         "[Device]\r\nTK_Nat=0\r\nTK_Lin=0\r\nLinWert=2.5\r\n[OPTO1]\r\nquelle=5\r\nFunktion=-1\r\nOut1k=0\r\n"
         "[Temp]\r\nPTC=0\r\nNTC=0\r\n");
    EXPECT_EQ(m.value("RB_TK_NAT"), 0);
    EXPECT_EQ(m.value("RB_TK_LIN"), 0);
    EXPECT_EQ(m.value("SE_TK_LIN"), 0);
    EXPECT_EQ(m.value("CB_opto_quelle_1"), 1);
    EXPECT_EQ(m.value("CB_opto1_funktion"), -1);
    EXPECT_EQ(m.value("RB_Opto1_1k"), 0);
    EXPECT_EQ(m.value("RB_Opto1_100"), 0);
    EXPECT_EQ(m.value("RB_ST_PTC"), 0);
    EXPECT_EQ(m.value("RB_ST_NTC"), 0);
    /* Saved again, the file keeps what has no selection. */
    const auto saved = config::IniDocument::parse(config::saveConfigFile(typeOf(3), m.items(), "", kVersion).bytes);
    EXPECT_EQ(saved.value("Device", "TK_Nat"), "0");
    EXPECT_EQ(saved.value("Device", "TK_Lin"), "0");
    EXPECT_EQ(saved.value("OPTO1", "Funktion"), "-1");
    EXPECT_EQ(saved.value("OPTO1", "quelle"), "1");
}

TEST(ConfigModel, FileRelayListsTakeOnlyZeroAndOne)
{
    ConfigModel m = started(1);
    // Unlike the optocoupler lists, quelle=5 on the relay does not keep the earlier selection: the
    // source becomes 0, and Funktion=1 shows the frequency group.
    m.edit("CB_relias_quelle", 1);
    load(m, 1, "[RELAIS1]\r\nquelle=5\r\nFunktion=1\r\n[ANALOG1]\r\nQuelle=-1\r\nScale=7\r\ncolor=123\r\n");
    EXPECT_EQ(m.value("CB_relias_quelle"), 0);
    EXPECT_EQ(m.value("CB_relais_funktion"), 1);
    EXPECT_EQ(m.relayView().frequencyGroupVisible, true);
    // The analog source keeps -1, and Scale=7 leaves the output selection at 0.
    EXPECT_EQ(m.value("CB_analog1_quelle"), -1);
    EXPECT_EQ(m.value("CB_Analog1Out"), 0);
    EXPECT_EQ(m.colours().analog1, 123);
    EXPECT_EQ(m.colours().led1, 255);   // LED section missing: its defaults
}

struct FileCase {
    const char* name;
    int code;
};

class LoadedFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(LoadedFile, SavedContentLoadsBackIntoAFreshModel)
{
    const auto& type = typeOf(GetParam().code);
    ConfigModel a = started(type.code);
    // Range index 4 and the values below move several sections away from the defaults, so the save
    // and load round trip covers them.
    a.edit(type.header == config::HeaderForm::Standard ? "CB_Messbereich" : "CB_Messbereich_1S", 4);
    for (const char* t : {"FloatSpinEdit_r_min", "FloatSpinEdit_piezo_max", "FloatSpinEdit_opto_min_2", "FloatSpinEdit_relais_max"})
        a.set(t, 7.5);
    a.set("CB_Analog2Out", 1);
    a.set("RB_ST_PTC", 1);
    a.setText("edit_opto_verz_aus1", "44");
    // Set on the model before saving, so the colour data is part of the compared file bytes.
    a.colours().analog2 = 77;
    const auto saved = config::saveConfigFile(type, a.items(), "", kVersion);
    ASSERT_FALSE(saved.error);
    ConfigModel b = started(type.code);
    const auto loaded = config::loadConfigFile(type, saved.bytes, kVersion);
    ASSERT_TRUE(loaded.items);
    b.applyFile(type, *loaded.items);
    // The reloaded model must give the same payload and, once saved again, the same file bytes as
    // the model it was saved from.
    EXPECT_EQ(b.payload(type).payload, a.payload(type).payload);
    EXPECT_EQ(config::saveConfigFile(type, b.items(), "", kVersion).bytes, saved.bytes);
    EXPECT_EQ(b.sheets(), type.sheets);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, LoadedFile,
                         ::testing::Values(FileCase{"KrtLed", 1}, FileCase{"Analog", 8}, FileCase{"Optorelais", 3},
                                           FileCase{"Analog1000mS", 7}, FileCase{"KrtLed1000mS", 11},
                                           FileCase{"Tq47", 9}, FileCase{"Tq47_1000mS", 10}),
                         [](const auto& p) { return std::string(p.param.name); });

/* ---- payloads ---- */

class DefaultPayload : public ::testing::TestWithParam<FileCase> {};

TEST_P(DefaultPayload, IsTheDefaultConfiguration)
{
    const auto& type = typeOf(GetParam().code);
    const auto p = started(type.code).payload(type);
    EXPECT_EQ(p.reason, "");
    // The payload length must equal payloadLength of the type.
    EXPECT_EQ(p.payload.size(), static_cast<std::size_t>(type.payloadLength()));
    /* The opto-couplers' defaults 4000 and 5000 lie above the default range's 100 µS and read back as 100. */
    Items expected{type};
    // The chained assignment sets both thresholds of each optocoupler to 100 in the expected
    // items.
    for (const config::ids::OptoIds& o : {ids::kOpto1, ids::kOpto2})
        expected[o.from] = expected[o.to] = 100;
    EXPECT_EQ(p.payload, expected.encode());
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DefaultPayload,
                         ::testing::Values(FileCase{"KrtLed", 1}, FileCase{"Analog", 8}, FileCase{"Optorelais", 3},
                                           FileCase{"Analog1000mS", 7}, FileCase{"KrtLed1000mS", 11},
                                           FileCase{"Tq47", 9}, FileCase{"Tq47_1000mS", 10}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConfigModel, KrtLedDefaultsGiveTheKnownBytes)
{
    // A started type-1 model encodes exactly the stored default bytes.
    EXPECT_EQ(started(1).payload(typeOf(1)).payload, kKrtLedDefaults);
}

struct DelayCase {
    const char* name;
    int code;
    const char* control;
    // Text set on the delay control before the payload is built.
    const char* text;
    const char* reason;   ///< empty: sent, with `sent` as the byte
    // -1 means the byte is not checked, for a type that does not check this delay.
    int sent;
};

class Delays : public ::testing::TestWithParam<DelayCase> {};

TEST_P(Delays, AreCheckedBeforeSending)
{
    const DelayCase& c = GetParam();
    ConfigModel m = started(c.code);
    m.setText(c.control, c.text);
    const auto p = m.payload(typeOf(c.code));
    EXPECT_EQ(p.reason, c.reason);
    // The byte is checked only when sending succeeds and a byte is given, and any failure reason
    // must come with an empty payload.
    if (std::string(c.reason).empty() && c.sent >= 0) {
        ASSERT_FALSE(p.payload.empty());
        // Byte 33 holds edit_piezo_verz_ein and byte 17 holds the other delay controls used in
        // these cases.
        const std::size_t at = std::string(c.control) == "edit_piezo_verz_ein" ? 33 : 17;
        EXPECT_EQ(p.payload[at], c.sent);
    } else if (!std::string(c.reason).empty()) {
        EXPECT_TRUE(p.payload.empty());
    }
}

// Blanks around the text, including other Unicode spaces, are trimmed, and a leading plus is
// accepted. 255 is the top of the 0 to 255 range, while 300 and -1 fail it. Type 8 does not check
// this delay, so "abc" gives no reason there.
INSTANTIATE_TEST_SUITE_P(
    Texts, Delays,
    ::testing::Values(
        DelayCase{"Word", 1, "edit_piezo_verz_ein", "abc",
                  "„abc“ ist keine gültige ganze Zahl (Einschaltverzögerung Signalgeber). Es wurde nichts gesendet.", 0},
        DelayCase{"Empty", 11, "edit_relais_verz_aus", "",
                  "„“ ist keine gültige ganze Zahl (Ausschaltverzögerung Relais). Es wurde nichts gesendet.", 0},
        DelayCase{"TooLarge", 3, "edit_opto_verz_ein1", "300",
                  "Einschaltverzögerung Optokoppler 1: 300 liegt nicht zwischen 0 und 255 Sekunden. Es wurde nichts gesendet.", 0},
        DelayCase{"Negative", 3, "edit_opto_verz_aus2", "-1",
                  "Ausschaltverzögerung Optokoppler 2: -1 liegt nicht zwischen 0 und 255 Sekunden. Es wurde nichts gesendet.", 0},
        DelayCase{"BlanksAround", 1, "edit_piezo_verz_ein", " 7 ", "", 7},
        DelayCase{"NoBreakSpacesAround", 11, "edit_piezo_verz_ein", "\xC2\xA0" "12\xE2\x80\x83", "", 12},
        DelayCase{"PlusSign", 3, "edit_opto_verz_ein1", "+255", "", 255},
        DelayCase{"NotCheckedWithoutDelays", 8, "edit_piezo_verz_ein", "abc", "", -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConfigModel, NoRangeSelectedSendsNothing)
{
    ConfigModel m = started(9);
    // Messbereich=-1 leaves the range list without a selection, and building the payload then
    // stops with a reason and no bytes.
    load(m, 9, "[Device]\r\nMessbereich=-1\r\n");
    const auto p = m.payload(typeOf(9));
    EXPECT_TRUE(p.payload.empty());
    EXPECT_EQ(p.reason, "Kein Messbereich gewählt. Es wurde nichts gesendet.");
}
