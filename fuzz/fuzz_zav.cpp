// Configuration files: loading any bytes, saving over them, and loading what was saved.
#include <charconv>

#include "FuzzTarget.h"
#include "config/ConfigFile.h"
#include "config/ConfigModel.h"

namespace {

using namespace config;

constexpr std::string_view kVersion = "0.0.0.5";

/* ---- The window in a few lines: what loading a file sets, without the limits of its controls ---- */

void apply(ItemStore& items, std::span<const FileValue> values)
{
    for (const FileValue& f : values) {
        if (f.colour) {
            items.colours.*f.colour = static_cast<ColourValue>(f.value);
            continue;
        }
        switch (f.action) {
        case FileValue::Action::Set:
            if (f.value != 0)
                uncheckOthersOfGroup(items.value, f.item);
            items.value[f.item] = f.value;
            break;
        case FileValue::Action::SetText: items.text[f.item] = f.text; break;
        case FileValue::Action::Clear: items.value[f.item] = -1; break;
        case FileValue::Action::Keep: break;
        }
    }
}

/* ---- Every value of a content as text, decimals exactly (hexadecimal floating point) ---- */

struct Describer {
    std::string out;
    void operator()(std::string_view name, double v)
    {
        if (v == 0)
            v = 0;   // -0 is written "0": the same number
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex);
        out += std::string(name) + "=" + std::string(buf, r.ptr) + " ";
    }
    void operator()(std::string_view name, long long v) { out += std::string(name) + "=" + std::to_string(v) + " "; }
    void operator()(std::string_view name, int v) { (*this)(name, static_cast<long long>(v)); }
    void operator()(std::string_view name, bool v) { (*this)(name, static_cast<long long>(v)); }
    void operator()(std::string_view name, const std::string& v) { out += std::string(name) + "=\"" + v + "\" "; }
};

/// Whether a key is one the type writes: Device keys of its settings sheet, and the keys of its sections.
bool written(const FileKey& key, const DeviceTypeInfo& type)
{
    if (!key.inFile())
        return false;
    if (key.section == file::kDevice)
        return key.oneSForm == (type.header == HeaderForm::OneS);
    for (FileSection s : savedSections(type))
        if (sectionName(s) == key.section)
            return true;
    return false;
}

/// The items of the sections a type writes; only those can come back from its files ("KRT-2x
/// Optorelais" reads a Temp section it never writes). The cell constant's buttons share one key.
std::string describe(const ItemStore& c, const DeviceTypeInfo& type)
{
    Describer d;
    if (type.header == HeaderForm::Standard)
        for (ItemId id : kCellConstantGroup)
            d("cell", c.value[id]);
    for (ItemId id = 0; id < kItems.size(); ++id) {
        const ConfigItem& row = kItems[id];
        if (!written(row.file, type))
            continue;
        if (row.kind == ItemKind::Delay)
            d(row.control, c.text[id]);
        else
            d(row.control, c.value[id]);
    }
    for (const ColourPanel& panel : kColourPanels)
        if (written(panel.file, type))
            d(panel.file.key, static_cast<long long>(c.colours.*panel.colour));
    return d.out;
}

} // namespace

KONFIG_FUZZ_TARGET(zav)
{
    fuzz::Reader in(data);
    const DeviceTypeInfo& type = kDeviceTypes[in.byte() % kDeviceTypes.size()];
    const std::string_view file = fuzz::asText(in.rest());

    /* Load: a foreign file is refused, anything else is read or rejected by its header. */
    const LoadResult loaded = loadConfigFile(type, file, kVersion);
    const Reason foreign = foreignFileReason(file);
    FUZZ_CHECK(loaded.refusal == foreign, germanText(loaded.refusal));
    FUZZ_CHECK(loaded.items.has_value() == (loaded.verdict != HeaderVerdict::Rejected), "");
    ItemStore content = defaultItems();
    if (loaded.items)
        apply(content, *loaded.items);

    /* Save over it: never into a foreign file; otherwise every value comes back on the next load. */
    const SaveResult saved = saveConfigFile(type, content, file, kVersion);
    if (!foreign.empty()) {
        FUZZ_CHECK(saved.foreignFile == foreign && saved.bytes.empty(), "");
        return;
    }
    FUZZ_CHECK(saved.ok(), saved.valueError);
    const LoadResult reloaded = loadConfigFile(type, saved.bytes, kVersion);
    FUZZ_CHECK(reloaded.verdict == HeaderVerdict::Accepted && reloaded.items, "saved file not accepted: " + saved.bytes);
    ItemStore back = content;
    apply(back, *reloaded.items);
    FUZZ_CHECK(describe(back, type) == describe(content, type),
               "saved:  " + describe(content, type) + "\nloaded: " + describe(back, type));

    const SaveResult again = saveConfigFile(type, back, saved.bytes, kVersion);
    FUZZ_CHECK(again.ok() && again.bytes == saved.bytes, "a second save changed the file");
}
