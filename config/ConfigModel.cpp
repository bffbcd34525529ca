/*
 * Holds the configuration window's state: item values and delay texts, each item's limits and
 * unit, the visible sheets, the cell-constant buttons and the measuring range in force. Values
 * enter through `set`, which rounds, clamps or selects according to the item's kind, or through
 * `edit`, which also re-applies the measuring range after a range-related item.
 * applyMeasuringRange derives the full scale and unit from the range list. It then limits the
 * range-bound items, the relay and the opto-couplers in that order. Received payloads and loaded
 * files go through the same setters, and `payload` checks the delay texts before encoding the
 * values.
 */
#include "config/ConfigModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/Conversion.h"
#include "config/IniFile.h"

namespace config {

namespace {

using namespace ids;

constexpr double kDegreesMaximum = 100;
constexpr std::string_view kDegrees = "°C";
constexpr std::string_view kDesignUnit = "µS";
constexpr std::string_view kMilli = "mS";
// Used as the range's unit factor whenever the 1S sheet is visible.
constexpr int kMilliFactor = 1000000;

ItemKind kindOf(const ItemTable& table, ItemId id)
{
    const ConfigItem* row = table.row(id);
    // An id without a row counts as an Option, so `set` on it goes through checkRadio.
    return row ? row->kind : ItemKind::Option;
}

int itemCount(const ItemTable& table, ItemId id)
{
    // Needs an item with a row; the entry count is its maximum plus one.
    return static_cast<int>(table.row(id)->maximum) + 1;
}

/* A delay is a whole number of seconds from 0 to 255; anything else would reach the device changed. */
bool readDelay(const std::string& text, const Reason::Argument& field, int& target, Reason& reason)
{
    // "abc" fails with the not-whole reason, and "300" fails with the out-of-range reason naming
    // 300. On failure `target` keeps its value.
    const auto value = delaySeconds(text, Blanks::TextEdit);
    if (!value) {
        reason = {textId(Ms::delaynotwhole), {text, field}};
        return false;
    }
    if (*value < 0 || *value > 255) {
        reason = {textId(Ms::delayoutofrange), {field, std::to_string(*value)}};
        return false;
    }
    target = *value;
    return true;
}

/* The program's items are named by their caption's row, a test table's added ones by their caption. */
Reason::Argument captionOf(const ItemTable& table, ItemId id)
{
    const ConfigItem* row = table.row(id);
    // A program row gets its translatable caption id. A row whose caption differs from the
    // program's row at that id gives its own caption text, and an id without a row gives an empty
    // text.
    if (id < kItems.size() && row && row->caption == kItems[id].caption)
        return captionTextId(id);
    return std::string(row ? row->caption : std::string_view());
}

ItemId cellButtonOf(CellConstant c)
{
    return kCellConstantGroup[static_cast<std::size_t>(c)];
}

} // namespace

std::optional<ItemId> findItem(std::string_view control) noexcept
{
    // Controls without a row take the ids after the table's rows: rowless control i is
    // kItems.size() + i.
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i].control == control)
            return i;
    for (std::size_t i = 0; i < kRowlessControls.size(); ++i)
        if (control == kRowlessControls[i])
            return kItems.size() + i;
    return std::nullopt;
}

std::string_view itemName(ItemId id) noexcept
{
    if (id < kItems.size())
        return kItems[id].control;
    if (id >= kItems.size() && id - kItems.size() < kRowlessControls.size())
        return kRowlessControls[id - kItems.size()];
    return {};
}

std::string_view itemCaption(ItemId id) noexcept
{
    if (id < kItems.size())
        return kItems[id].caption;
    if (id - kItems.size() < kRowlessCaptions.size())
        return kRowlessCaptions[id - kItems.size()];
    return {};
}

