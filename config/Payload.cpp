/*
 * Turns the item values of a device into a configuration write payload, and turns a read payload
 * back into item values. Both directions walk the WireField list of the device layout from the
 * ItemTable: a kind byte, then each field as 1 byte or 4 bytes little-endian, then a 2-byte
 * CRC-16/Modbus over the bytes between kind and checksum. Conductivity values depend on the
 * measuring range chosen by the Index field and on the selected cell-constant button. encodeItems
 * therefore works these out before it writes anything, while decodeItems lets the sink apply the
 * range as soon as the Index field has been read. PayloadFields holds the raw field values, so a
 * payload can be inspected and written out again without any unit conversion.
 */
#include "config/Payload.h"

#include <limits>

#include "config/Conversion.h"
#include "config/Rounding.h"
#include "protocol/Crc16.h"
#include "protocol/LittleEndian.h"

namespace config {

namespace {

/* ---- encoding ---- */

/// The range state and cell constant that conductivity thresholds are converted with.
struct Scale {
    HeaderForm form;
    int unitFactor;
    int fullScale;
    // The multiplier from cellMultiplier, not the button index.
    int cell;

    std::int32_t device(double v) const { return toDeviceValue(v, unitFactor, form, cell); }
    /// Acoustic, relay (LF) and opto thresholds are rounded to whole display units first.
    std::int32_t deviceWhole(double v) const { return device(roundHalfEvenToWhole(v)); }
    // The full-scale value of the range, converted like any threshold, so it carries the same unit
    // factor and cell multiplier.
    std::int32_t endValue() const { return device(static_cast<double>(fullScale)); }
};

constexpr std::int32_t kTemperatureEnd = 1000; // 100.0 °C in 0.1 °C

std::uint8_t lowByte(long long v)
{
    // Keeps the low 8 bits through an unsigned conversion: -1 becomes 255 and 300 becomes 44.
    return static_cast<std::uint8_t>(static_cast<unsigned long long>(v) & 0xFFu);
}

std::int32_t tenths(double v)
{
    // Clamps to the int32 limits instead of wrapping. Example: 21.5 °C gives 215.
    const long long r = roundHalfEven(v * 10.0);
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (r < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::uint8_t flagIf(bool on, std::uint8_t bit)
{
    return on ? bit : std::uint8_t{0};
}

/* ---- writing ---- */

/// Writes little-endian fields front to back, in the order the reader below takes them.
struct Writer {
    std::vector<std::uint8_t>& out;

    void u8(std::uint8_t v) { out.push_back(v); }
    void i32(std::int32_t v)
    {
        // Grows the vector by four bytes first, so putLe32 fills the bytes that were just added at
        // the end.
        out.resize(out.size() + 4);
        protocol::putLe32(out, out.size() - 4, static_cast<std::uint32_t>(v));
    }
};

/* ---- decoding ---- */

/// Reads little-endian fields from a payload front to back; the length is checked beforehand.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;

    // Neither read checks bounds; readFields compares the payload length with wire::length before
    // any read.
    std::uint8_t u8() { return bytes[pos++]; }
    std::int32_t i32()
    {
        const std::uint32_t u = protocol::le32(bytes, pos);
        pos += 4;
        return static_cast<std::int32_t>(u);
    }
};

std::uint8_t bits21(std::uint8_t flags)
{
    // Bits 1 and 2 of a flag byte as a number from 0 to 3. Example: 0x06 gives 3, which both
    // functionFromBits and currentRangeFromBits refuse.
    return static_cast<std::uint8_t>((flags >> 1) & 0x03u);
}

} // namespace

std::span<const std::uint8_t> configData(std::span<const std::uint8_t> payload) noexcept
{
    // Drops the kind byte and the two checksum bytes. Example: a 10-byte payload gives bytes 1 to
    // 7. Anything shorter than 3 bytes gives an empty span.
    return payload.size() < 3 ? std::span<const std::uint8_t>{} : payload.subspan(1, payload.size() - 3);
}

std::span<const std::uint8_t> checkedData(std::span<const std::uint8_t> payload) noexcept
{
    // Everything after the kind byte, including the checksum.
    return payload.empty() ? payload : payload.subspan(1);
}

std::uint16_t configChecksum(std::span<const std::uint8_t> payload) noexcept
{
    // The kind byte is not part of the sum, so the same data gives the same checksum whatever its
    // kind.
    return protocol::crc16Modbus(configData(payload));
}

std::optional<CellConstant> cellConstantFromBits(std::uint8_t cellBits) noexcept
{
    switch (cellBits) {
    // Only 0 to 2 are cell constants; bit pattern 3 gives nothing, and decodeItems then sets no
    // cell button.
    case 0: return CellConstant::K1;
    case 1: return CellConstant::K01;
    case 2: return CellConstant::K001;
    default: return std::nullopt;
    }
}

std::optional<OutputFunction> functionFromBits(std::uint8_t functionBits) noexcept
{
    switch (functionBits) {
    case 0: return OutputFunction::SwitchingPoints;
    case 1: return OutputFunction::Pulses;
    default: return std::nullopt;
    }
}

std::optional<CurrentRange> currentRangeFromBits(std::uint8_t currentBits) noexcept
{
    switch (currentBits) {
    case 0: return CurrentRange::From0mA;
    case 1: return CurrentRange::From4mA;
    default: return std::nullopt;
    }
}

/* ---- payloads from and into items ---- */

namespace {


const std::array<ItemId, 5>& idsOf(const WireField& f, HeaderForm form)
{
    // The OneS header form reads its own item set for the same wire field.
    return form == HeaderForm::OneS ? f.oneS : f.items;
}

/// A list index of a source, function or current range: item 1 sets the bit.
bool second(double index) { return index == 1; }

std::uint8_t headerFlagsOf(const DeviceTypeInfo& type, const std::array<ItemId, 5>& ids, std::span<const double> v,
                           std::size_t cell)
{
    // ids[1] is the linear-TK item and ids[3] the NTC item, as decodeItems sets them. The sensor
    // flag is only ever set for the analog layout.
    const bool linear = v[ids[1]] != 0;
    const bool sensor = type.layout == Layout::Analog && v[ids[3]] != 0;
    if (type.header == HeaderForm::OneS)
        return flagIf(linear, bits::kOneSTkLinear) | bits::kOneSAlways | flagIf(sensor, bits::kOneSNtc);
    // Cell index 0 sets no cell bit; the OneS form carries no cell bits at all.
    return flagIf(cell == 1, bits::kStdCell01) | flagIf(cell == 2, bits::kStdCell001) | flagIf(linear, bits::kStdTkLinear)
           | bits::kStdAlways | flagIf(sensor, bits::kStdNtc);
}

} // namespace

std::span<const WireField> wireFields(Layout layout) noexcept
{
    return kProgramItems.fields(layout);
}

std::vector<std::int32_t> PayloadFields::all(Wire wire) const
{
    std::vector<std::int32_t> out;
    // Stops at the shorter of fields and raw.
    for (std::size_t i = 0; i < fields.size() && i < raw.size(); ++i)
        if (fields[i].wire == wire)
            out.push_back(raw[i]);
    return out;
}

std::int32_t PayloadFields::first(Wire wire) const
{
    const std::vector<std::int32_t> found = all(wire);
    // 0 when no field has that wire kind.
    return found.empty() ? 0 : found.front();
}

std::optional<PayloadFields> readFields(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload,
                                        const ItemTable& table)
{
    PayloadFields p;
    p.fields = table.fields(type.layout);
    const auto n = static_cast<std::size_t>(wire::length(p.fields));
    // The length must match exactly; any other size gives nothing rather than a partial read.
    if (payload.size() != n)
        return std::nullopt;
    Reader r{payload};
    p.kind = r.u8();
    p.raw.reserve(p.fields.size());
    for (const WireField& f : p.fields)
        p.raw.push_back(f.width() == 4 ? r.i32() : r.u8());
    p.receivedChecksum = protocol::le16(payload, n - 2);
    // The checksum the data should carry; checksumOk below is worked out separately from the data
    // together with the received bytes.
    p.expectedChecksum = configChecksum(payload);
    /* Data followed by its own checksum sums to 0 exactly when the checksum fits. */
    p.checksumOk = protocol::crc16Modbus(checkedData(payload)) == 0;
    return p;
}

std::vector<std::uint8_t> writeFields(const PayloadFields& p)
{
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(wire::length(p.fields)));
    Writer w{out};
    w.u8(p.kind);
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        // A field without a raw value is written as 0.
        const std::int32_t v = i < p.raw.size() ? p.raw[i] : 0;
        if (p.fields[i].width() == 4)
            w.i32(v);
        else
            w.u8(lowByte(v));
    }
    out.resize(out.size() + 2);
    // The checksum written is receivedChecksum as it was read, not one recomputed from the fields.
    protocol::putLe16(out, out.size() - 2, p.receivedChecksum);
    return out;
}

