/*
 * Finds which configuration items differ between two item stores, and maps each item to the sheets
 * that show it. changedItems walks every id of the larger store and keeps configuration items that
 * differ. sameConfiguration also requires equal panel colours. rangeChangeEffects reports
 * thresholds whose unit or value changed between two models. missingSections and deviceTypeOfFile
 * parse file bytes as INI to find absent sections or the one type whose sections match.
 * typeDefaults and nonDefaultItems compare a model against a freshly started one of the same
 * device code.
 */
#include "config/ConfigChanges.h"

#include <algorithm>
#include <array>
#include <utility>

#include "config/IniFile.h"

namespace config {

namespace {
/// The sheets the items of a file section are shown on.
constexpr std::array<std::pair<std::string_view, unsigned>, 9> kSectionSheets{{
    {file::kDevice, sheet::kConfig},
    {file::kTemp, sheet::kTemperature},
    {file::kLed, sheet::kLed},
    {file::kRelay, sheet::kRelay},
    {file::kPiezo, sheet::kPiezo},
    {file::kOpto1, sheet::kOpto1},
    {file::kOpto2, sheet::kOpto2},
    {file::kAnalog1, sheet::kAnalog1},
    {file::kAnalog2, sheet::kAnalog2},
}};

// An id beyond one store's size differs only if the other store holds it; an id beyond both sizes
// counts as equal.
bool differs(const ItemStore& a, const ItemStore& b, ItemId id)
{
    const bool inA = id < a.value.size(), inB = id < b.value.size();
    if (!inA || !inB)
        return inA != inB;
    return a.value[id] != b.value[id] || a.text[id] != b.text[id];
}

// Only panels listed in kColourPanels are compared, each through its member pointer.
bool sameColours(const PanelColours& a, const PanelColours& b)
{
    return std::all_of(kColourPanels.begin(), kColourPanels.end(),
                       [&](const ColourPanel& p) { return a.*(p.colour) == b.*(p.colour); });
}

bool isThreshold(ItemId id, const ItemTable& table)
{
    const ConfigItem* row = table.row(id);
    return row && row->kind == ItemKind::Threshold;
}
} // namespace

// Ids past the table are excluded. Within the table, an id without a row still counts, and only
// calibration rows are left out.
bool isConfigurationItem(ItemId id, const ItemTable& table) noexcept
{
    const ConfigItem* row = table.row(id);
    return id < table.count() && (!row || row->kind != ItemKind::Calibration);
}

// Walking to the larger size reports ids that only one store holds.
std::vector<ItemId> changedItems(const ItemStore& a, const ItemStore& b, const ItemTable& table)
{
    std::vector<ItemId> out;
    const std::size_t count = std::max(a.value.size(), b.value.size());
    for (ItemId id = 0; id < count; ++id)
        if (isConfigurationItem(id, table) && differs(a, b, id))
            out.push_back(id);
    return out;
}

bool sameConfiguration(const ItemStore& a, const ItemStore& b, const ItemTable& table)
{
    return sameColours(a.colours, b.colours) && changedItems(a, b, table).empty();
}

// Returns a sheet bit mask, or 0 when there is no row or the row's section is not in
// kSectionSheets.
unsigned sheetsOfItem(ItemId id, const ItemTable& table) noexcept
{
    /* The opto-couplers' "100Hz" buttons have no row: they sit beside their "1kHz" button. */
    if (id == ids::kOpto1.at100Hz)
        id = ids::kOpto1.at1kHz;
    else if (id == ids::kOpto2.at100Hz)
        id = ids::kOpto2.at1kHz;
    const ConfigItem* row = table.row(id);
    if (!row)
        return 0;
    // Device keys split by form: oneS keys go to the 1S configuration sheet.
    if (row->file.section == file::kDevice)
        return row->file.oneSForm ? sheet::kConfig1S : sheet::kConfig;
    for (const auto& [section, bits] : kSectionSheets)
        if (row->file.section == section)
            return bits;
    return 0;
}

// An empty unit before is read as "µS". An empty unit after falls back to the unit before, so it
// means no change. Only ids held by both stores are checked, and only thresholds on a sheet the
// after model shows. Example: "µS" to "mS" with a point at 500 in both lists it under unitChanged
// but not under clamped.
RangeEffects rangeChangeEffects(const ConfigModel& before, const ConfigModel& after)
{
    RangeEffects effects;
    effects.fromUnit = before.range().unit.empty() ? std::string("µS") : before.range().unit;
    effects.toUnit = after.range().unit.empty() ? effects.fromUnit : after.range().unit;
    const ItemStore& a = before.items();
    const ItemStore& b = after.items();
    for (ItemId id = 0; id < a.value.size() && id < b.value.size(); ++id) {
        if (!isThreshold(id, kProgramItems) || (sheetsOfItem(id) & after.sheets()) == 0)
            continue;
        /* Only a point measured in the range's unit before and after changes its meaning; one whose
           source is the temperature stays in degrees. */
        if (before.unit(id) == effects.fromUnit && after.unit(id) == effects.toUnit && effects.fromUnit != effects.toUnit)
            effects.unitChanged.push_back(id);
        if (a.value[id] != b.value[id])
            effects.clamped.push_back({id, a.value[id], b.value[id]});
    }
    return effects;
}

// A section counts as missing only when the type both saves and loads it and the file has no
// entries under its name. A header with no keys counts as missing too.
std::vector<FileSection> missingSections(const DeviceTypeInfo& type, std::string_view fileBytes)
{
    const IniDocument doc = IniDocument::parse(fileBytes);
    const std::span<const FileSection> loaded = loadedSections(type);
    std::vector<FileSection> missing;
    for (FileSection s : savedSections(type))
        if (std::find(loaded.begin(), loaded.end(), s) != loaded.end() && doc.entries(sectionName(s)).empty())
            missing.push_back(s);
    return missing;
}

namespace {
// Case folding covers ASCII letters only; other bytes must match exactly, so "device" equals
// "Device".
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
} // namespace

// Foreign files and files without a Device section give nullptr, and Prog is ignored. The presence
// of the Device key Zellenkonstante decides standard form. A type matches when its header form
// agrees and its saved sections equal the file's other sections in count and in name, ignoring
// case.
const DeviceTypeInfo* deviceTypeOfFile(std::string_view fileBytes)
{
    if (!foreignFileReason(fileBytes).empty())
        return nullptr;
    const IniDocument ini = IniDocument::parse(fileBytes);
    std::vector<std::string_view> sections;
    bool hasDevice = false;
    for (std::string_view name : ini.sectionNames()) {
        if (sameName(name, "Prog"))
            continue;
        if (sameName(name, "Device"))
            hasDevice = true;
        else
            sections.push_back(name);
    }
    if (!hasDevice)
        return nullptr;
    const bool standardForm = ini.value("Device", "Zellenkonstante").has_value();
    const DeviceTypeInfo* found = nullptr;
    for (const DeviceTypeInfo& type : kDeviceTypes) {
        if ((type.header == HeaderForm::Standard) != standardForm)
            continue;
        const auto saved = savedSections(type);
        if (saved.size() != sections.size())
            continue;
        const bool all = std::all_of(saved.begin(), saved.end(), [&sections](FileSection section) {
            return std::any_of(sections.begin(), sections.end(),
                               [section](std::string_view name) { return sameName(name, sectionName(section)); });
        });
        if (!all)
            continue;
        // A second matching type makes the file ambiguous, so the result is nullptr.
        if (found)
            return nullptr;
        found = &type;
    }
    return found;
}

// The defaults are the state start leaves a new model in for this code.
ConfigModel typeDefaults(int deviceCode)
{
    ConfigModel m;
    m.start(deviceCode);
    return m;
}

// The comparison uses the default item table, so calibration items never appear.
std::vector<ItemId> nonDefaultItems(const ConfigModel& model, const ConfigModel& defaults)
{
    return changedItems(model.items(), defaults.items());
}

} // namespace config