double roundToDecimals(double value, int decimals) noexcept
{
    // NaN and infinities are returned unchanged.
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    /* An exact half (e.g. 12.25 to one place) goes away from zero; everything else is rounded from
       the exact binary value, as the shortest correct decimal of that many places. */
    const double doubled = value * scale * 2.0;
    // fma yields the exact rounding error of value × 2·scale, so zero means the doubled product is
    // exact. For 12.25 to one place: doubled is 245, integral and odd, so away = trunc(122.5) + 1
    // = 123 and the result is 12.3; for -12.25 it is -12.3.
    if (std::fma(value, scale * 2.0, -doubled) == 0.0 && doubled == std::trunc(doubled)
        && std::fmod(doubled, 2.0) != 0.0) {
        const double away = std::trunc(std::fabs(doubled) / 2.0) + 1.0;
        return std::copysign(away / scale, value);
    }
    char buffer[400];
    // 0.15 is stored slightly below 0.15, so it is not an exact half and prints as "0.1" to one
    // place. If the digits do not fit the buffer, the value is returned unrounded.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc{})
        return value;
    double result = 0;
    std::from_chars(buffer, end, result);
    return result;
}

ItemStore defaultItems(const ItemTable& table)
{
    ItemStore items(table.count());
    items.value = defaultItemValues(table);
    for (ItemId i = 0; i < table.count(); ++i)
        if (const ConfigItem* row = table.row(i); row && row->kind == ItemKind::Delay)
            items.text[i] = formatInteger(static_cast<long long>(row->defaultValue));
    return items;
}

ConfigModel::ConfigModel(const ItemTable& table)
    : m_table(&table), m_items(table.count()), m_minimum(table.count()), m_maximum(table.count()),
      m_unit(table.count())
{
    m_items = defaultItems(table);
    for (ItemId i = 0; i < table.count(); ++i) {
        const ConfigItem* row = table.row(i);
        // All sheets start visible and every threshold starts in the design unit, until start or
        // showDeviceTabs narrows the sheets to a device type's.
        m_minimum[i] = row ? row->minimum : 0;   // the buttons without a row: 0 .. 1
        m_maximum[i] = row ? row->maximum : 1;
    }
    for (ItemId t : kThresholdItems)
        m_unit[t] = kDesignUnit;
    m_sheets = sheet::kConfig | sheet::kConfig1S | sheet::kTemperature | sheet::kLed | sheet::kRelay | sheet::kOpto1
               | sheet::kOpto2 | sheet::kPiezo | sheet::kAnalog1 | sheet::kAnalog2;
}

/* ---- items ---- */

std::optional<double> ConfigModel::value(std::string_view control) const
{
    if (const auto id = findItem(control))
        return value(*id);
    return std::nullopt;
}

std::optional<std::string> ConfigModel::text(std::string_view control) const
{
    if (const auto id = findItem(control))
        return text(*id);
    return std::nullopt;
}

ItemLimits ConfigModel::limits(ItemId id) const
{
    return {m_minimum[id], m_maximum[id]};
}

std::optional<ItemLimits> ConfigModel::limits(std::string_view control) const
{
    if (const auto id = findItem(control))
        return limits(*id);
    return std::nullopt;
}

void ConfigModel::set(ItemId id, double value)
{
    switch (kindOf(*m_table, id)) {
    case ItemKind::Threshold:
    case ItemKind::Coefficient:
    case ItemKind::Calibration:
        // The value is rounded to the row's decimals first and then clamped, so it always ends on
        // an allowed step inside the current limits.
        m_items.value[id] = std::clamp(roundToDecimals(value, m_table->row(id)->decimals), m_minimum[id], m_maximum[id]);
        break;
    // An index outside the list is ignored, so an invalid value leaves the old selection.
    case ItemKind::Choice: selectIndex(id, static_cast<int>(value)); break;
    case ItemKind::Flag: m_items.value[id] = value != 0 ? 1 : 0; break;
    case ItemKind::Option: checkRadio(id, value != 0); break;
    // A numeric delay becomes integer text, truncated: 2.7 gives "2".
    case ItemKind::Delay: m_items.text[id] = formatInteger(static_cast<long long>(value)); break;
    }
}

bool ConfigModel::set(std::string_view control, double value)
{
    const auto id = findItem(control);
    if (id)
        set(*id, value);
    return id.has_value();
}

void ConfigModel::setText(ItemId id, std::string text)
{
    // Text is taken only by Delay items; any other kind ignores it.
    if (kindOf(*m_table, id) == ItemKind::Delay)
        m_items.text[id] = std::move(text);
}

bool ConfigModel::setText(std::string_view control, std::string text)
{
    const auto id = findItem(control);
    if (id)
        setText(*id, std::move(text));
    return id.has_value();
}

