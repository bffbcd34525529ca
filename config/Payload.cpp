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
    int cell;

    std::int32_t device(double v) const { return toDeviceValue(v, unitFactor, form, cell); }
    /// Acoustic, relay (LF) and opto thresholds are rounded to whole display units first.
    std::int32_t deviceWhole(double v) const { return device(roundHalfEvenToWhole(v)); }
    std::int32_t endValue() const { return device(static_cast<double>(fullScale)); }
};

constexpr std::int32_t kTemperatureEnd = 1000; // 100.0 °C in 0.1 °C

std::uint8_t lowByte(long long v)
{
    return static_cast<std::uint8_t>(static_cast<unsigned long long>(v) & 0xFFu);
}

std::int32_t tenths(double v)
{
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
        out.resize(out.size() + 4);
        protocol::putLe32(out, out.size() - 4, static_cast<std::uint32_t>(v));
    }
};

void writeHeader(Writer& w, const DecodedHeader& h)
{
    w.u8(h.flags);
    w.u8(h.tkCoefficient);
    w.u8(h.rangeIndex);
    w.i32(h.rangeEnd);
}

void writeLed(Writer& w, const DecodedLed& led)
{
    w.i32(led.redFrom);
    w.i32(led.redTo);
    w.i32(led.greenFrom);
    w.i32(led.greenTo);
}

/* The acoustic signal, the relay and the opto-couplers share one block: flags, from, to, two delays. */
template <class Block>
void writeSwitchingBlock(Writer& w, const Block& b)
{
    w.u8(b.flags);
    w.i32(b.from);
    w.i32(b.to);
    w.u8(b.onDelay);
    w.u8(b.offDelay);
}

void writeAnalog(Writer& w, const DecodedAnalog& a)
{
    w.u8(a.flags);
    w.i32(a.endValue);
}

void writeBlocks(Writer& w, Layout layout, const DecodedPayload& d)
{
    switch (layout) {
    case Layout::LedRelay:
        writeLed(w, d.led);
        writeSwitchingBlock(w, d.piezo);
        writeSwitchingBlock(w, d.relay);
        writeAnalog(w, d.analog1);
        break;
    case Layout::LedAnalog:
        writeLed(w, d.led);
        writeAnalog(w, d.analog1);
        writeAnalog(w, d.analog2);
        break;
    case Layout::Opto:
        writeSwitchingBlock(w, d.opto1);
        writeSwitchingBlock(w, d.opto2);
        break;
    case Layout::Analog:
        writeAnalog(w, d.analog1);
        writeAnalog(w, d.analog2);
        break;
    }
}

/* ---- decoding ---- */

/// Reads little-endian fields from a payload front to back; the length is checked beforehand.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;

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
    return static_cast<std::uint8_t>((flags >> 1) & 0x03u);
}

DecodedHeader readHeader(Reader& r, HeaderForm form)
{
    DecodedHeader h;
    h.flags = r.u8();
    if (form == HeaderForm::OneS) {
        h.tkLinear = (h.flags & bits::kOneSTkLinear) != 0;
        h.ntcSensor = (h.flags & bits::kOneSNtc) != 0;
    } else {
        h.cellBits = static_cast<std::uint8_t>(h.flags & 0x03u);
        h.tkLinear = (h.flags & bits::kStdTkLinear) != 0;
        h.ntcSensor = (h.flags & bits::kStdNtc) != 0;
    }
    h.tkCoefficient = r.u8();
    h.rangeIndex = r.u8();
    h.rangeEnd = r.i32();
    return h;
}

DecodedLed readLed(Reader& r)
{
    DecodedLed led;
    led.redFrom = r.i32();
    led.redTo = r.i32();
    led.greenFrom = r.i32();
    led.greenTo = r.i32();
    return led;
}

DecodedPiezo readPiezo(Reader& r)
{
    DecodedPiezo p;
    p.flags = r.u8();
    p.active = (p.flags & bits::kPiezoActive) != 0;
    p.latching = (p.flags & bits::kPiezoLatching) != 0;
    p.from = r.i32();
    p.to = r.i32();
    p.onDelay = r.u8();
    p.offDelay = r.u8();
    return p;
}

DecodedOutput readOutput(Reader& r)
{
    DecodedOutput o;
    o.flags = r.u8();
    o.sourceTemperature = (o.flags & bits::kSourceTemperature) != 0;
    o.functionBits = bits21(o.flags);
    o.inverted = (o.flags & bits::kInverted) != 0;
    o.pulse1kHz = (o.flags & bits::kPulse1kHz) != 0;
    o.from = r.i32();
    o.to = r.i32();
    o.onDelay = r.u8();
    o.offDelay = r.u8();
    return o;
}

DecodedAnalog readAnalog(Reader& r)
{
    DecodedAnalog a;
    a.flags = r.u8();
    a.sourceTemperature = (a.flags & bits::kSourceTemperature) != 0;
    a.currentBits = bits21(a.flags);
    a.endValue = r.i32();
    return a;
}

