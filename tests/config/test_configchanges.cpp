// What differs between two configurations: changed items, what a range change did, the sections a
// file lacks for a device type, and the items away from a type's defaults.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/ConfigChanges.h"
#include "config/ConfigFile.h"

using config::ConfigModel;
using config::FileSection;
using config::ItemId;
using config::itemId;
namespace ids = config::ids;

namespace {

// Version text handed to saveConfigFile by savedFile below.
constexpr const char* kVersion = "0.0.0.5";

// Returns a model after start(code). typeDefaults is compared with exactly this state in
// NonDefaultItems.
ConfigModel started(int code)
{
    ConfigModel m;
    m.start(code);
    return m;
}

/* ---- changed items and the same configuration ---- */

struct ChangeCase {
    const char* name;
    // Applied to a copy of the started model, so the change is the only difference between before
    // and after.
    std::function<void(ConfigModel&)> change;
    // Expected result of changedItems, compared including its order.
    std::vector<ItemId> changed;
    // Expected result of sameConfiguration, which is checked in both directions.
    bool same;
};

TEST(ConfigChanges, ChangedItemsAndSameConfiguration)
{
    // The expected lists follow an order fixed by changedItems, not by the order of edits: the
    // radio group edits NTC first, yet PTC is listed first. Setting the 100Hz button also lists
    // the 1kHz button of its group. A colour alone changes no listed item but makes the
    // configurations differ, while a calibration value affects neither result.
    const ChangeCase cases[] = {
        {"nothing", [](ConfigModel&) {}, {}, true},
        {"a threshold", [](ConfigModel& m) { m.set(ids::kRedTo, 80); }, {ids::kRedTo}, false},
        {"a delay text", [](ConfigModel& m) { m.setText(ids::kPiezoOn, "9"); }, {ids::kPiezoOn}, false},
        {"a radio group", [](ConfigModel& m) { m.edit(ids::kNtc, 0); m.edit(ids::kPtc, 1); }, {ids::kPtc, ids::kNtc}, false},
        {"the 100Hz button without a row, its group's other button unchecked", [](ConfigModel& m) { m.set(ids::kOpto1.at100Hz, 1); },
         {ids::kOpto1.at1kHz, ids::kOpto1.at100Hz}, false},
        {"a colour only", [](ConfigModel& m) { m.colours().led1 = 7; }, {}, false},
        {"a calibration value only", [](ConfigModel& m) { m.set(ids::kCalibrationZk, 3.5); }, {}, true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigModel before = started(1);
        // A copy, so after differs from before only by what the case changes.
        ConfigModel after = before;
        c.change(after);
        EXPECT_EQ(config::changedItems(before.items(), after.items()), c.changed);
        EXPECT_EQ(config::sameConfiguration(before.items(), after.items()), c.same);
        // Swapping the arguments must give the same answer.
        EXPECT_EQ(config::sameConfiguration(after.items(), before.items()), c.same);
    }
}

TEST(ConfigChanges, SheetsOfItems)
{
    // sheetsOfItem gives the sheet bit of an item, and 0 for an item on no sheet, such as the
    // cable calibration value.
    EXPECT_EQ(config::sheetsOfItem(ids::kRedFrom), config::sheet::kLed);
    EXPECT_EQ(config::sheetsOfItem(ids::kRange), config::sheet::kConfig);
    EXPECT_EQ(config::sheetsOfItem(ids::kRange1S), config::sheet::kConfig1S);
    EXPECT_EQ(config::sheetsOfItem(ids::kOpto2.at100Hz), config::sheet::kOpto2);
    EXPECT_EQ(config::sheetsOfItem(ids::kAnalog2Out), config::sheet::kAnalog2);
    EXPECT_EQ(config::sheetsOfItem(ids::kCalibrationCable), 0U);
}

/* ---- a range change ---- */

struct RangeCase {
    const char* name;
    int code;
    // Optional setup run on the started model before it is copied, such as moving the relay to
    // temperature.
    std::function<void(ConfigModel&)> prepare;
    // kRange for the standard types and kRange1S for the 1000mS type, each with its own index
    // list.
    ItemId rangeItem;
    int newRange;
    std::string fromUnit, toUnit;
    // Items whose unit changes with the range, in the order rangeChangeEffects lists them.
    std::vector<ItemId> unitChanged;
    // Each entry gives an item with its number before and after clamping.
    std::vector<config::ClampedItem> clamped;
};

TEST(ConfigChanges, RangeChangeEffects)
{
    const std::vector<ItemId> krtLedPoints{ids::kRedFrom,   ids::kRedTo,     ids::kGreenFrom, ids::kGreenTo,
                                           ids::kPiezoFrom, ids::kPiezoTo,   ids::kRelayFrom, ids::kRelayTo};
    // Clamping compares the stored number with the new range's end, without converting units. From
    // 100µS to 20µS, the red start of 20 stays while redTo 100 and greenTo 50 become 20. From
    // 100µS to 10mS, that same 20 is above 10 and is clamped to 10. When the relay follows
    // temperature, its two points drop out of unitChanged.
    const RangeCase cases[] = {
        {"KRT-LED 100µS to 100mS: every point a thousandfold, none clamped", 1, {}, ids::kRange, 1, "µS", "mS",
         krtLedPoints, {}},
        {"KRT-LED 100µS to 20µS: same unit, the points above 20 clamped", 1, {}, ids::kRange, 12, "µS", "µS", {},
         {{ids::kRedTo, 100, 20}, {ids::kGreenTo, 50, 20}, {ids::kPiezoFrom, 95, 20}, {ids::kPiezoTo, 100, 20},
          {ids::kRelayTo, 100, 20}}},
        {"KRT-LED 100µS to 10mS: unit changed and clamped", 1, {}, ids::kRange, 4, "µS", "mS", krtLedPoints,
         {{ids::kRedFrom, 20, 10}, {ids::kRedTo, 100, 10}, {ids::kGreenTo, 50, 10}, {ids::kPiezoFrom, 95, 10},
          {ids::kPiezoTo, 100, 10}, {ids::kRelayFrom, 20, 10}, {ids::kRelayTo, 100, 10}}},
        {"relay on temperature keeps its degrees", 1, [](ConfigModel& m) { m.edit(ids::kRelaySource, 1); },
         ids::kRange, 1, "µS", "mS",
         {ids::kRedFrom, ids::kRedTo, ids::kGreenFrom, ids::kGreenTo, ids::kPiezoFrom, ids::kPiezoTo}, {}},
        {"TQ47 shows no switching points", 9, {}, ids::kRange, 1, "µS", "mS", {}, {}},
        {"KRT-LED 1000mS: 100mS to 1000mS, same unit, nothing clamped", 11, {}, ids::kRange1S, 0, "mS", "mS", {}, {}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigModel before = started(c.code);
        if (c.prepare)
            c.prepare(before);
        ConfigModel after = before;
        // Only the range changes between the two models.
        after.edit(c.rangeItem, c.newRange);
        // Works from the two whole models, not from their item stores.
        const config::RangeEffects e = config::rangeChangeEffects(before, after);
        EXPECT_EQ(e.fromUnit, c.fromUnit);
        EXPECT_EQ(e.toUnit, c.toUnit);
        EXPECT_EQ(e.unitChanged, c.unitChanged);
        // Stops when the counts differ, so the indexed loop never reads past either list.
        ASSERT_EQ(e.clamped.size(), c.clamped.size());
        for (std::size_t i = 0; i < c.clamped.size(); ++i) {
            EXPECT_EQ(e.clamped[i].item, c.clamped[i].item) << i;
            EXPECT_EQ(e.clamped[i].before, c.clamped[i].before) << i;
            EXPECT_EQ(e.clamped[i].after, c.clamped[i].after) << i;
        }
        // empty() holds exactly when neither list has an entry.
        EXPECT_EQ(e.empty(), c.unitChanged.empty() && c.clamped.empty());
    }
}

/* ---- the sections a file lacks ---- */

std::string savedFile(int code)
{
    // Saves the started items of the type as a new file (no existing bytes). A failed save is
    // reported but its bytes are still returned.
    const auto result = config::saveConfigFile(*config::deviceByCode(code), started(code).items(), "", kVersion);
    EXPECT_TRUE(result.ok());
    return result.bytes;
}

struct MissingCase {
    const char* name;
    int fileCode;   ///< 0: an empty file
    // The device type the bytes are checked against.
    int loadCode;
    // Expected sections in the order missingSections returns them.
    std::vector<FileSection> missing;
};

TEST(ConfigChanges, MissingSections)
{
    using S = FileSection;
    // The Optorelais type reads Temp but never writes it, yet its own file reports nothing
    // missing. An empty file lists only the type's own sections, such as Led, Analog1 and Analog2
    // for KRT-2x Analog, and not Device.
    const MissingCase cases[] = {
        {"KRT-LED file for TQ47", 1, 9, {S::Temp, S::Analog2}},
        {"KRT-2x Analog file for TQ47", 8, 9, {S::Temp}},
        {"TQ47 file for KRT-LED", 9, 1, {S::Led, S::Relay, S::Piezo}},
        {"KRT-LED file for KRT-2x Optorelais", 1, 3, {S::Opto1, S::Opto2}},
        {"own file of KRT-LED", 1, 1, {}},
        {"own file of KRT-2x Optorelais (Temp read, never written)", 3, 3, {}},
        {"own file of TQ47-1000mS", 10, 10, {}},
        {"empty file for KRT-2x Analog", 0, 8, {S::Led, S::Analog1, S::Analog2}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.fileCode ? savedFile(c.fileCode) : std::string();
        EXPECT_EQ(config::missingSections(*config::deviceByCode(c.loadCode), bytes), c.missing);
    }
}

TEST(ConfigChanges, ASectionHeadWithoutKeysIsMissing)
{
    const config::DeviceTypeInfo& tq47 = *config::deviceByCode(9);
    // A [Temp] head followed only by a comment line has no keys, so Temp still counts as missing.
    const std::string headOnly = savedFile(1) + "\r\n[Temp]\r\n; nur ein Kommentar\r\n";
    EXPECT_EQ(config::missingSections(tq47, headOnly), (std::vector<FileSection>{FileSection::Temp, FileSection::Analog2}));
    // One key is enough for ANALOG2 to count as present, leaving only Temp missing.
    const std::string oneKey = savedFile(1) + "\r\n[ANALOG2]\r\nScale=1\r\n";
    EXPECT_EQ(config::missingSections(tq47, oneKey), (std::vector<FileSection>{FileSection::Temp}));
}

/* ---- non-default items ---- */

TEST(ConfigChanges, NonDefaultItems)
{
    // The same checks run for every entry of kDeviceTypes.
    for (const auto& type : config::kDeviceTypes) {
        SCOPED_TRACE(std::string(type.listText));
        const ConfigModel defaults = config::typeDefaults(type.code);
        ConfigModel m = started(type.code);
        // A freshly started model matches typeDefaults exactly for each type.
        EXPECT_TRUE(config::nonDefaultItems(m, defaults).empty());
        m.set(ids::kAnalog2Out, 1);
        m.setText(ids::kRelayOn, "12");
        // The same two items are expected for every type, including types without a relay or a
        // second analog output. They come back in this order even though Analog2Out was set first.
        EXPECT_EQ(config::nonDefaultItems(m, defaults), (std::vector<ItemId>{ids::kRelayOn, ids::kAnalog2Out}));
        m.set(ids::kAnalog2Out, 0);
        m.setText(ids::kRelayOn, "0");
        // Setting 0 and "0" again removes both items, so those are their default values for every
        // type.
        EXPECT_TRUE(config::nonDefaultItems(m, defaults).empty());
    }
}

} // namespace