std::vector<double> defaultItemValues(const ItemTable& table)
{
    std::vector<double> v(table.count(), 0.0);
    for (ItemId i = 0; i < table.count(); ++i)
        if (const ConfigItem* row = table.row(i))
            v[i] = row->defaultValue;
    for (const ids::OptoIds& o : {ids::kOpto1, ids::kOpto2})
        v[o.at100Hz] = v[o.at1kHz] != 0 ? 0 : 1;
    return v;
}

ItemValues::ItemValues(const DeviceTypeInfo& type, const ItemTable& table)
    : values(defaultItemValues(table)), m_type(&type), m_fields(table.fields(type.layout))
{
}

void ItemValues::set(ItemId id, double value)
{
    // A non-zero value first goes through uncheckOthersOfGroup; a zero is stored without touching
    // the group.
    if (value != 0)
        uncheckOthersOfGroup(values, id);
    values[id] = value;
}

double ItemValues::shown(std::int32_t raw) const
{
    int rangeIndex = -1;
    for (const WireField& f : m_fields)
        if (f.wire == Wire::Index)
            rangeIndex = static_cast<int>(values[idsOf(f, m_type->header)[0]]);
    const MeasuringRange* range = findRange(m_type->header, rangeIndex);
    std::size_t cell = 0;
    for (std::size_t i = 0; i < kCellConstantGroup.size(); ++i)
        if (values[kCellConstantGroup[i]] != 0)
            cell = i;
    // Without a known range a unit factor of 0 is passed on.
    return fromDeviceValue(raw, range ? range->unitFactor : 0, m_type->header,
                           cellMultiplier(static_cast<CellConstant>(cell)));
}

