#pragma once
/// The configuration window's rules on plain values: every configuration item as the window holds it
/// (list index, checked state, spin-edit value, delay text), the state derived from them (range
/// state, limits, units, cell-constant buttons, the relay's function controls, sheets), and the
/// window's routines as functions: a range change, a user's edit, a received configuration, a loaded
/// file and the payload to send.
///
/// The setters behave like the window's controls set by the program: a spin edit rounds to its
/// decimals and keeps its value within its limits (lowering a maximum pulls a value above it down),
/// a list ignores an index it does not have, checking a radio button unchecks the others of its
/// group, unchecking one leaves the others as they are. No rule runs by itself; edit() runs the rules
/// a user's change runs.
///
/// Items are reached by the control names of the item table (config/Items.h); the two "100Hz"
/// buttons of the opto-couplers, which the table leaves out, have ids of their own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigFile.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "config/Payload.h"
#include "config/Ranges.h"

namespace config {

/// The id of a control name at run time (the table's names and those of the buttons without a row).
std::optional<ItemId> findItem(std::string_view control) noexcept;
/// The control name of an id.
std::string_view itemName(ItemId id) noexcept;
/// The German caption of an id (the rows' and those of the buttons without a row); empty for no item.
std::string_view itemCaption(ItemId id) noexcept;

/// Range state: the upper end of the selected range, its unit and the nanosiemens per unit. All
/// empty until a range has been applied.
struct RangeState {
    int fullScale = 0;
    std::string unit;
    int unitFactor = 0;

    friend bool operator==(const RangeState&, const RangeState&) = default;
};

/// Caption colour of a cell-constant button.
enum class CellMark : std::uint8_t { None, Red, Blue };

struct CellButton {
    bool enabled = true;
    CellMark mark = CellMark::None;

    friend bool operator==(const CellButton&, const CellButton&) = default;
};

/// What a scale label says.
enum class ScaleText : std::uint8_t {
    Design,       ///< the label's design text (relay, before a range was applied)
    Temperature,  ///< relay: "0 bis 100°C entsprechen 0 bis 100Hz"; analog output: "0 bis 100°C"
    Range,        ///< relay: "0 bis " + range text + "  entsprechen 0 bis 100Hz"; analog: "0 bis " + range text
};

/// The relay sheet's controls that follow source and function.
struct RelayView {
    ScaleText scale = ScaleText::Design;     ///< LabelRelaisScale
    bool scaleVisible = false;               ///< LabelRelaisScale
    bool frequencyGroupVisible = false;      ///< GroupBoxFrequenz
    bool switchingControlsVisible = true;    ///< the two switching points, the two delays and their labels

    friend bool operator==(const RelayView&, const RelayView&) = default;
};

struct ItemLimits {
    double minimum = 0;
    double maximum = 0;

    friend bool operator==(const ItemLimits&, const ItemLimits&) = default;
};

/// The payload of a "W" request, or why there is none (a text for the user).
struct PayloadResult {
    std::vector<std::uint8_t> payload;
    Reason reason;        ///< empty when payload holds the request
};

/// The calibration value a "T" reply carries.
enum class CalibrationItem : std::uint8_t {
    CellConstant,   ///< the cell-constant correction, percent
    Cable,          ///< the cable compensation, Ohm
};

/// Every item of a table at its row's default, the delays as the texts of their seconds: the items
/// of a fresh configuration window.
ItemStore defaultItems(const ItemTable& table = kProgramItems);

/// The spin edits' rounding: to `decimals` places, halves away from zero, from the exact binary value.
double roundToDecimals(double value, int decimals) noexcept;

class ConfigModel {
public:
    /// The window as created: every item at its default, every sheet shown, no range applied.
    /// A fresh window's items: those of `table`, the program's by default.
    explicit ConfigModel(const ItemTable& table = kProgramItems);

    /* ---- items by id or control name ---- */

    /// List index (-1: none), 1/0 for checked/unchecked, a threshold's or coefficient's value. Delays: see text().
    double value(ItemId id) const { return m_items.value[id]; }
    std::optional<double> value(std::string_view control) const;
    /// The text of a delay edit (empty for other items).
    const std::string& text(ItemId id) const { return m_items.text[id]; }
    std::optional<std::string> text(std::string_view control) const;
    /// Limits: thresholds and coefficients as they stand now; lists 0 .. count-1; flags, options and delays
    /// as the item table gives them.
    ItemLimits limits(ItemId id) const;
    std::optional<ItemLimits> limits(std::string_view control) const;
    /// Unit label of a switching point ("µS" before the first range change, then the range unit or "°C").
    const std::string& unit(ItemId id) const { return m_unit[id]; }

