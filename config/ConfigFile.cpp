/*
 * Turns the configuration window's items into the text of a configuration file and a file's text
 * back into a list of values for the window to apply. The keys of each section come from the item
 * table and the colour panels, gathered by SectionKeys and sorted into their written order. Device
 * has one key set per header form. Saving checks the delay texts first and then the existing file,
 * and only then edits the parsed document, so a refused save writes nothing. Loading refuses
 * foreign bytes, judges the Prog header, and lists the values as Device first and then the type's
 * loaded sections.
 */
#include "config/ConfigFile.h"

#include <algorithm>
#include <array>

#include "config/IniFile.h"

namespace config {

namespace {

/* The file's own keys; the items' keys are in their rows of the item table. */
namespace name {
constexpr std::string_view kProg = "Prog";
constexpr std::string_view kType = "Type", kVersion = "Version";
/// The cell-constant buttons' one key (kCellConstantGroup): 0, 1 or 2.
constexpr std::string_view kZellenkonstante = "Zellenkonstante";
} // namespace name

constexpr std::string_view kProgramType = "Konfigsoftware";
constexpr std::string_view kMissingVersion = "n/f";
/// "KRT-2x Optorelais" writes this as the first key of Device; nothing reads it.
constexpr int kOptoDeviceVersion = 1;

struct FileLayout {
    Layout layout;
    std::span<const FileSection> saved;
    std::span<const FileSection> loaded;
};

using S = FileSection;
constexpr std::array kLedRelaySections{S::Led, S::Relay, S::Piezo, S::Analog1};
constexpr std::array kLedAnalogSections{S::Led, S::Analog1, S::Analog2};
constexpr std::array kOptoSaved{S::Opto1, S::Opto2};
constexpr std::array kOptoLoaded{S::Opto1, S::Opto2, S::Temp};
constexpr std::array kAnalogSections{S::Temp, S::Analog1, S::Analog2};

constexpr std::array<FileLayout, 4> kFileLayouts{{
    {Layout::LedRelay, kLedRelaySections, kLedRelaySections},
    {Layout::LedAnalog, kLedAnalogSections, kLedAnalogSections},
    {Layout::Opto, kOptoSaved, kOptoLoaded},
    {Layout::Analog, kAnalogSections, kAnalogSections},
}};

// A type whose layout has no row here gets the first row's sections.
const FileLayout& fileLayout(const DeviceTypeInfo& type) noexcept
{
    for (const auto& l : kFileLayouts)
        if (l.layout == type.layout)
            return l;
    return kFileLayouts.front();
}

/* ---- The keys of a section, from the table ---- */

/// A key of a section: an item's or a colour panel's.
struct Slot {
    const FileKey* key;
    ItemId item;
    ColourValue PanelColours::*colour;   ///< set for a colour panel
    const ConfigItem* row;               ///< the item's row; null for a colour panel
};

// Index 0 is Device and the rest follow FileSection's order, which is why sectionName adds 1 to
// the enum value.
constexpr std::array<std::string_view, 9> kSectionNames{file::kDevice, file::kTemp,    file::kLed,
                                                       file::kRelay,  file::kPiezo,   file::kOpto1,
                                                       file::kOpto2,  file::kAnalog1, file::kAnalog2};

// A slot is kept only when its key sits in `section` and its form flag matches `oneS`. Colour
// panels go only into the standard set. The stable sort keeps table order for equal `order`
// values, so on a tie items come before colour panels.
std::vector<Slot> collectSlots(const ItemTable& table, std::string_view section, bool oneS)
{
    std::vector<Slot> slots;
    for (ItemId id = 0; id < table.count(); ++id) {
        const ConfigItem* row = table.row(id);
        if (row && row->file.section == section && row->file.oneSForm == oneS)
            slots.push_back({&row->file, id, nullptr, row});
    }
    for (const ColourPanel& c : kColourPanels)
        if (c.file.section == section && !oneS)
            slots.push_back({&c.file, 0, c.colour, nullptr});
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.key->order < b.key->order; });
    return slots;
}

