// Comparing configurations item by item, and taking chosen items over, for the seven device types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Compare.h"
#include "config/ConfigModel.h"
#include "support/CaseNames.h"

using config::CompareSide;
using config::ConfigModel;
using config::ItemId;
using config::itemId;

namespace {

// Program version passed to config::takeOver with the source items and the chosen items.
constexpr const char* kVersion = "0.0.0.5";

// Builds a model and runs start(code) on it before returning it, so window and source in each test
// begin from the same state for that device type.
ConfigModel started(int code)
{
    ConfigModel m;
    m.start(code);
    return m;
}

// One case per device type. The type is looked up through code. compareRows must return exactly
// rows rows for it. Only changed may be marked as differing. foreign is changed as well but
// belongs to another type, so it must produce no row.
struct TypeCase {
    const char* name;
    int code;
    std::size_t rows;         ///< items of the type
    const char* changed;      ///< an item of the type, changed in the second configuration
    double value;
    const char* foreign;      ///< an item of another type, changed too: no row
};

// Parameterised over the seven TypeCase values listed in the instantiation below.
class CompareEachType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(CompareEachType, HasOneRowPerItemOfTheTypeAndMarksWhatDiffers)
{
    const TypeCase& c = GetParam();
    // Both models start from the same code, so the two set calls below are the only differences
    // between them.
    const ConfigModel window = started(c.code);
    ConfigModel device = started(c.code);
    // findItem returns a pointer that is dereferenced here, so each name in the case table must be
    // a known item.
    device.set(*config::findItem(c.changed), c.value);
    device.set(*config::findItem(c.foreign), 1);

