#pragma once
/// A configuration as an event keeps it: each item of the device type, in table order, with its value
/// as the configuration window shows it; and what changed between two of them.
#include <span>
#include <string>
#include <vector>

#include "archive/Event.h"
#include "config/Compare.h"
#include "config/Items.h"

namespace archive {

/// The text of an item's shown value: a number with the item's decimals and a full stop ("120.0"),
/// a list index, 1/0 for checked, or a delay's text.
std::string shownText(config::ItemId id, const config::ShownValue& value, const config::ItemTable& table = config::kProgramItems);

/// Every item of the device type with its shown value.
std::vector<ItemValue> snapshotOf(const config::DeviceTypeInfo& type, const config::ItemStore& items,
                                  const config::ItemTable& table = config::kProgramItems);

/// The items whose value differs, in the order of `after` (then those only `before` has); an item one
/// side lacks has an empty value there.
std::vector<ItemChange> changesBetween(std::span<const ItemValue> before, std::span<const ItemValue> after);

} // namespace archive