/// The keys of every section of a table in their written order; Device has one set per header form.
class SectionKeys {
public:
    explicit SectionKeys(const ItemTable& table)
    {
        // Both forms are collected for every section, but `of` picks the 1S set only for Device.
        for (std::size_t i = 0; i < kSectionNames.size(); ++i)
            for (bool oneS : {false, true})
                m_slots[i][oneS ? 1 : 0] = collectSlots(table, kSectionNames[i], oneS);
    }

    const std::vector<Slot>& of(std::string_view section, HeaderForm form) const
    {
        // A section name that is not in the list ends the search on the last entry.
        std::size_t i = 0;
        while (i + 1 < kSectionNames.size() && kSectionNames[i] != section)
            ++i;
        // Every section other than Device always uses the standard set, whatever the header form.
        return m_slots[i][form == HeaderForm::OneS && section == file::kDevice ? 1 : 0];
    }

    /// The program's keys are collected once; another table's on each use.
    static const SectionKeys& of(const ItemTable& table, std::optional<SectionKeys>& own)
    {
        static const SectionKeys program(kProgramItems);
        // For another table the keys are built into the caller's `own`, so the returned reference
        // lives only as long as that optional.
        return &table == &kProgramItems ? program : own.emplace(table);
    }

private:
    std::array<std::array<std::vector<Slot>, 2>, kSectionNames.size()> m_slots;
};

/* ---- Writing ---- */

/// Sets the keys of one section; the first text the document refuses is kept in `refused`.
struct SectionWriter {
    IniDocument& doc;
    std::string_view section;
    std::string& refused;

    void integer(std::string_view key, long long v) const { set(key, formatInteger(v)); }
    void boolean(std::string_view key, bool v) const { set(key, formatBoolean(v)); }
    void decimal(std::string_view key, double v) const { set(key, formatDecimal(v)); }
    void text(std::string_view key, std::string_view v) const { set(key, v); }

    void set(std::string_view key, std::string_view v) const
    {
        // A refused key does not stop the writing. Only the first reason is kept, as "section,
        // key: reason".
        std::string why = doc.set(section, key, v);
        if (!why.empty() && refused.empty())
            refused = std::string(section) + ", " + std::string(key) + ": " + why;
    }
};

std::string_view withoutOuterBlanks(std::string_view t) noexcept
{
    return trimmed(t, Blanks::SpaceAndTab);
}

/// The delays written as numbers, converted before anything is written.
using CheckedDelays = std::vector<int>;

// Goes through the saved sections only, in the same order the writing uses. It returns the first
// delay text that is not a whole number. `out` is indexed by item id, so it must be as long as the
// store's value vector.
std::optional<DelayTextError> checkDelays(const DeviceTypeInfo& type, const FileLayout& layout, const SectionKeys& keys,
                                          const ItemStore& s, CheckedDelays& out)
{
    for (FileSection section : layout.saved)
        for (const Slot& slot : keys.of(sectionName(section), type.header)) {
            if (slot.colour || slot.key->form != FileForm::DelayNumber)
                continue;
            const std::string& text = s.text[slot.item];
            const std::optional<int> v = delaySeconds(text, Blanks::SpaceAndTab);
            if (!v)
                return DelayTextError{slot.key->section, slot.key->key, text};
            out[slot.item] = *v;
        }
    return std::nullopt;
}

