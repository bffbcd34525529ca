#pragma once
/// Configuration payloads: the bytes of a "W" request and of the "R"/"W" replies, per layout.
///
/// A payload is the kind byte, the configuration data and a two-byte configuration checksum
/// (CRC-16/MODBUS over the data, low byte first). Offsets below count from the kind byte.
/// Thresholds and end values are little-endian int32 in device units.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "config/Ranges.h"

namespace config {

inline constexpr std::uint8_t kKindWrite = 'W';
inline constexpr std::uint8_t kKindRead = 'R';

/// Payload length n of a layout, kind byte and checksum included: the sum of its wire fields.
constexpr int payloadLength(Layout layout) noexcept { return wire::length(kProgramItems.fields(layout)); }

constexpr int DeviceTypeInfo::payloadLength() const noexcept { return config::payloadLength(layout); }

/// Flag bits of the payload bytes.
namespace bits {
// Header, standard form.
inline constexpr std::uint8_t kStdCell01 = 0x01;
inline constexpr std::uint8_t kStdCell001 = 0x02;
inline constexpr std::uint8_t kStdTkLinear = 0x04;
inline constexpr std::uint8_t kStdAlways = 0x08;
inline constexpr std::uint8_t kStdNtc = 0x10;     ///< TQ types only
// Header, 1S form.
inline constexpr std::uint8_t kOneSTkLinear = 0x01;
inline constexpr std::uint8_t kOneSAlways = 0x02;
inline constexpr std::uint8_t kOneSNtc = 0x04;    ///< TQ types only
// Acoustic signal.
inline constexpr std::uint8_t kPiezoActive = 0x02;
inline constexpr std::uint8_t kPiezoLatching = 0x04;
// Relay, opto-couplers and analog outputs.
inline constexpr std::uint8_t kSourceTemperature = 0x01;
inline constexpr std::uint8_t kPulseFunction = 0x02;    ///< relay, opto
inline constexpr std::uint8_t kInverted = 0x08;         ///< relay (switching points only), opto
inline constexpr std::uint8_t kPulse1kHz = 0x10;        ///< opto
inline constexpr std::uint8_t kCurrent4to20 = 0x02;     ///< analog
} // namespace bits

/// "Quelle" of an output: item 0 "LF", item 1 "Temperatur".
enum class Source : std::uint8_t { Conductivity = 0, Temperature = 1 };
/// "Funktion" of the relay and the opto-couplers: item 0 "Schaltpunkte", item 1 pulses.
enum class OutputFunction : std::uint8_t { SwitchingPoints = 0, Pulses = 1 };
/// Current range of an analog output: item 0 "0..20mA", item 1 "4..20mA".
enum class CurrentRange : std::uint8_t { From0mA = 0, From4mA = 1 };

/// The configuration data of a payload: offsets 1 .. n-3, between the kind byte and the checksum
/// (nothing for a payload shorter than 3 bytes).
std::span<const std::uint8_t> configData(std::span<const std::uint8_t> payload) noexcept;
/// Offsets 1 .. n-1: the configuration data followed by its checksum.
std::span<const std::uint8_t> checkedData(std::span<const std::uint8_t> payload) noexcept;

/// The configuration checksum of a payload: CRC-16/MODBUS over offsets 1 .. n-3 (the data
/// between kind byte and checksum). A payload shorter than 3 bytes gives the checksum of nothing.
std::uint16_t configChecksum(std::span<const std::uint8_t> payload) noexcept;

/// A payload's fields as the device holds them, in the wire order of its layout: each field's device
/// integer or flag byte, as it stands (flag bits are read only when a payload is taken apart into
/// items, decodeItems below).
struct PayloadFields {
    std::uint8_t kind = 0;
    std::span<const WireField> fields;   ///< the layout's fields (of the table that read them)
    std::vector<std::int32_t> raw;       ///< one per field
    std::uint16_t receivedChecksum = 0;  ///< the payload's last two bytes (low byte first)
    std::uint16_t expectedChecksum = 0;  ///< checksum of the received data
    bool checksumOk = false;

