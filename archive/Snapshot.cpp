// Configurations as events keep them, and their differences.
#include "archive/Snapshot.h"

#include <charconv>
#include <unordered_map>

#include "config/ConfigModel.h"

namespace archive {

std::string shownText(config::ItemId id, const config::ShownValue& value, const config::ItemTable& table)
{
    const config::ConfigItem* row = table.row(id);
    // Delay items keep their text unchanged. Every other item is formatted as a fixed-point
    // number.
    if (row && row->kind == config::ItemKind::Delay)
        return value.text;
    // An id the table lacks is formatted with 0 decimals. For example, 120 with 1 decimal gives
    // "120.0".
    const int decimals = row ? row->decimals : 0;
    /* to_chars, not printf: the program's locale must not turn the full stop into a comma. */
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.number, std::chars_format::fixed, decimals);
    // If to_chars fails, the result is an empty string.
    if (ec != std::errc())
        return {};
    return std::string(buffer, end);
}

std::vector<ItemValue> snapshotOf(const config::DeviceTypeInfo& type, const config::ItemStore& items,
                                  const config::ItemTable& table)
{
    std::vector<ItemValue> out;
    for (const config::ItemId id : config::itemsOfType(type, table))
        out.push_back({std::string(config::itemName(id)), shownText(id, config::shownValue(id, items, table), table)});
    return out;
}

std::vector<ItemChange> changesBetween(std::span<const ItemValue> before, std::span<const ItemValue> after)
{
    // The keys and values view into `before`, which outlives the map inside this call. emplace
    // keeps the first value of a duplicated control.
    std::unordered_map<std::string_view, std::string_view> old;
    old.reserve(before.size());
    for (const ItemValue& v : before)
        old.emplace(v.control, v.value);
    std::vector<ItemChange> out;
    for (const ItemValue& v : after) {
        const auto it = old.find(v.control);
        if (it == old.end()) {
            out.push_back({v.control, {}, v.value});
            continue;
        }
        if (it->second != v.value)
            out.push_back({v.control, std::string(it->second), v.value});
        // Erasing matched controls leaves only those `after` lacks. For example, before {a=1, b=2}
        // and after {a=1, c=3} give (c, "", 3), then (b, 2, "").
        old.erase(it);
    }
    for (const ItemValue& v : before)
        if (old.contains(v.control))
            out.push_back({v.control, v.value, {}});
    return out;
}

} // namespace archive