// A colour is written as an integer. Delay forms are written from the checked numbers or the
// trimmed text. Plain and ZeroOrOne keys fall through to the item's kind.
void writeSlot(const SectionWriter& w, const Slot& slot, const ItemStore& s, const CheckedDelays& delays)
{
    const std::string_view key = slot.key->key;
    if (slot.colour) {
        w.integer(key, s.colours.*slot.colour);
        return;
    }
    const double v = s.value[slot.item];
    switch (slot.key->form) {
    case FileForm::DelayNumber: w.integer(key, delays[slot.item]); return;
    case FileForm::DelayText: w.text(key, withoutOuterBlanks(s.text[slot.item])); return;
    case FileForm::Plain:
    case FileForm::ZeroOrOne: break;
    }
    switch (slot.row->kind) {
    case ItemKind::Threshold:
    case ItemKind::Coefficient:
    case ItemKind::Calibration: w.decimal(key, v); break;
    case ItemKind::Choice: w.integer(key, static_cast<int>(v)); break;
    case ItemKind::Flag:
    case ItemKind::Option: w.boolean(key, v != 0); break;
    case ItemKind::Delay: w.text(key, s.text[slot.item]); break;
    }
}

/// Device: the opto-couplers' type writes a version first; the cell-constant buttons share one key.
void writeDevice(const SectionWriter& w, const DeviceTypeInfo& type, const SectionKeys& keys, const ItemStore& s,
                 const CheckedDelays& d)
{
    // The version is written before any other Device key, so a new file shows it first.
    if (type.layout == Layout::Opto)
        w.integer(name::kVersion, kOptoDeviceVersion);
    if (type.header == HeaderForm::Standard) {
        // The last button of kCellConstantGroup with a nonzero value wins, and none checked gives
        // 0. With only the button at group index 2 checked, Zellenkonstante is written as 2. The
        // 1S form writes no such key.
        int cellKey = 0;
        for (int i = 0; i < static_cast<int>(kCellConstantGroup.size()); ++i)
            if (s.value[kCellConstantGroup[static_cast<std::size_t>(i)]] != 0)
                cellKey = i;
        w.integer(name::kZellenkonstante, cellKey);
    }
    for (const Slot& slot : keys.of(file::kDevice, type.header))
        writeSlot(w, slot, s, d);
}

/* ---- Reading ---- */

/// What a list does with the item index read from the file: select it, clear the selection (-1), or
/// stay as it is (any other index it does not have).
FileValue pick(ItemId id, int index, int itemCount)
{
    // With itemCount 4, index 2 gives Set with 2, -1 gives Clear, and 7 gives Keep, still carrying
    // 7 as its value.
    if (index >= 0 && index < itemCount)
        return {id, nullptr, FileValue::Action::Set, static_cast<double>(index), {}};
    return {id, nullptr, index == -1 ? FileValue::Action::Clear : FileValue::Action::Keep, static_cast<double>(index),
            {}};
}

FileValue readSlot(const IniDocument& doc, const Slot& slot)
{
    const FileKey& k = *slot.key;
    const std::optional<std::string_view> raw = doc.value(k.section, k.key);
    // A missing key falls back to the row's `missing` value. Integer reads use it truncated to
    // int.
    const int missingInt = static_cast<int>(k.missing);
    if (slot.colour)
        return {0, slot.colour, FileValue::Action::Set, static_cast<double>(readInteger(raw, missingInt)), {}};
    const ItemId id = slot.item;
    const ConfigItem& item = *slot.row;
    switch (k.form) {
    case FileForm::DelayNumber:
        /* An integer delay shows as decimal text: "007" in the file shows as "7". */
        return {id, nullptr, FileValue::Action::SetText, 0, formatInteger(readInteger(raw, missingInt))};
    case FileForm::DelayText:
        return {id, nullptr, FileValue::Action::SetText, 0, readText(raw, formatInteger(missingInt))};
    case FileForm::ZeroOrOne:
        // Only exactly 1 counts as set, so 2 or -1 in the file reads as 0.
        return {id, nullptr, FileValue::Action::Set, readInteger(raw, missingInt) == 1 ? 1.0 : 0.0, {}};
    case FileForm::Plain: break;
    }
    switch (item.kind) {
    case ItemKind::Threshold:
    case ItemKind::Coefficient:
    case ItemKind::Calibration: return {id, nullptr, FileValue::Action::Set, readDecimal(raw, k.missing), {}};
    // A list's entry count is its maximum plus one: maximum 3 allows indexes 0 to 3.
    case ItemKind::Choice: return pick(id, readInteger(raw, missingInt), static_cast<int>(item.maximum) + 1);
    case ItemKind::Flag:
    // A missing key gives true exactly when the row's missing value is nonzero.
    case ItemKind::Option: return {id, nullptr, FileValue::Action::Set, readBoolean(raw, k.missing != 0) ? 1.0 : 0.0, {}};
    case ItemKind::Delay: break;
    }
    // Delay items with a Plain key are read as text, with the missing value as integer text.
    return {id, nullptr, FileValue::Action::SetText, 0, readText(raw, formatInteger(missingInt))};
}

