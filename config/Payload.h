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

/// Payload length n of a layout, kind byte and checksum included.
constexpr int payloadLength(Layout layout) noexcept
{
    switch (layout) {
    case Layout::LedRelay: return 53;
    case Layout::LedAnalog: return 36;
    case Layout::Opto: return 32;
    case Layout::Analog: return 20;
    }
    return 0;
}

/// Every device type's payload length is the one of its layout.
constexpr bool payloadLengthsFitLayouts() noexcept
{
    for (const DeviceTypeInfo& t : kDeviceTypes)
        if (t.payloadLength != payloadLength(t.layout))
            return false;
    return true;
}
static_assert(payloadLengthsFitLayouts(), "a device type's payload length differs from its layout's");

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

/* The structs below hold displayed values (range unit per cm, °C, percent, seconds); their
   member initialisers are the defaults of a fresh configuration window. */

struct LedValues {
    double redFrom = 20, redTo = 100, greenFrom = 0, greenTo = 50;
};

struct PiezoValues {
    bool active = true;
    bool latching = false;
    double from = 95, to = 100;
    int onDelay = 8, offDelay = 0;   ///< seconds; only the low 8 bits are sent
};

struct RelayValues {
    Source source = Source::Conductivity;
    OutputFunction function = OutputFunction::SwitchingPoints;
    bool inverted = false;
    double from = 20, to = 100;      ///< conductivity or °C, by source
    int onDelay = 0, offDelay = 0;
};

struct OptoValues {
    Source source = Source::Conductivity;
    OutputFunction function = OutputFunction::SwitchingPoints;
    bool inverted = false;
    bool pulse1kHz = true;           ///< full-scale pulse frequency 1 kHz, else 100 Hz
    double from = 4000, to = 5000;   ///< always converted like conductivities
    int onDelay = 0, offDelay = 0;
};

struct AnalogValues {
    Source source = Source::Conductivity;
    CurrentRange current = CurrentRange::From0mA;
};

/// One configuration as displayed values. Blocks a device type does not have are ignored.
struct ConfigValues {
    int rangeIndex = kDefaultStandardRange;  ///< index into the range list of the type's header form
    CellConstant cell = CellConstant::K1;    ///< standard form only
    bool tkLinear = false;                   ///< linear temperature compensation, else natural
    double tkCoefficient = 0.0;              ///< percent, 0.0 .. 6.0
    bool ntcSensor = true;                   ///< TQ types only: NTC, else Pt1000
    LedValues led;
    PiezoValues piezo;
    RelayValues relay;
    OptoValues opto1, opto2;
    AnalogValues analog1{Source::Temperature, CurrentRange::From0mA};
    AnalogValues analog2{Source::Conductivity, CurrentRange::From0mA};
};

/// The defaults of a fresh configuration of a device type (range "100µS" or, 1S form, "100mS").
ConfigValues defaultValues(const DeviceTypeInfo& type);

/// The configuration data of a payload: offsets 1 .. n-3, between the kind byte and the checksum
/// (nothing for a payload shorter than 3 bytes).
std::span<const std::uint8_t> configData(std::span<const std::uint8_t> payload) noexcept;
/// Offsets 1 .. n-1: the configuration data followed by its checksum.
std::span<const std::uint8_t> checkedData(std::span<const std::uint8_t> payload) noexcept;

/// The configuration checksum of a payload: CRC-16/MODBUS over offsets 1 .. n-3 (the data
/// between kind byte and checksum). A payload shorter than 3 bytes gives the checksum of nothing.
std::uint16_t configChecksum(std::span<const std::uint8_t> payload) noexcept;

/// The "W" payload of a device type, with its configuration checksum. Empty when values.rangeIndex
/// has no entry in the range list of the type's header form.
std::vector<std::uint8_t> encodePayload(const DeviceTypeInfo& type, const ConfigValues& values);

/* Decoded payloads keep the device integers and flag bytes as they are, with the flag bits split
   out; turning them into displayed values needs the range state and is left to the caller. */

struct DecodedHeader {
    std::uint8_t flags = 0;
    std::uint8_t cellBits = 0;        ///< standard form: bits 1,0 (0: 1, 1: 0.1, 2: 0.01, 3: none); 1S: 0
    bool tkLinear = false;
    bool ntcSensor = false;           ///< meaningful for the TQ types only
    std::uint8_t tkCoefficient = 0;   ///< 0.1 %
    std::uint8_t rangeIndex = 0;
    std::int32_t rangeEnd = 0;        ///< device units
};

struct DecodedLed {
    std::int32_t redFrom = 0, redTo = 0, greenFrom = 0, greenTo = 0;
};

struct DecodedPiezo {
    std::uint8_t flags = 0;
    bool active = false, latching = false;
    std::int32_t from = 0, to = 0;
    std::uint8_t onDelay = 0, offDelay = 0;
};

/// Relay or opto-coupler.
struct DecodedOutput {
    std::uint8_t flags = 0;
    bool sourceTemperature = false;
    std::uint8_t functionBits = 0;    ///< bits 2,1 (0: switching points, 1: pulses, 2 and 3: none)
    bool inverted = false;
    bool pulse1kHz = false;           ///< opto only
    std::int32_t from = 0, to = 0;    ///< relay with source temperature: 0.1 °C
    std::uint8_t onDelay = 0, offDelay = 0;
};

struct DecodedAnalog {
    std::uint8_t flags = 0;
    bool sourceTemperature = false;
    std::uint8_t currentBits = 0;     ///< bits 2,1 (0: 0..20mA, 1: 4..20mA, 2 and 3: none)
    std::int32_t endValue = 0;
};

/// A payload taken apart. Only the blocks of the layout are filled; the others stay zero.
struct DecodedPayload {
    std::uint8_t kind = 0;
    DecodedHeader header;
    DecodedLed led;                   ///< LED-relay, LED-analog
    DecodedPiezo piezo;               ///< LED-relay
    DecodedOutput relay;              ///< LED-relay
    DecodedOutput opto1, opto2;       ///< opto
    DecodedAnalog analog1;            ///< LED-relay, LED-analog, analog
    DecodedAnalog analog2;            ///< LED-analog, analog
    std::uint16_t receivedChecksum = 0;  ///< offsets n-2 (low), n-1 (high)
    std::uint16_t expectedChecksum = 0;  ///< checksum of the received data
    bool checksumOk = false;
};

/// Takes a payload (kind byte first) of a layout apart. Nothing when its length is not the
/// layout's length. The checksum is reported, not enforced.
std::optional<DecodedPayload> decodePayload(Layout layout, HeaderForm form, std::span<const std::uint8_t> payload);
std::optional<DecodedPayload> decodePayload(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload);

/// The bytes of a payload from its fields: the kind, the flag bytes as they are (the flag bits split
/// out beside them are not looked at), the device integers, and receivedChecksum as its checksum.
/// For every payload p of the layout's length, encodeDecodedPayload(layout, *decodePayload(layout,
/// form, p)) == p.
std::vector<std::uint8_t> encodeDecodedPayload(Layout layout, const DecodedPayload& decoded);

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

/// The item values a ConfigValues describes for a device type (for callers that hold that form).
std::vector<double> itemValuesOf(const DeviceTypeInfo& type, const ConfigValues& values);

} // namespace config