void ConfigModel::clearSelection(ItemId id)
{
    // Only lists can have no selection (-1); other kinds ignore this.
    if (kindOf(*m_table, id) == ItemKind::Choice)
        m_items.value[id] = -1;
}

void ConfigModel::selectIndex(ItemId id, int index)
{
    // The value stays as it is for -1 or any index past the list's end.
    if (index >= 0 && index < itemCount(*m_table, id))
        m_items.value[id] = index;
}

void ConfigModel::checkRadio(ItemId id, bool checked)
{
    // Checking one button unchecks the rest of its group. Unchecking touches only this button.
    if (checked)
        uncheckOthersOfGroup(m_items.value, id);
    m_items.value[id] = checked ? 1 : 0;
}

void ConfigModel::setMaximum(ItemId id, double maximum)
{
    /* As a spin box: the limit takes the box's decimals, the minimum follows a maximum below it, and
       the value is pulled into the new range. */
    m_maximum[id] = roundToDecimals(maximum, m_table->row(id)->decimals);
    // With minimum 0 and value 50, a new maximum of 20 pulls the value to 20. A maximum of -5 also
    // lowers the minimum to -5.
    m_minimum[id] = std::min(m_minimum[id], m_maximum[id]);
    m_items.value[id] = std::clamp(m_items.value[id], m_minimum[id], m_maximum[id]);
}

void ConfigModel::edit(ItemId id, double value)
{
    set(id, value);
    // Unlike `set`, an edit of the range, a cell-constant button, or a relay or opto source or
    // function recomputes every limit that depends on it.
    const bool appliesRange = id == kRange || id == kRange1S || id == kZk1 || id == kZk01 || id == kZk001
                              || id == kRelaySource || id == kRelayFunction || id == kOpto1.source
                              || id == kOpto2.source || id == kOpto1.function || id == kOpto2.function;
    if (appliesRange)
        applyMeasuringRange();
}

bool ConfigModel::edit(std::string_view control, double value)
{
    const auto id = findItem(control);
    if (id)
        edit(*id, value);
    return id.has_value();
}

/* ---- routines ---- */

void ConfigModel::showDeviceTabs(int deviceCode)
{
    const DeviceTypeInfo* type = deviceByCode(deviceCode);
    // An unknown code shows only the configuration sheet, on page 0.
    m_sheets = type ? type->sheets : sheet::kConfig;
    m_activePage = type ? type->activePage : 0;
}

void ConfigModel::start(int deviceCode)
{
    // The tabs come first because applyMeasuringRange reads which range sheets are visible.
    showDeviceTabs(deviceCode);
    applyMeasuringRange();
}

std::optional<CellConstant> ConfigModel::checkedCell() const
{
    // When several buttons are set, the finest constant is reported: K001, then K01, then K1.
    if (m_items.value[kZk001] != 0)
        return CellConstant::K001;
    if (m_items.value[kZk01] != 0)
        return CellConstant::K01;
    if (m_items.value[kZk1] != 0)
        return CellConstant::K1;
    return std::nullopt;
}

void ConfigModel::applyCellConstantRule(int standardIndex)
{
    const MeasuringRange* range = findRange(HeaderForm::Standard, standardIndex);
    if (!range)
        return;
    const std::optional<CellConstant> red = range->markedCell;
    /* A constant the range does not permit is disabled, and marked blue when it is coarser than
       every permitted one (the range is too small for it). */
    bool coarser = true;
    // The loop runs from K001 to K1. A disallowed button before the first allowed one stays
    // unmarked, and one after it turns blue. A range allowing only K001 turns K01 and K1 blue.
    for (CellConstant c : {CellConstant::K001, CellConstant::K01, CellConstant::K1}) {
        CellButton& b = m_cellButtons[static_cast<std::size_t>(c)];
        if (range->permits(c)) {
            coarser = false;
            b.mark = red == c ? CellMark::Red : CellMark::None;
        } else {
            b.enabled = false;
            b.mark = coarser ? CellMark::None : CellMark::Blue;
        }
    }
    const std::optional<CellConstant> current = checkedCell();
    if (current) {
        const CellConstant after = cellConstantAfterSelection(*range, *current);
        // A checked constant the range does not keep is replaced by the one
        // cellConstantAfterSelection picks, and checking it unchecks the other buttons.
        if (after != *current)
            checkRadio(cellButtonOf(after), true);
        return;
    }
    /* Nothing checked: a range that permits a single constant checks it. */
    for (CellConstant c : {CellConstant::K1, CellConstant::K01, CellConstant::K001})
        if (range->permittedCells == cellBit(c))
            checkRadio(cellButtonOf(c), true);
}