std::vector<FileValue> readItems(const IniDocument& doc, const DeviceTypeInfo& type, const ItemTable& table)
{
    std::optional<SectionKeys> own;
    const SectionKeys& keys = SectionKeys::of(table, own);
    std::vector<FileValue> values;
    values.reserve(48);
    if (type.header == HeaderForm::Standard) {
        // Only 1 or 2 select another button. A missing key, 0 or any other number selects group
        // index 0. The button's Set comes first in the list, so the window applies the cell
        // constant before the range.
        const int key = readInteger(doc.value(file::kDevice, name::kZellenkonstante), 0);
        const std::size_t cell = key == 1 || key == 2 ? static_cast<std::size_t>(key) : 0;
        values.push_back({kCellConstantGroup[cell], nullptr, FileValue::Action::Set, 1, {}});
    }
    for (const Slot& slot : keys.of(file::kDevice, type.header))
        values.push_back(readSlot(doc, slot));
    // The loaded sections can differ from the saved ones; the opto-coupler layout also reads Temp.
    for (FileSection s : fileLayout(type).loaded)
        for (const Slot& slot : keys.of(sectionName(s), type.header))
            values.push_back(readSlot(doc, slot));
    return values;
}

} // namespace

std::string_view sectionName(FileSection section) noexcept
{
    // Temp, enum value 0, maps to entry 1 of kSectionNames, since entry 0 is Device.
    return kSectionNames[static_cast<std::size_t>(section) + 1];
}

std::span<const FileSection> savedSections(const DeviceTypeInfo& type) noexcept { return fileLayout(type).saved; }

std::span<const FileSection> loadedSections(const DeviceTypeInfo& type) noexcept { return fileLayout(type).loaded; }

SaveResult saveConfigFile(const DeviceTypeInfo& type, const ItemStore& items, std::string_view existingFile,
                          std::string_view programVersion, const ItemTable& table)
{
    const FileLayout& layout = fileLayout(type);
    std::optional<SectionKeys> own;
    const SectionKeys& keys = SectionKeys::of(table, own);
    SaveResult result;
    CheckedDelays delays(items.value.size());
    // The delay check runs before the foreign-file check, so a bad delay text is reported even
    // when the existing file would also be refused.
    result.error = checkDelays(type, layout, keys, items, delays);
    if (result.error)
        return result;
    result.foreignFile = foreignFileReason(existingFile);
    if (!result.foreignFile.empty())
        return result;

    // The existing file is parsed and edited in place, so keys and sections this type does not
    // write stay in the new bytes.
    IniDocument doc = IniDocument::parse(existingFile);
    std::string refused;
    const SectionWriter prog{doc, name::kProg, refused};
    prog.text(name::kType, kProgramType);
    prog.text(name::kVersion, programVersion);
    writeDevice({doc, file::kDevice, refused}, type, keys, items, delays);
    for (FileSection s : layout.saved) {
        const SectionWriter w{doc, sectionName(s), refused};
        for (const Slot& slot : keys.of(w.section, type.header))
            writeSlot(w, slot, items, delays);
    }
    // With a refused value no bytes are returned, so the caller has nothing to write.
    if (!refused.empty()) {
        result.valueError = std::move(refused);
        return result;
    }
    result.bytes = doc.write();
    /* A file this program could not load again is not written. */
    if (result.bytes.size() > kMaxConfigFileBytes) {
        result.grownSize = result.bytes.size();
        result.foreignFile = {textId(Ms::savedtoolarge), {std::to_string(result.bytes.size()), std::to_string(kMaxConfigFileBytes)}};
        result.bytes.clear();
    }
    return result;
}

