// Configurations as events keep them, and the changes between two.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/Snapshot.h"
#include "config/ConfigModel.h"

using namespace archive;

namespace {
const config::DeviceTypeInfo& ledType() { return *config::deviceByCode(1); }

std::string valueOf(const std::vector<ItemValue>& snapshot, std::string_view control)
{
    const auto it = std::find_if(snapshot.begin(), snapshot.end(), [&](const ItemValue& v) { return v.control == control; });
    return it == snapshot.end() ? std::string("<none>") : it->value;
}
} // namespace

// The snapshot has exactly one entry per item of the device type, and each value appears as its
// field shows it.
TEST(ArchiveSnapshot, EveryItemOfTheTypeWithItsShownValue)
{
    config::ItemStore items = config::defaultItems();
    // 120.04 rounded to one decimal gives "120.0".
    items.value[config::ids::kRedFrom] = 120.04;    // shown at one decimal
    items.value[config::ids::kRange] = 3;
    items.text[config::ids::kRelayOn] = "  5 ";    // shown without outer blanks
    const auto snapshot = snapshotOf(ledType(), items);
    // The count must match itemsOfType, so no item of the type is left out and none of another
    // type is added.
    EXPECT_EQ(snapshot.size(), config::itemsOfType(ledType()).size());
    EXPECT_EQ(valueOf(snapshot, "FloatSpinEdit_r_min"), "120.0");
    EXPECT_EQ(valueOf(snapshot, "CB_Messbereich"), "3");
    EXPECT_EQ(valueOf(snapshot, "edit_relais_verz_ein"), "5");
    /* The opto-couplers are no part of this type. */
    EXPECT_EQ(valueOf(snapshot, "CB_opto_quelle_1"), "<none>");
}

TEST(ArchiveSnapshot, AValueJustBelowZeroIsShownAsZero)
{
    config::ItemStore items = config::defaultItems();
    items.value[config::ids::kRedFrom] = -0.04;   // the spin edit shows 0,0, not -0,0
    // -0.04 rounds to zero at one decimal, and the sign is dropped, giving "0.0".
    EXPECT_EQ(valueOf(snapshotOf(ledType(), items), "FloatSpinEdit_r_min"), "0.0");
}

// Changes follow the order of the after list, with added items showing an empty old value, and
// then removed items with an empty new value. A trailing blank counts as a change.
TEST(ArchiveSnapshot, ChangesNameEachDifferingItemWithBothValues)
{
    const std::vector<ItemValue> before{{"A", "1"}, {"B", "2.0"}, {"C", "x"}, {"Gone", "7"}};
    const std::vector<ItemValue> after{{"A", "1"}, {"B", "2.5"}, {"C", "x "}, {"New", "9"}};
    const std::vector<ItemChange> expected{{"B", "2.0", "2.5"}, {"C", "x", "x "}, {"New", "", "9"}, {"Gone", "7", ""}};
    EXPECT_EQ(changesBetween(before, after), expected);
    EXPECT_TRUE(changesBetween(after, after).empty());
    // Against an empty before list, every item in the after list is a change.
    EXPECT_EQ(changesBetween({}, after).size(), after.size());
}