    /// Sets an item as the program sets its control (see the file comment); no rule runs. Returns false
    /// for an unknown name.
    void set(ItemId id, double value);
    bool set(std::string_view control, double value);
    void setText(ItemId id, std::string text);
    bool setText(std::string_view control, std::string text);
    /// A list without selection (a file's -1).
    void clearSelection(ItemId id);

    /// A user's change of an item: the value is set, then the rules the window's change handler runs
    /// (range lists, cell-constant buttons, relay and opto sources and functions apply the range).
    void edit(ItemId id, double value);
    bool edit(std::string_view control, double value);

    /* ---- the window's routines ---- */

    /// Shows the sheets of a device code (only "Einstellungen" for a code that is no device code)
    /// and selects its page.
    void showDeviceTabs(int deviceCode);
    /// "Start" for a device code: its sheets, then the range applied.
    void start(int deviceCode);
    /// Range state from the visible settings sheet, cell-constant buttons, limits and units of every
    /// switching point, the relay's scale and function, the opto-couplers' limits.
    void applyMeasuringRange();
    /// Limits and units of both opto-couplers' switching points by their sources.
    void applyOptoLimits();

    /// A configuration received from the device ("R" reply whose checksum fits), applied in the
    /// window's order: header, range, blocks; the sheets of the type at the end.
    void applyReceived(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload);
    /// A calibration value in tenths.
    void applyCalibration(CalibrationItem item, int tenths);
    /// A loaded file, in the window's order: cell constant, range (applied), compensation, then the
    /// sections the type reads; the sheets of the type at the end.
    void applyFile(const DeviceTypeInfo& type, std::span<const FileValue> values);

    /* ---- what the window shows and sends ---- */

    const RangeState& range() const { return m_range; }
    CellButton cellButton(CellConstant c) const { return m_cellButtons[static_cast<std::size_t>(c)]; }
    const RelayView& relayView() const { return m_relay; }
    /// Scale label of analog output 1 or 2, by its source.
    ScaleText analogScale(int output) const;
    /// The displayed text of the range list of the visible settings sheet (empty without selection).
    std::string_view rangeText() const;
    /// sheet:: bits of the shown sheets, and the selected page.
    unsigned sheets() const { return m_sheets; }
    bool sheetVisible(unsigned sheetBit) const { return (m_sheets & sheetBit) != 0; }
    int activePage() const { return m_activePage; }
    /// The cell-constant multiplier in force: 1 with the 1S sheet, else 1, 10 or 100 by the buttons.
    int cellMultiplier() const;
    /// Displayed conductivity <-> device integer with the range state, visible sheet and cell constant.
    std::int32_t toDevice(double shown) const;
    double fromDevice(std::int32_t raw) const;

    const PanelColours& colours() const { return m_items.colours; }
    PanelColours& colours() { return m_items.colours; }
    /// Every item's value, text and the panel colours, as saving a file takes them.
    const ItemStore& items() const { return m_items; }

    /// The "W" payload of a device type, or the reason why nothing can be sent: a delay that is no
    /// whole number from 0 to 255, or no range selected.
    PayloadResult payload(const DeviceTypeInfo& type) const;

private:
    void setMaximum(ItemId id, double maximum);
    void checkRadio(ItemId id, bool checked);
    void selectIndex(ItemId id, int index);
    void applyCellConstantRule(int standardIndex);
    void applyRelayScale();
    void applyRelayFunction();
    void applyOptoLimits(ItemId source, ItemId min, ItemId max);
    std::optional<CellConstant> checkedCell() const;
    bool temperatureSource(ItemId source) const { return m_items.value[source] == 1; }

    const ItemTable* m_table;
    ItemStore m_items;
    std::vector<double> m_minimum;
    std::vector<double> m_maximum;
    std::vector<std::string> m_unit;
    RangeState m_range;
    std::array<CellButton, 3> m_cellButtons{};
    RelayView m_relay;
    unsigned m_sheets = 0;
    int m_activePage = 0;
};

} // namespace config