    // The third store is nullptr. Rows come from the device type, not from the stores, which is
    // why the foreign item's change yields no row.
    const auto rows = config::compareRows(*config::deviceByCode(c.code), {&window.items(), &device.items(), nullptr});
    ASSERT_EQ(rows.size(), c.rows);
    std::vector<std::string> differing;
    for (const auto& row : rows) {
        EXPECT_NE(config::itemName(row.item), c.foreign);
        // The first two values exist because both stores were given, and the third is empty
        // because its store is nullptr.
        EXPECT_TRUE(row.values[0] && row.values[1]);
        EXPECT_FALSE(row.values[2]);
        if (row.differs)
            differing.emplace_back(config::itemName(row.item));
    }
    // Exactly one name may differ, the changed item. A second differing row, or none at all, fails
    // the test.
    EXPECT_EQ(differing, std::vector<std::string>{c.changed});
}

// The lambda names each instance after TypeCase::name. For example, KrtLed (code 1) must give 26
// rows, with FloatSpinEdit_relais_max set to 90 as the only differing row, while RB_ST_PTC set to
// 1 adds no row.
INSTANTIATE_TEST_SUITE_P(
    Types, CompareEachType,
    ::testing::Values(TypeCase{"KrtLed", 1, 26, "FloatSpinEdit_relais_max", 90, "RB_ST_PTC"},
                      TypeCase{"Krt2xAnalog", 8, 15, "CB_Analog2Out", 1, "cbPiezoAktiv"},
                      TypeCase{"Krt2xOptorelais", 3, 23, "FloatSpinEdit_opto_min_2", 10, "CB_Analog1Out"},
                      TypeCase{"Krt2xAnalog1000mS", 7, 12, "SE_TK_LIN_1S", 2.5, "SE_TK_LIN"},
                      TypeCase{"KrtLed1000mS", 11, 23, "cb_piezo_alarm", 1, "RB_ZK_01"},
                      TypeCase{"Tq47", 9, 13, "CB_Messbereich", 3, "CB_Opto1_Invert"},
                      TypeCase{"Tq47_1000mS", 10, 10, "RB_ST_NTC", 0, "FloatSpinEdit_r_min"}),
    [](const auto& p) { return std::string(p.param.name); });

// Numbers are compared as they are shown, with one decimal: 40 and 40.04 both show as 40,0 and are
// equal, while 40.06 shows as 40,1 and differs.
TEST(CompareRows, NumbersCompareAsShownWithTheirDecimals)
{
    const ItemId red = itemId("FloatSpinEdit_r_max");
    config::ItemStore a, b, c;
    a.value[red] = 40;
    b.value[red] = 40.04;   // shown 40,0
    c.value[red] = 40.06;   // shown 40,1
    const auto& type = *config::deviceByCode(1);
    // Passes x as the first store and y as the third, leaving the middle store empty, and returns
    // the row of the red threshold or a default-constructed row if there is none.
    const auto rowOf = [&](const config::ItemStore* x, const config::ItemStore* y) {
        for (const auto& row : config::compareRows(type, {x, nullptr, y}))
            if (row.item == red)
                return row;
        return config::CompareRow{};
    };
    EXPECT_FALSE(rowOf(&a, &b).differs);
    EXPECT_TRUE(rowOf(&a, &c).differs);
    // The row reports the shown number 40.1, not the stored 40.06.
    EXPECT_DOUBLE_EQ(rowOf(&a, &c).values[2]->number, 40.1);
    /* One configuration alone differs from nothing. */
    EXPECT_FALSE(rowOf(&c, nullptr).differs);
}

// A delay is compared as text after its outer blanks are removed: "5" and " 5 " are equal, but
// "05" differs from "5" because the text is not read as a number.
TEST(CompareRows, DelaysCompareAsTheirTextsWithoutOuterBlanks)
{
    const ItemId on = itemId("edit_opto_verz_ein1");
    config::ItemStore a, b, c;
    a.text[on] = "5";
    b.text[on] = " 5 ";
    c.text[on] = "05";
    const auto& type = *config::deviceByCode(3);
    // Every row must be equal, not just the delay's row, since both stores hold nothing but this
    // one text.
    for (const auto& row : config::compareRows(type, {&a, &b, nullptr}))
        EXPECT_FALSE(row.differs) << config::itemName(row.item);
    bool differs = false;
    // The flag is set only by the delay's own row, so a difference reported for some other item
    // cannot make this test pass.
    for (const auto& row : config::compareRows(type, {&a, &c, nullptr}))
        differs = differs || (row.item == on && row.differs);
    EXPECT_TRUE(differs);
}

/* Takes the chosen items of `source` over into `window` as the compare window does. */
void takeOver(ConfigModel& window, const ConfigModel& source, int code, std::vector<ItemId> chosen)
{
    const auto& type = *config::deviceByCode(code);
    // A non-empty reason means takeOver refused. The values it returns are then applied to the
    // window through applyFile, the same path a loaded file takes.
    const auto t = config::takeOver(type, source.items(), chosen, kVersion);
    ASSERT_TRUE(t.reason.empty()) << t.reason;
    window.applyFile(type, t.values);
}

// Only the red threshold is chosen. So the green threshold keeps the window's own 50, the relay
// on-delay keeps "0", and the first colour stays what a fresh model has, even though the file
// changed all three.
TEST(TakeOver, OneRowChangesThatItemAlone)
{
    ConfigModel window = started(1);
    ConfigModel file = started(1);
    file.set(itemId("FloatSpinEdit_r_max"), 77.5);
    file.set(itemId("FloatSpinEdit_gr_max"), 33);
    file.setText(itemId("edit_relais_verz_ein"), "12");
    takeOver(window, file, 1, {itemId("FloatSpinEdit_r_max")});
    EXPECT_EQ(window.value(itemId("FloatSpinEdit_r_max")), 77.5);
    EXPECT_EQ(window.value(itemId("FloatSpinEdit_gr_max")), 50);
    EXPECT_EQ(window.text(itemId("edit_relais_verz_ein")), "0");
    EXPECT_EQ(window.colours().led1, ConfigModel().colours().led1);
}

// CB_Messbereich indices 6 and 13 stand for the ranges named in the comments below. The threshold
// is only valid under the wider range 6.
TEST(TakeOver, FollowsTheRulesOfALoadedFile)
{
    const ItemId range = itemId("CB_Messbereich"), redTo = itemId("FloatSpinEdit_r_max");
    ConfigModel file = started(1);
    file.edit(range, 6);   // 2.000µS
    file.set(redTo, 1000);
    // This confirms the source itself holds 1000 under range 6, so the later drop to 10 comes from
    // the window's range alone.
    ASSERT_EQ(file.value(redTo), 1000);

    /* A threshold above the window's range is pulled down to its end, as loading it would. */
    ConfigModel window = started(1);
    window.edit(range, 13);   // 10µS
    takeOver(window, file, 1, {redTo});
    // The range is not chosen, so the window keeps 13 and the threshold of 1000 is pulled down to
    // that range's end, 10.
    EXPECT_EQ(window.value(redTo), 10);
    EXPECT_EQ(window.value(range), 13);

    /* The range taken over with its thresholds applies before them. */
    ConfigModel wide = started(1);
    wide.edit(range, 13);
    // With the range chosen as well, range 6 is applied before the threshold, so 1000 fits and is
    // kept.
    takeOver(wide, file, 1, {redTo, range});
    EXPECT_EQ(wide.value(range), 6);
    EXPECT_EQ(wide.value(redTo), 1000);
}

// RB_ZK_1 and RB_ZK_001 are buttons of one group. The window starts on RB_ZK_1 and the device has
// RB_ZK_001 set.
TEST(TakeOver, AButtonBringsItsGroupsChoice)
{
    ConfigModel window = started(8);
    ConfigModel device = started(8);
    device.set(itemId("RB_ZK_001"), 1);
    ASSERT_EQ(window.value(itemId("RB_ZK_1")), 1);
    /* The row of the button the source leaves unchecked still takes the source's choice. */
    takeOver(window, device, 8, {itemId("RB_ZK_1")});
    // Taking over the row of RB_ZK_1 alone brings the whole group's choice across: RB_ZK_1 is
    // cleared and RB_ZK_001 becomes set in the window.
    EXPECT_EQ(window.value(itemId("RB_ZK_1")), 0);
    EXPECT_EQ(window.value(itemId("RB_ZK_001")), 1);
}

// The unreadable relay delay is not among the chosen items, yet it still makes takeOver refuse. No
// values are returned, and the reason names the key VerzEin.
TEST(TakeOver, ADelayThatCannotBeSavedTakesNothingOver)
{
    ConfigModel file = started(1);
    file.setText(itemId("edit_relais_verz_ein"), "zwölf");
    const auto t = config::takeOver(*config::deviceByCode(1), file.items(), std::vector<ItemId>{itemId("FloatSpinEdit_r_max")}, kVersion);
    EXPECT_TRUE(t.values.empty());
    EXPECT_NE(t.reason.find("VerzEin"), std::string::npos) << t.reason;
}

} // namespace