    /// The values of the fields of one kind, in wire order (e.g. both analog outputs' end values).
    std::vector<std::int32_t> all(Wire wire) const;
    /// The value of the first field of a kind; 0 when the layout has none.
    std::int32_t first(Wire wire) const;
};

/// Reads the fields of a payload (kind byte first) of the type's layout. Nothing when its length is
/// not the layout's length. The checksum is reported, not enforced.
std::optional<PayloadFields> readFields(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload,
                                        const ItemTable& table = kProgramItems);

/// The bytes of a payload from its fields: the kind, each field as it stands, receivedChecksum as
/// its checksum. writeFields(*readFields(type, p)) == p for every payload p of the layout's length.
std::vector<std::uint8_t> writeFields(const PayloadFields& fields);

/// Cell constant of the standard header's bits 1,0; nothing for the combination 3.
std::optional<CellConstant> cellConstantFromBits(std::uint8_t cellBits) noexcept;
/// Function of a relay or opto flag's bits 2,1; nothing for 2 and 3.
std::optional<OutputFunction> functionFromBits(std::uint8_t functionBits) noexcept;
/// Current range of an analog flag's bits 2,1; nothing for 2 and 3.
std::optional<CurrentRange> currentRangeFromBits(std::uint8_t currentBits) noexcept;

/* ---- Payloads from and into items ---- */

/// The fields of a layout in wire order, after the kind byte and before the checksum (the program's
/// item table).
std::span<const WireField> wireFields(Layout layout) noexcept;

/// The "W" payload of a device type from item values by id (delays in seconds, list indexes,
/// 1/0 for checked buttons, shown values), with its configuration checksum. Empty when the range
/// index has no entry in the range list of the type's header form. `values` holds table.count() items;
/// the layout's fields are the table's.
std::vector<std::uint8_t> encodeItems(const DeviceTypeInfo& type, std::span<const double> values,
                                      const ItemTable& table = kProgramItems);

/// What taking a payload apart into items asks of the items' holder.
class ItemSink {
public:
    virtual ~ItemSink() = default;
    virtual double value(ItemId id) const = 0;
    virtual void set(ItemId id, double value) = 0;
    /// A device conductivity as shown, with the range in force.
    virtual double shown(std::int32_t raw) const = 0;
    /// The range and the relay's source or function arrived: limits and units follow them.
    virtual void applyMeasuringRange() = 0;
    /// An opto-coupler's source arrived: its switching points' limits follow it.
    virtual void applyOptoLimits() = 0;
};

/// Takes a payload of the type's layout length (kind byte first) apart into items, field by field in
/// wire order; flag bits without meaning leave their item as it is. A payload of another length than
/// the table's fields give is left alone.
void decodeItems(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload, ItemSink& sink,
                 const ItemTable& table = kProgramItems);

/// Every item of a table at its row's default (list indexes, 1/0 for checked buttons, values, delay
/// seconds), by id: the items of a fresh configuration window. Of each opto-coupler's two frequency
/// buttons the one without a row is checked when its row's button is not.
std::vector<double> defaultItemValues(const ItemTable& table = kProgramItems);

/// Item values kept as they are set, for taking a payload apart without a window: conductivities
/// are shown with the range and cell constant the payload carries.
class ItemValues : public ItemSink {
public:
    ItemValues(const DeviceTypeInfo& type, const ItemTable& table = kProgramItems);
    double value(ItemId id) const override { return values[id]; }
    /// As set by the program: checking a radio button unchecks the others of its group.
    void set(ItemId id, double value) override;
    double shown(std::int32_t raw) const override;
    void applyMeasuringRange() override {}
    void applyOptoLimits() override {}

    std::vector<double> values;

private:
    const DeviceTypeInfo* m_type;
    std::span<const WireField> m_fields;
};

} // namespace config