void readBlocks(Reader& r, Layout layout, DecodedPayload& d)
{
    switch (layout) {
    case Layout::LedRelay:
        d.led = readLed(r);
        d.piezo = readPiezo(r);
        d.relay = readOutput(r);
        d.analog1 = readAnalog(r);
        break;
    case Layout::LedAnalog:
        d.led = readLed(r);
        d.analog1 = readAnalog(r);
        d.analog2 = readAnalog(r);
        break;
    case Layout::Opto:
        d.opto1 = readOutput(r);
        d.opto2 = readOutput(r);
        break;
    case Layout::Analog:
        d.analog1 = readAnalog(r);
        d.analog2 = readAnalog(r);
        break;
    }
}

} // namespace

ConfigValues defaultValues(const DeviceTypeInfo& type)
{
    ConfigValues v;
    v.rangeIndex = type.header == HeaderForm::OneS ? kDefaultOneSRange : kDefaultStandardRange;
    return v;
}

std::span<const std::uint8_t> configData(std::span<const std::uint8_t> payload) noexcept
{
    return payload.size() < 3 ? std::span<const std::uint8_t>{} : payload.subspan(1, payload.size() - 3);
}

std::span<const std::uint8_t> checkedData(std::span<const std::uint8_t> payload) noexcept
{
    return payload.empty() ? payload : payload.subspan(1);
}

std::uint16_t configChecksum(std::span<const std::uint8_t> payload) noexcept
{
    return protocol::crc16Modbus(configData(payload));
}

std::vector<std::uint8_t> encodePayload(const DeviceTypeInfo& type, const ConfigValues& values)
{
    return encodeItems(type, itemValuesOf(type, values));
}

std::vector<std::uint8_t> encodeDecodedPayload(Layout layout, const DecodedPayload& d)
{
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(payloadLength(layout)));
    Writer w{out};
    w.u8(d.kind);
    writeHeader(w, d.header);
    writeBlocks(w, layout, d);
    out.resize(out.size() + 2);
    protocol::putLe16(out, out.size() - 2, d.receivedChecksum);
    return out;
}

std::optional<DecodedPayload> decodePayload(Layout layout, HeaderForm form, std::span<const std::uint8_t> payload)
{
    const auto n = static_cast<std::size_t>(payloadLength(layout));
    if (payload.size() != n)
        return std::nullopt;
    DecodedPayload d;
    Reader r{payload};
    d.kind = r.u8();
    d.header = readHeader(r, form);
    readBlocks(r, layout, d);
    d.receivedChecksum = protocol::le16(payload, n - 2);
    d.expectedChecksum = configChecksum(payload);
    /* Data followed by its own checksum sums to 0 exactly when the checksum fits. */
    d.checksumOk = protocol::crc16Modbus(checkedData(payload)) == 0;
    return d;
}

std::optional<DecodedPayload> decodePayload(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload)
{
    return decodePayload(type.layout, type.header, payload);
}

