#pragma once
/// Comparing configurations: the window's, the one last read from the device, and a file's, item by
/// item for one device type, as the configuration window shows them; and taking chosen items of one
/// of them over through the rules of a loaded file.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigFile.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"

namespace config {

/// The items a device type's configuration holds, in table order: those in its configuration file
/// (the Device keys of its settings sheet and the sections it writes) and, for the standard settings
/// sheet, the cell-constant buttons. The calibration values are no part of a configuration.
std::vector<ItemId> itemsOfType(const DeviceTypeInfo& type, const ItemTable& table = kProgramItems);

/// An item's value as its control shows it: a number at the item's decimals, a list index, 1/0 for
/// checked, or a delay's text without outer blanks.
struct ShownValue {
    double number = 0;
    std::string text;   ///< delays only

    friend bool operator==(const ShownValue&, const ShownValue&) = default;
};

/// The value of an item of `items` as shown (a number rounded to the item's decimals, so 40.0 and
/// 40 are the same).
ShownValue shownValue(ItemId id, const ItemStore& items, const ItemTable& table = kProgramItems);

/// The configurations compared, by column.
enum class CompareSide : std::uint8_t { Window, Device, File };
inline constexpr std::size_t kCompareSides = 3;

/// One row: an item and its shown value in each configuration at hand.
struct CompareRow {
    ItemId item = 0;
    std::array<std::optional<ShownValue>, kCompareSides> values;
    /// Whether the configurations at hand (two or more) show different values.
    bool differs = false;
};

/// One row per item of the device type (itemsOfType); a missing configuration (nullptr) has no values.
std::vector<CompareRow> compareRows(const DeviceTypeInfo& type,
                                    const std::array<const ItemStore*, kCompareSides>& sides,
                                    const ItemTable& table = kProgramItems);

/// What taking items over hands to the window: the values to apply, or why there are none.
struct TakeOver {
    std::vector<FileValue> values;   ///< in the order a loaded file applies them
    std::string reason;              ///< set when `source` cannot be put into a file
};

/// The values of the chosen items of `source`, as loading `source` saved as a file would set them, in
/// that order, so that they pass the same rules (range before thresholds, radio groups, lists). A
/// chosen button of a radio group brings its group's value along: taking over "TK-Lin" takes the
/// source's compensation choice, whichever button it checks.
TakeOver takeOver(const DeviceTypeInfo& type, const ItemStore& source, std::span<const ItemId> chosen,
                  std::string_view programVersion, const ItemTable& table = kProgramItems);

} // namespace config