void ConfigModel::applyMeasuringRange()
{
    // Enabled state and marks are rebuilt from scratch for each range, so nothing from an earlier
    // range carries over.
    m_cellButtons = {};
    if (sheetVisible(sheet::kConfig)) {
        const int index = static_cast<int>(m_items.value[kRange]);
        if (const MeasuringRange* r = findRange(HeaderForm::Standard, index)) {
            m_range = {r->fullScale, std::string(r->unit), r->unitFactor};
            applyCellConstantRule(index);
        }
    }
    // When both sheets are visible, as after construction, the 1S settings win for unit and
    // factor. When no range is found, the earlier full scale stays.
    if (sheetVisible(sheet::kConfig1S)) {
        m_range.unit = kMilli;
        m_range.unitFactor = kMilliFactor;
        if (const MeasuringRange* r = findRange(HeaderForm::OneS, static_cast<int>(m_items.value[kRange1S])))
            m_range.fullScale = r->fullScale;
    }
    for (ItemId id : kRangeLimitedItems) {
        setMaximum(id, m_range.fullScale);
        m_unit[id] = m_range.unit;
    }
    // The relay and opto steps read m_range.fullScale, so they must run after it is set.
    applyRelayScale();
    applyRelayFunction();
    applyOptoLimits();
}

void ConfigModel::applyRelayScale()
{
    const bool temperature = temperatureSource(kRelaySource);
    m_relay.scale = temperature ? ScaleText::Temperature : ScaleText::Range;
    for (ItemId id : {kRelayFrom, kRelayTo}) {
        // A temperature source gives 0 to 100 °C; any other source gives the range's full scale
        // and unit.
        setMaximum(id, temperature ? kDegreesMaximum : m_range.fullScale);
        m_unit[id] = temperature ? std::string(kDegrees) : m_range.unit;
    }
}

void ConfigModel::applyRelayFunction()
{
    const double function = m_items.value[kRelayFunction];
    // A relay function with no selection (-1) changes nothing, not even visibility.
    if (function < 0)
        return;
    const bool switching = function == 0;
    if (!switching) {
        /* Pulses span the whole scale: the switching points and delays are reset. */
        m_items.value[kRelayInvert] = 0;
        set(kRelayFrom, 0);
        set(kRelayTo, temperatureSource(kRelaySource) ? kDegreesMaximum : m_range.fullScale);
        m_items.text[kRelayOn] = "0";
        m_items.text[kRelayOff] = "0";
    }
    m_relay.scaleVisible = !switching;
    m_relay.frequencyGroupVisible = !switching;
    m_relay.switchingControlsVisible = switching;
}

void ConfigModel::applyOptoLimits(ItemId source, ItemId min, ItemId max)
{
    // Done like the relay scale, once per opto-coupler, with that coupler's own source.
    const bool temperature = temperatureSource(source);
    for (ItemId id : {min, max}) {
        setMaximum(id, temperature ? kDegreesMaximum : m_range.fullScale);
        m_unit[id] = temperature ? std::string(kDegrees) : m_range.unit;
    }
}

void ConfigModel::applyOptoLimits()
{
    applyOptoLimits(kOpto1.source, kOpto1.from, kOpto1.to);
    applyOptoLimits(kOpto2.source, kOpto2.from, kOpto2.to);
}

/* ---- received configuration ---- */

namespace {

/// The model as the receiver of a payload's items.
class ModelSink : public ItemSink {
public:
    // Routes decoded items through the model's `set`, so they are rounded and clamped. Ranges are
    // applied only when decodeItems calls applyMeasuringRange or applyOptoLimits.
    explicit ModelSink(ConfigModel& m) : m_model(m) {}
    double value(ItemId id) const override { return m_model.value(id); }
    void set(ItemId id, double value) override { m_model.set(id, value); }
    double shown(std::int32_t raw) const override { return m_model.fromDevice(raw); }
    void applyMeasuringRange() override { m_model.applyMeasuringRange(); }
    void applyOptoLimits() override { m_model.applyOptoLimits(); }

private:
    ConfigModel& m_model;
};

} // namespace