std::vector<std::uint8_t> encodeItems(const DeviceTypeInfo& type, std::span<const double> v, const ItemTable& table)
{
    const std::span<const WireField> fields = table.fields(type.layout);
    int rangeIndex = -1;
    for (const WireField& f : fields)
        if (f.wire == Wire::Index)
            rangeIndex = static_cast<int>(v[idsOf(f, type.header)[0]]);
    const MeasuringRange* range = findRange(type.header, rangeIndex);
    // Without a known range the result is empty, not a partial payload.
    if (!range)
        return {};
    /* The last checked cell-constant button counts, as the buttons are read from 1 to 0,01. */
    std::size_t cell = 0;
    for (std::size_t i = 0; i < kCellConstantGroup.size(); ++i)
        if (v[kCellConstantGroup[i]] != 0)
            cell = i;
    // The cell index is converted to its multiplier here; headerFlagsOf still gets the index.
    const Scale s{type.header, range->unitFactor, range->fullScale, cellMultiplier(static_cast<CellConstant>(cell))};

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(wire::length(fields)));
    Writer w{out};
    // Always the write kind, whatever kind the device sent.
    w.u8(kKindWrite);
    for (const WireField& f : fields) {
        const std::array<ItemId, 5>& ids = idsOf(f, type.header);
        const auto at = [&v, &ids](std::size_t i) { return v[ids[i]]; };
        switch (f.wire) {
        case Wire::HeaderFlags: w.u8(headerFlagsOf(type, ids, v, cell)); break;
        // Example: 2.5 becomes 25.
        case Wire::Tenths: w.u8(lowByte(roundHalfEven(at(0) * 10.0))); break;
        // The index is cut toward zero, then reduced to its low byte.
        case Wire::Index: w.u8(lowByte(static_cast<long long>(at(0)))); break;
        case Wire::RangeEnd: w.i32(s.endValue()); break;
        case Wire::Conductivity: w.i32(s.device(at(0))); break;
        case Wire::WholeConductivity: w.i32(s.deviceWhole(at(0))); break;
        case Wire::RelayLow:
        case Wire::RelayHigh: {
            // Item 1 of the source list means temperature: thresholds are then in 0.1 °C,
            // otherwise they are conductivity rounded to whole units.
            const bool temperature = second(at(1));
            /* In pulse mode the relay spans the whole scale; the switching points are not sent. */
            if (second(at(2)))
                w.i32(f.wire == Wire::RelayLow ? 0 : temperature ? kTemperatureEnd : s.endValue());
            else
                w.i32(temperature ? tenths(at(0)) : s.deviceWhole(at(0)));
            break;
        }
        case Wire::Delay: w.u8(lowByte(static_cast<long long>(at(0)))); break;
        case Wire::PiezoFlags:
            w.u8(flagIf(at(0) != 0, bits::kPiezoActive) | flagIf(at(1) != 0, bits::kPiezoLatching));
            break;
        case Wire::RelayFlags:
            // The relay sends the inverted bit only in switching-point mode; the opto outputs
            // below send it in both modes.
            w.u8(flagIf(second(at(0)), bits::kSourceTemperature) | flagIf(second(at(1)), bits::kPulseFunction)
                 | flagIf(!second(at(1)) && at(2) != 0, bits::kInverted));
            break;
        case Wire::OptoFlags:
            w.u8(flagIf(second(at(0)), bits::kSourceTemperature) | flagIf(second(at(1)), bits::kPulseFunction)
                 | flagIf(at(2) != 0, bits::kInverted) | flagIf(at(3) != 0, bits::kPulse1kHz));
            break;
        case Wire::AnalogFlags:
            w.u8(flagIf(second(at(0)), bits::kSourceTemperature) | flagIf(second(at(1)), bits::kCurrent4to20));
            break;
        // The analog end value is not read from any item: 100.0 °C for a temperature source, the
        // range end otherwise.
        case Wire::AnalogEnd: w.i32(second(at(0)) ? kTemperatureEnd : s.endValue()); break;
        }
    }
    out.resize(out.size() + 2);
    // The two placeholder bytes are appended before the checksum is taken, and configData leaves
    // out the last two bytes, so the placeholders are not summed.
    protocol::putLe16(out, out.size() - 2, configChecksum(out));
    return out;
}

