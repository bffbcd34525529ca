#include "config/Payload.h"

#include <limits>

#include "config/Conversion.h"
#include "config/Rounding.h"
#include "protocol/Crc16.h"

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

void putU8(std::vector<std::uint8_t>& out, std::uint8_t v)
{
    out.push_back(v);
}

void putI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((u >> shift) & 0xFFu));
}

std::uint8_t flagIf(bool on, std::uint8_t bit)
{
    return on ? bit : std::uint8_t{0};
}

std::uint8_t headerFlags(const DeviceTypeInfo& type, const ConfigValues& v)
{
    const bool sensor = type.layout == Layout::Analog && v.ntcSensor;
    if (type.header == HeaderForm::OneS)
        return flagIf(v.tkLinear, bits::kOneSTkLinear) | bits::kOneSAlways | flagIf(sensor, bits::kOneSNtc);
    return flagIf(v.cell == CellConstant::K01, bits::kStdCell01) | flagIf(v.cell == CellConstant::K001, bits::kStdCell001)
           | flagIf(v.tkLinear, bits::kStdTkLinear) | bits::kStdAlways | flagIf(sensor, bits::kStdNtc);
}

void putHeader(std::vector<std::uint8_t>& out, const DeviceTypeInfo& type, const ConfigValues& v, const Scale& s)
{
    putU8(out, headerFlags(type, v));
    putU8(out, lowByte(roundHalfEven(v.tkCoefficient * 10.0)));
    putU8(out, lowByte(v.rangeIndex));
    putI32(out, s.endValue());
}

void putLed(std::vector<std::uint8_t>& out, const LedValues& led, const Scale& s)
{
    putI32(out, s.device(led.redFrom));
    putI32(out, s.device(led.redTo));
    putI32(out, s.device(led.greenFrom));
    putI32(out, s.device(led.greenTo));
}

void putPiezo(std::vector<std::uint8_t>& out, const PiezoValues& p, const Scale& s)
{
    putU8(out, flagIf(p.active, bits::kPiezoActive) | flagIf(p.latching, bits::kPiezoLatching));
    putI32(out, s.deviceWhole(p.from));
    putI32(out, s.deviceWhole(p.to));
    putU8(out, lowByte(p.onDelay));
    putU8(out, lowByte(p.offDelay));
}

void putRelay(std::vector<std::uint8_t>& out, const RelayValues& r, const Scale& s)
{
    const bool temperature = r.source == Source::Temperature;
    const bool pulses = r.function == OutputFunction::Pulses;
    putU8(out, flagIf(temperature, bits::kSourceTemperature) | flagIf(pulses, bits::kPulseFunction)
                   | flagIf(!pulses && r.inverted, bits::kInverted));
    /* In pulse mode the relay spans the whole scale; the window's switching points are not sent. */
    if (pulses) {
        putI32(out, 0);
        putI32(out, temperature ? kTemperatureEnd : s.endValue());
    } else if (temperature) {
        putI32(out, tenths(r.from));
        putI32(out, tenths(r.to));
    } else {
        putI32(out, s.deviceWhole(r.from));
        putI32(out, s.deviceWhole(r.to));
    }
    putU8(out, lowByte(r.onDelay));
    putU8(out, lowByte(r.offDelay));
}

void putOpto(std::vector<std::uint8_t>& out, const OptoValues& o, const Scale& s)
{
    putU8(out, flagIf(o.source == Source::Temperature, bits::kSourceTemperature)
                   | flagIf(o.function == OutputFunction::Pulses, bits::kPulseFunction)
                   | flagIf(o.inverted, bits::kInverted) | flagIf(o.pulse1kHz, bits::kPulse1kHz));
    putI32(out, s.deviceWhole(o.from));
    putI32(out, s.deviceWhole(o.to));
    putU8(out, lowByte(o.onDelay));
    putU8(out, lowByte(o.offDelay));
}

void putAnalog(std::vector<std::uint8_t>& out, const AnalogValues& a, const Scale& s)
{
    const bool temperature = a.source == Source::Temperature;
    putU8(out, flagIf(temperature, bits::kSourceTemperature)
                   | flagIf(a.current == CurrentRange::From4mA, bits::kCurrent4to20));
    putI32(out, temperature ? kTemperatureEnd : s.endValue());
}

void putBlocks(std::vector<std::uint8_t>& out, Layout layout, const ConfigValues& v, const Scale& s)
{
    switch (layout) {
    case Layout::LedRelay:
        putLed(out, v.led, s);
        putPiezo(out, v.piezo, s);
        putRelay(out, v.relay, s);
        putAnalog(out, v.analog1, s);
        break;
    case Layout::LedAnalog:
        putLed(out, v.led, s);
        putAnalog(out, v.analog1, s);
        putAnalog(out, v.analog2, s);
        break;
    case Layout::Opto:
        putOpto(out, v.opto1, s);
        putOpto(out, v.opto2, s);
        break;
    case Layout::Analog:
        putAnalog(out, v.analog1, s);
        putAnalog(out, v.analog2, s);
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
        std::uint32_t u = 0;
        for (int shift = 0; shift < 32; shift += 8)
            u |= static_cast<std::uint32_t>(bytes[pos++]) << shift;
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

std::uint16_t configChecksum(std::span<const std::uint8_t> payload) noexcept
{
    if (payload.size() < 3)
        return protocol::crc16Modbus({});
    return protocol::crc16Modbus(payload.subspan(1, payload.size() - 3));
}

std::vector<std::uint8_t> encodePayload(const DeviceTypeInfo& type, const ConfigValues& values)
{
    const MeasuringRange* range = findRange(type.header, values.rangeIndex);
    if (!range)
        return {};
    const Scale scale{type.header, range->unitFactor, range->fullScale, cellMultiplier(values.cell)};

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(payloadLength(type.layout)));
    putU8(out, kKindWrite);
    putHeader(out, type, values, scale);
    putBlocks(out, type.layout, values, scale);
    out.resize(out.size() + 2);
    const std::uint16_t crc = configChecksum(out);
    out[out.size() - 2] = static_cast<std::uint8_t>(crc & 0xFFu);
    out[out.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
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
    d.receivedChecksum = static_cast<std::uint16_t>(payload[n - 2] | (payload[n - 1] << 8));
    d.expectedChecksum = configChecksum(payload);
    /* Data followed by its own checksum sums to 0 exactly when the checksum fits. */
    d.checksumOk = protocol::crc16Modbus(payload.subspan(1)) == 0;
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

} // namespace config