std::optional<CellConstant> cellConstantFromBits(std::uint8_t cellBits) noexcept
{
    switch (cellBits) {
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

static_assert(wire::length(wire::kLedRelayLayout) == payloadLength(Layout::LedRelay));
static_assert(wire::length(wire::kLedAnalogLayout) == payloadLength(Layout::LedAnalog));
static_assert(wire::length(wire::kOptoLayout) == payloadLength(Layout::Opto));
static_assert(wire::length(wire::kAnalogLayout) == payloadLength(Layout::Analog));

const std::array<ItemId, 5>& idsOf(const WireField& f, HeaderForm form)
{
    return form == HeaderForm::OneS ? f.oneS : f.items;
}

/// A list index of a source, function or current range: item 1 sets the bit.
bool second(double index) { return index == 1; }

std::uint8_t headerFlagsOf(const DeviceTypeInfo& type, const std::array<ItemId, 5>& ids, std::span<const double> v,
                           std::size_t cell)
{
    const bool linear = v[ids[1]] != 0;
    const bool sensor = type.layout == Layout::Analog && v[ids[3]] != 0;
    if (type.header == HeaderForm::OneS)
        return flagIf(linear, bits::kOneSTkLinear) | bits::kOneSAlways | flagIf(sensor, bits::kOneSNtc);
    return flagIf(cell == 1, bits::kStdCell01) | flagIf(cell == 2, bits::kStdCell001) | flagIf(linear, bits::kStdTkLinear)
           | bits::kStdAlways | flagIf(sensor, bits::kStdNtc);
}

} // namespace

std::span<const WireField> wireFields(Layout layout) noexcept
{
    return kProgramItems.fields(layout);
}

std::vector<std::uint8_t> encodeItems(const DeviceTypeInfo& type, std::span<const double> v, const ItemTable& table)
{
    const std::span<const WireField> fields = table.fields(type.layout);
    int rangeIndex = -1;
    for (const WireField& f : fields)
        if (f.wire == Wire::Index)
            rangeIndex = static_cast<int>(v[idsOf(f, type.header)[0]]);
    const MeasuringRange* range = findRange(type.header, rangeIndex);
    if (!range)
        return {};
    /* The last checked cell-constant button counts, as the buttons are read from 1 to 0,01. */
    std::size_t cell = 0;
    for (std::size_t i = 0; i < kCellConstantGroup.size(); ++i)
        if (v[kCellConstantGroup[i]] != 0)
            cell = i;
    const Scale s{type.header, range->unitFactor, range->fullScale, cellMultiplier(static_cast<CellConstant>(cell))};

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(wire::length(fields)));
    Writer w{out};
    w.u8(kKindWrite);
    for (const WireField& f : fields) {
        const std::array<ItemId, 5>& ids = idsOf(f, type.header);
        const auto at = [&v, &ids](std::size_t i) { return v[ids[i]]; };
        switch (f.wire) {
        case Wire::HeaderFlags: w.u8(headerFlagsOf(type, ids, v, cell)); break;
        case Wire::Tenths: w.u8(lowByte(roundHalfEven(at(0) * 10.0))); break;
        case Wire::Index: w.u8(lowByte(static_cast<long long>(at(0)))); break;
        case Wire::RangeEnd: w.i32(s.endValue()); break;
        case Wire::Conductivity: w.i32(s.device(at(0))); break;
        case Wire::WholeConductivity: w.i32(s.deviceWhole(at(0))); break;
        case Wire::RelayLow:
        case Wire::RelayHigh: {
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
        case Wire::AnalogEnd: w.i32(second(at(0)) ? kTemperatureEnd : s.endValue()); break;
        }
    }
    out.resize(out.size() + 2);
    protocol::putLe16(out, out.size() - 2, configChecksum(out));
    return out;
}

void decodeItems(const DeviceTypeInfo& type, std::span<const std::uint8_t> payload, ItemSink& sink,
                 const ItemTable& table)
{
    const std::span<const WireField> fields = table.fields(type.layout);
    if (payload.size() != static_cast<std::size_t>(wire::length(fields)))
        return;
    const bool oneS = type.header == HeaderForm::OneS;
    Reader r{payload};
    r.u8();   // kind
    for (const WireField& f : fields) {
        const std::array<ItemId, 5>& ids = idsOf(f, type.header);
        const auto flag = [&sink](ItemId id, bool on) { sink.set(id, on ? 1 : 0); };
        switch (f.wire) {
        case Wire::HeaderFlags: {
            const std::uint8_t flags = r.u8();
            if (!oneS)
                if (const auto cell = cellConstantFromBits(static_cast<std::uint8_t>(flags & 0x03u)))
                    sink.set(kCellConstantGroup[static_cast<std::size_t>(*cell)], 1);
            const bool linear = (flags & (oneS ? bits::kOneSTkLinear : bits::kStdTkLinear)) != 0;
            sink.set(linear ? ids[1] : ids[0], 1);
            if (type.layout == Layout::Analog)
                sink.set((flags & (oneS ? bits::kOneSNtc : bits::kStdNtc)) != 0 ? ids[3] : ids[2], 1);
            break;
        }
        case Wire::Tenths: sink.set(ids[0], r.u8() / 10.0); break;
        case Wire::Index:
            sink.set(ids[0], r.u8());
            sink.applyMeasuringRange();
            break;
        case Wire::RangeEnd:
        case Wire::AnalogEnd: r.i32(); break;
        case Wire::Conductivity:
        case Wire::WholeConductivity: sink.set(ids[0], sink.shown(r.i32())); break;
        case Wire::RelayLow:
        case Wire::RelayHigh: {
            const std::int32_t raw = r.i32();
            sink.set(ids[0], second(sink.value(ids[1])) ? raw / 10.0 : sink.shown(raw));
            break;
        }
        case Wire::Delay: sink.set(ids[0], r.u8()); break;
        case Wire::PiezoFlags: {
            const std::uint8_t flags = r.u8();
            flag(ids[0], (flags & bits::kPiezoActive) != 0);
            flag(ids[1], (flags & bits::kPiezoLatching) != 0);
            break;
        }
        case Wire::RelayFlags: {
            const std::uint8_t flags = r.u8();
            flag(ids[0], (flags & bits::kSourceTemperature) != 0);
            if (const auto fn = functionFromBits(bits21(flags)))
                sink.set(ids[1], static_cast<double>(*fn));
            sink.applyMeasuringRange();
            flag(ids[2], (flags & bits::kInverted) != 0);
            break;
        }
        case Wire::OptoFlags: {
            const std::uint8_t flags = r.u8();
            flag(ids[0], (flags & bits::kSourceTemperature) != 0);
            /* The switching points must fit the limits of the received source. */
            sink.applyOptoLimits();
            if (const auto fn = functionFromBits(bits21(flags)))
                sink.set(ids[1], static_cast<double>(*fn));
            flag(ids[2], (flags & bits::kInverted) != 0);
            sink.set((flags & bits::kPulse1kHz) != 0 ? ids[3] : ids[4], 1);
            break;
        }
        case Wire::AnalogFlags: {
            const std::uint8_t flags = r.u8();
            flag(ids[0], (flags & bits::kSourceTemperature) != 0);
            if (const auto c = currentRangeFromBits(bits21(flags)))
                sink.set(ids[1], static_cast<double>(*c));
            break;
        }
        }
    }
}

} // namespace config
