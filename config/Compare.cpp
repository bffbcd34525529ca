/*
 * Lists the items a device type holds, turns each into the value its control would show, and
 * builds comparison rows over up to three item stores. itemsOfType filters the item table through
 * belongsTo. compareRows calls shownValue for each store that is present, so rounding and
 * blank-trimming decide what counts as equal. takeOver saves the source with saveConfigFile, loads
 * the bytes back with loadConfigFile, and keeps only the chosen values and their radio groups. The
 * values therefore come out in the order and under the rules of a real file load.
 */
#include "config/Compare.h"

#include <algorithm>

#include "config/ConfigModel.h"

namespace config {

namespace {
// True when any section the type saves has exactly this name.
bool writesSection(const DeviceTypeInfo& type, std::string_view section)
{
    const auto saved = savedSections(type);
    return std::any_of(saved.begin(), saved.end(), [&](FileSection s) { return sectionName(s) == section; });
}

// There are three cases. An item outside the file belongs only to standard-header types, and only
// if it is in the cell-constant group. A Device key belongs when its oneS form matches the type's
// header form. Any other item belongs when the type saves its section.
bool belongsTo(const DeviceTypeInfo& type, ItemId id, const ConfigItem& row)
{
    if (!row.file.inFile())
        return type.header == HeaderForm::Standard
               && std::find(kCellConstantGroup.begin(), kCellConstantGroup.end(), id) != kCellConstantGroup.end();
    if (row.file.section == file::kDevice)
        return row.file.oneSForm == (type.header == HeaderForm::OneS);
    return writesSection(type, row.file.section);
}

// Strips spaces and tabs at both ends, so " 5\t" gives "5"; an all-blank or empty string gives an
// empty string.
std::string trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

/* The radio group an id belongs to, or nothing. */
const std::array<ItemId, 3>* groupOf(ItemId id)
{
    // Returns the first group listing the id.
    for (const auto& group : kRadioGroups)
        if (std::find(group.begin(), group.end(), id) != group.end())
            return &group;
    return nullptr;
}

// Choosing one button of a radio group counts for every other button in that group. Unused slots
// holding kNoItem are skipped, so they never match a chosen kNoItem.
bool chosenOrGroupChosen(ItemId id, std::span<const ItemId> chosen)
{
    const auto isChosen = [&](ItemId i) { return std::find(chosen.begin(), chosen.end(), i) != chosen.end(); };
    if (isChosen(id))
        return true;
    const auto* group = groupOf(id);
    return group && std::any_of(group->begin(), group->end(), [&](ItemId i) { return i != kNoItem && isChosen(i); });
}
} // namespace

// Ids without a table row are skipped; the rest keep table order.
std::vector<ItemId> itemsOfType(const DeviceTypeInfo& type, const ItemTable& table)
{
    std::vector<ItemId> ids;
    for (ItemId id = 0; id < table.count(); ++id)
        if (const ConfigItem* row = table.row(id); row && belongsTo(type, id, *row))
            ids.push_back(id);
    return ids;
}

// An id with no row yields its raw value and empty text. A delay compares by trimmed text alone,
// with the number fixed at 0.
ShownValue shownValue(ItemId id, const ItemStore& items, const ItemTable& table)
{
    const ConfigItem* row = table.row(id);
    if (!row)
        return {items.value[id], {}};
    if (row->kind == ItemKind::Delay)
        return {0, trimmed(items.text[id])};
    const double v = items.value[id];
    /* A spin edit shows its value at its decimals: 40 and 40,0 are the same; -0,0 is 0,0. */
    const double shown = roundToDecimals(v, row->decimals);
    return {shown == 0 ? 0.0 : shown, {}};
}

// differs is set when any present side differs from the first present side. With one side present,
// differs stays false. Example: Window 40.0, Device 40 at 0 decimals, File absent gives two equal
// values and no difference.
std::vector<CompareRow> compareRows(const DeviceTypeInfo& type, const std::array<const ItemStore*, kCompareSides>& sides,
                                    const ItemTable& table)
{
    std::vector<CompareRow> rows;
    for (ItemId id : itemsOfType(type, table)) {
        CompareRow row{id, {}, false};
        const ShownValue* first = nullptr;
        for (std::size_t s = 0; s < kCompareSides; ++s) {
            if (!sides[s])
                continue;
            row.values[s] = shownValue(id, *sides[s], table);
            if (!first)
                first = &*row.values[s];
            else if (*first != *row.values[s])
                row.differs = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TakeOver takeOver(const DeviceTypeInfo& type, const ItemStore& source, std::span<const ItemId> chosen,
                  std::string_view programVersion, const ItemTable& table)
{
    // A source that cannot be saved yields no values. The reason is "section/key: text" for a
    // keyed error, otherwise the value error, otherwise the foreign-file text.
    const SaveResult saved = saveConfigFile(type, source, {}, programVersion, table);
    if (!saved.ok()) {
        if (saved.error)
            return {{}, std::string(saved.error->section) + "/" + std::string(saved.error->key) + ": " + saved.error->text};
        return {{}, saved.valueError.empty() ? germanText(saved.foreignFile) : saved.valueError};
    }
    const LoadResult loaded = loadConfigFile(type, saved.bytes, programVersion, table);
    TakeOver out;
    if (!loaded.items)
        return {{}, germanText(loaded.refusal)};
    // Colour values are dropped, so panel colours are never taken over.
    for (const FileValue& v : *loaded.items)
        if (!v.colour && chosenOrGroupChosen(v.item, chosen))
            out.values.push_back(v);
    return out;
}

} // namespace config