Reason tooLargeReason(std::uint64_t size)
{
    return {textId(Ms::toolarge), {std::to_string(size), std::to_string(kMaxConfigFileBytes)}};
}

ForeignFile classifyForeignFile(std::string_view bytes)
{
    using Kind = ForeignFile::Kind;
    // The size is checked first, so an oversized file is refused without its encoding being
    // scanned.
    if (bytes.size() > kMaxConfigFileBytes)
        return {Kind::TooLarge, bytes.size(), {}};
    const TextEncoding encoding = detectTextEncoding(bytes);
    // Only 8-bit text counts as a configuration file; every other encoding is refused with its
    // kind.
    if (encoding == TextEncoding::EightBit)
        return {};
    if (encoding == TextEncoding::OtherWithNul)
        return {Kind::NulBytes, 0, {}};
    return {Kind::OtherEncoding, 0, encodingName(encoding)};
}

Reason foreignFileReason(std::string_view bytes)
{
    const ForeignFile foreign = classifyForeignFile(bytes);
    switch (foreign.kind) {
    case ForeignFile::Kind::None: return {};
    case ForeignFile::Kind::TooLarge: return tooLargeReason(foreign.size);
    case ForeignFile::Kind::NulBytes: return {textId(Ms::nulbytes), {}};
    case ForeignFile::Kind::OtherEncoding: return {textId(Ms::encoding), {std::string(foreign.encoding)}};
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

HeaderVerdict checkHeader(const FileHeader& header, std::string_view programVersion) noexcept
{
    // The comparisons are exact. A file without Type reads as "" and is rejected. A file without
    // Version reads as "n/f" and gets VersionMismatch unless the program's version is that same
    // text.
    if (header.type != kProgramType)
        return HeaderVerdict::Rejected;
    return header.version == programVersion ? HeaderVerdict::Accepted : HeaderVerdict::VersionMismatch;
}

std::string rejectionMessage(std::string_view rsdevicefalsch, const FileHeader& header)
{
    return std::string(rsdevicefalsch) + header.type;
}

std::string versionWarningMessage(std::string_view rsversionswarnung1, std::string_view rsversionswarnung2,
                                  std::string_view rsversionswarnung3, std::string_view rsversionswarnung4,
                                  const FileHeader& header, std::string_view programVersion)
{
    std::string text(rsversionswarnung1);
    text += '\n';
    text += rsversionswarnung2;
    text += ": ";
    text += header.version;
    text += '\n';
    text += rsversionswarnung3;
    text += ": ";
    text += programVersion;
    text += '\n';
    text += rsversionswarnung4;
    return text;
}

LoadResult loadConfigFile(const DeviceTypeInfo& type, std::string_view bytes, std::string_view programVersion,
                          const ItemTable& table)
{
    LoadResult result;
    // A refused file returns with the default verdict, Rejected, and no items.
    result.refusal = foreignFileReason(bytes);
    if (!result.refusal.empty())
        return result;
    const IniDocument doc = IniDocument::parse(bytes);
    result.header.type = readText(doc.value(name::kProg, name::kType), "");
    result.header.version = readText(doc.value(name::kProg, name::kVersion), kMissingVersion);
    result.verdict = checkHeader(result.header, programVersion);
    // A rejected header leaves `items` empty; a version mismatch still reads them.
    if (result.verdict == HeaderVerdict::Rejected)
        return result;

    result.items = readItems(doc, type, table);
    return result;
}

} // namespace config