void ConfigModel::applyReceived(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload)
{
    ModelSink sink{*this};
    decodeItems(type, payload, sink, *m_table);
    // The tabs follow the received type only after all its items are set.
    showDeviceTabs(type.code);
}

void ConfigModel::applyCalibration(CalibrationItem item, int tenths)
{
    set(item == CalibrationItem::CellConstant ? kCalibrationZk : kCalibrationCable, tenths / 10.0);
}

/* ---- loaded file ---- */

void ConfigModel::applyFile(const DeviceTypeInfo& type, std::span<const FileValue> values)
{
    for (const FileValue& f : values) {
        // Colour values bypass the action and are stored as read.
        if (f.colour) {
            m_items.colours.*f.colour = static_cast<ColourValue>(f.value);
            continue;
        }
        switch (f.action) {
        case FileValue::Action::Set: set(f.item, f.value); break;
        case FileValue::Action::SetText: setText(f.item, f.text); break;
        case FileValue::Action::Clear: clearSelection(f.item); break;
        case FileValue::Action::Keep: break;
        }
        /* The thresholds that follow must fit the limits of the file's range and sources, not those
           selected before. The cell constant is set before the range on purpose: applying the old
           range's rule to it would replace the file's value. */
        if (f.item == kRange || f.item == kRange1S || f.item == kRelayFunction)
            applyMeasuringRange();
        else if (f.item == kOpto1.function || f.item == kOpto2.function)
            applyOptoLimits();
    }
    // The sheets switch to the file's type only after every value is applied.
    showDeviceTabs(type.code);
}

/* ---- derived ---- */

ScaleText ConfigModel::analogScale(int output) const
{
    // Output 1 reads the first analog source; any other number reads the second.
    return temperatureSource(output == 1 ? kAnalog1Source : kAnalog2Source) ? ScaleText::Temperature
                                                                           : ScaleText::Range;
}

std::string_view ConfigModel::rangeText() const
{
    const bool standard = sheetVisible(sheet::kConfig);
    const MeasuringRange* r = findRange(standard ? HeaderForm::Standard : HeaderForm::OneS,
                                        static_cast<int>(m_items.value[standard ? kRange : kRange1S]));
    // The standard list is used when the configuration sheet is visible, otherwise the 1S list. An
    // index with no range gives an empty text.
    return r ? r->listText : std::string_view{};
}

int ConfigModel::cellMultiplier() const
{
    if (!sheetVisible(sheet::kConfig))
        return 1;
    // K001 multiplies by 100 and K01 by 10; K1, no checked button or the 1S form multiplies by 1.
    return m_items.value[kZk001] != 0 ? 100 : m_items.value[kZk01] != 0 ? 10 : 1;
}

std::int32_t ConfigModel::toDevice(double shown) const
{
    const HeaderForm form = sheetVisible(sheet::kConfig) ? HeaderForm::Standard : HeaderForm::OneS;
    // Both directions use the same form, factor and multiplier, so a value converted out and back
    // returns the same way.
    return toDeviceValue(shown, m_range.unitFactor, form, cellMultiplier());
}

double ConfigModel::fromDevice(std::int32_t raw) const
{
    const HeaderForm form = sheetVisible(sheet::kConfig) ? HeaderForm::Standard : HeaderForm::OneS;
    return fromDeviceValue(raw, m_range.unitFactor, form, cellMultiplier());
}

PayloadResult ConfigModel::payload(const DeviceTypeInfo& type) const
{
    /* The delays are texts; what is sent is the whole number of seconds each one holds. */
    std::vector<double> values = m_items.value;
    PayloadResult result;
    // The values are copied so each delay can be replaced by its seconds without changing the
    // model. The first delay that fails stops here, leaving the payload empty and its reason set.
    for (const WireField& f : m_table->fields(type.layout)) {
        if (f.wire != Wire::Delay)
            continue;
        const ItemId id = f.items[0];
        int seconds = 0;
        if (!readDelay(m_items.text[id], captionOf(*m_table, id), seconds, result.reason))
            return result;
        values[id] = seconds;
    }
    result.payload = encodeItems(type, values, *m_table);
    // An empty encoding is reported with the no-range reason.
    if (result.payload.empty())
        result.reason = {textId(Ms::norange), {}};
    return result;
}

} // namespace config