void decodeItems(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload, ItemSink& sink,
                 const ItemTable& table)
{
    const std::optional<PayloadFields> read = readFields(type, payload, table);
    // On a payload of the wrong length the sink receives nothing.
    if (!read)
        return;
    const bool oneS = type.header == HeaderForm::OneS;
    for (std::size_t at = 0; at < read->fields.size(); ++at) {
        const WireField& f = read->fields[at];
        const std::int32_t raw = read->raw[at];
        const auto flags = static_cast<std::uint8_t>(raw);
        const std::array<ItemId, 5>& ids = idsOf(f, type.header);
        const auto flag = [&sink](ItemId id, bool on) { sink.set(id, on ? 1 : 0); };
        switch (f.wire) {
        case Wire::HeaderFlags: {
            if (!oneS)
                if (const auto cell = cellConstantFromBits(static_cast<std::uint8_t>(flags & 0x03u)))
                    sink.set(kCellConstantGroup[static_cast<std::size_t>(*cell)], 1);
            const bool linear = (flags & (oneS ? bits::kOneSTkLinear : bits::kStdTkLinear)) != 0;
            sink.set(linear ? ids[1] : ids[0], 1);
            if (type.layout == Layout::Analog)
                sink.set((flags & (oneS ? bits::kOneSNtc : bits::kStdNtc)) != 0 ? ids[3] : ids[2], 1);
            break;
        }
        // Example: byte 25 becomes 2.5.
        case Wire::Tenths: sink.set(ids[0], flags / 10.0); break;
        case Wire::Index:
            sink.set(ids[0], flags);
            // The range is applied right after the index, so conductivity fields read later are
            // shown in it through sink.shown.
            sink.applyMeasuringRange();
            break;
        case Wire::RangeEnd:
        // End values are derived from the range and source when writing, so nothing is read from
        // them.
        case Wire::AnalogEnd: break;
        case Wire::Conductivity:
        case Wire::WholeConductivity: sink.set(ids[0], sink.shown(raw)); break;
        case Wire::RelayLow:
        case Wire::RelayHigh: {
            // The source item read earlier decides the unit: with temperature, 215 becomes 21.5
            // °C; otherwise the raw value goes through sink.shown.
            sink.set(ids[0], second(sink.value(ids[1])) ? raw / 10.0 : sink.shown(raw));
            break;
        }
        case Wire::Delay: sink.set(ids[0], flags); break;
        case Wire::PiezoFlags: {
            flag(ids[0], (flags & bits::kPiezoActive) != 0);
            flag(ids[1], (flags & bits::kPiezoLatching) != 0);
            break;
        }
        case Wire::RelayFlags: {
            flag(ids[0], (flags & bits::kSourceTemperature) != 0);
            if (const auto fn = functionFromBits(bits21(flags)))
                sink.set(ids[1], static_cast<double>(*fn));
            // Applied after the source and the function are set, so the range sees both.
            sink.applyMeasuringRange();
            flag(ids[2], (flags & bits::kInverted) != 0);
            break;
        }
        case Wire::OptoFlags: {
            flag(ids[0], (flags & bits::kSourceTemperature) != 0);
            /* The switching points must fit the limits of the received source. */
            sink.applyOptoLimits();
            if (const auto fn = functionFromBits(bits21(flags)))
                sink.set(ids[1], static_cast<double>(*fn));
            flag(ids[2], (flags & bits::kInverted) != 0);
            // The 1 kHz bit selects ids[3]; without it ids[4] is set.
            sink.set((flags & bits::kPulse1kHz) != 0 ? ids[3] : ids[4], 1);
            break;
        }
        case Wire::AnalogFlags: {
            flag(ids[0], (flags & bits::kSourceTemperature) != 0);
            // A bit pattern other than 0 or 1 leaves the current-range item unchanged.
            if (const auto c = currentRangeFromBits(bits21(flags)))
                sink.set(ids[1], static_cast<double>(*c));
            break;
        }
        }
    }
}

} // namespace config
