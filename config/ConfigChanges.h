#pragma once
/// What differs between two configurations, on plain values: the items whose value or text differ,
/// what a change of measuring range did to the switching points (unit changed, value clamped), which
/// sections of a device type a configuration file lacks (and which type a file's sections are), and
/// which items differ from a device type's defaults. Each walks the item table; nothing here names an item by hand.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"

namespace config {

/// Whether an item belongs to the configuration (sent, saved, undone). The calibration values of the
/// fine-tuning windows do not: they are read from and sent to the device on their own.
bool isConfigurationItem(ItemId id, const ItemTable& table = kProgramItems) noexcept;

/// The configuration items whose value or text differ between two stores, in id order.
std::vector<ItemId> changedItems(const ItemStore& a, const ItemStore& b, const ItemTable& table = kProgramItems);

/// Whether two stores hold the same configuration: the same configuration items and panel colours.
bool sameConfiguration(const ItemStore& a, const ItemStore& b, const ItemTable& table = kProgramItems);

/// The sheet:: bits an item is shown on, by its file section (the settings items on both settings
/// sheets); 0 for an item without section.
unsigned sheetsOfItem(ItemId id, const ItemTable& table = kProgramItems) noexcept;

/// A switching point whose value a range change pulled down to the new range's end.
struct ClampedItem {
    ItemId item = 0;
    double before = 0;
    double after = 0;
};

/// What a change of measuring range did to the switching points on the shown sheets: the numbers are
/// kept, so those still in the range's unit now mean something else when the unit changed (µS → mS);
/// those above the new range's end were clamped.
struct RangeEffects {
    std::string fromUnit;                 ///< the range unit before ("µS")
    std::string toUnit;                   ///< and after ("mS"); equal when the unit stayed
    std::vector<ItemId> unitChanged;      ///< switching points now in toUnit instead of fromUnit
    std::vector<ClampedItem> clamped;     ///< switching points whose value changed

    bool empty() const noexcept { return unitChanged.empty() && clamped.empty(); }
};

/// Compares the model before and after a range change.
RangeEffects rangeChangeEffects(const ConfigModel& before, const ConfigModel& after);

/// The sections a device type writes after Device that a configuration file's bytes do not contain
/// (no key in them): loading leaves their items at the values a missing key gives.
std::vector<FileSection> missingSections(const DeviceTypeInfo& type, std::string_view fileBytes);

/// The device type whose files look like these bytes: the one whose saved sections after Device are
/// exactly the file's, with the Device section's form (Zellenkonstante written by the standard form,
/// not by the 1S form). Nothing when no type or more than one fits, or the bytes are no configuration
/// file that may be read.
const DeviceTypeInfo* deviceTypeOfFile(std::string_view fileBytes);

/// The items of a fresh configuration window for a device type ("Start" without anything read or loaded).
ConfigModel typeDefaults(int deviceCode);

/// The configuration items whose value or text differ from the defaults (typeDefaults of the type).
std::vector<ItemId> nonDefaultItems(const ConfigModel& model, const ConfigModel& defaults);

} // namespace config
