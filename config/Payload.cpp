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

std::uint8_t headerFlags(const DeviceTypeInfo& type, const ConfigValues& v)
{
    const bool sensor = type.layout == Layout::Analog && v.ntcSensor;
    if (type.header == HeaderForm::OneS)
        return flagIf(v.tkLinear, bits::kOneSTkLinear) | bits::kOneSAlways | flagIf(sensor, bits::kOneSNtc);
    return flagIf(v.cell == CellConstant::K01, bits::kStdCell01) | flagIf(v.cell == CellConstant::K001, bits::kStdCell001)
           | flagIf(v.tkLinear, bits::kStdTkLinear) | bits::kStdAlways | flagIf(sensor, bits::kStdNtc);
}

/* The values become the fields of a decoded payload (flag bytes and device integers); the writer
   below lays those out, the same for a configuration from the window and a payload taken apart. */

DecodedHeader header(const DeviceTypeInfo& type, const ConfigValues& v, const Scale& s)
{
    DecodedHeader h;
    h.flags = headerFlags(type, v);
    h.tkCoefficient = lowByte(roundHalfEven(v.tkCoefficient * 10.0));
    h.rangeIndex = lowByte(v.rangeIndex);
    h.rangeEnd = s.endValue();
    return h;
}

DecodedLed led(const LedValues& led, const Scale& s)
{
    return {s.device(led.redFrom), s.device(led.redTo), s.device(led.greenFrom), s.device(led.greenTo)};
}

DecodedPiezo piezo(const PiezoValues& p, const Scale& s)
{
    DecodedPiezo d;
    d.flags = flagIf(p.active, bits::kPiezoActive) | flagIf(p.latching, bits::kPiezoLatching);
    d.from = s.deviceWhole(p.from);
    d.to = s.deviceWhole(p.to);
    d.onDelay = lowByte(p.onDelay);
    d.offDelay = lowByte(p.offDelay);
    return d;
}

DecodedOutput relay(const RelayValues& r, const Scale& s)
{
    const bool temperature = r.source == Source::Temperature;
    const bool pulses = r.function == OutputFunction::Pulses;
    DecodedOutput d;
    d.flags = flagIf(temperature, bits::kSourceTemperature) | flagIf(pulses, bits::kPulseFunction)
              | flagIf(!pulses && r.inverted, bits::kInverted);
    /* In pulse mode the relay spans the whole scale; the window's switching points are not sent. */
    if (pulses) {
        d.from = 0;
        d.to = temperature ? kTemperatureEnd : s.endValue();
    } else if (temperature) {
        d.from = tenths(r.from);
        d.to = tenths(r.to);
    } else {
        d.from = s.deviceWhole(r.from);
        d.to = s.deviceWhole(r.to);
    }
    d.onDelay = lowByte(r.onDelay);
    d.offDelay = lowByte(r.offDelay);
    return d;
}

DecodedOutput opto(const OptoValues& o, const Scale& s)
{
    DecodedOutput d;
    d.flags = flagIf(o.source == Source::Temperature, bits::kSourceTemperature)
              | flagIf(o.function == OutputFunction::Pulses, bits::kPulseFunction) | flagIf(o.inverted, bits::kInverted)
              | flagIf(o.pulse1kHz, bits::kPulse1kHz);
    d.from = s.deviceWhole(o.from);
    d.to = s.deviceWhole(o.to);
    d.onDelay = lowByte(o.onDelay);
    d.offDelay = lowByte(o.offDelay);
    return d;
}

DecodedAnalog analog(const AnalogValues& a, const Scale& s)
{
    const bool temperature = a.source == Source::Temperature;
    DecodedAnalog d;
    d.flags = flagIf(temperature, bits::kSourceTemperature) | flagIf(a.current == CurrentRange::From4mA, bits::kCurrent4to20);
    d.endValue = temperature ? kTemperatureEnd : s.endValue();
    return d;
}

DecodedPayload fromValues(const DeviceTypeInfo& type, const ConfigValues& v, const Scale& s)
{
    DecodedPayload d;
    d.kind = kKindWrite;
    d.header = header(type, v, s);
    switch (type.layout) {
    case Layout::LedRelay:
        d.led = led(v.led, s);
        d.piezo = piezo(v.piezo, s);
        d.relay = relay(v.relay, s);
        d.analog1 = analog(v.analog1, s);
        break;
    case Layout::LedAnalog:
        d.led = led(v.led, s);
        d.analog1 = analog(v.analog1, s);
        d.analog2 = analog(v.analog2, s);
        break;
    case Layout::Opto:
        d.opto1 = opto(v.opto1, s);
        d.opto2 = opto(v.opto2, s);
        break;
    case Layout::Analog:
        d.analog1 = analog(v.analog1, s);
        d.analog2 = analog(v.analog2, s);
        break;
    }
    return d;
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
    const MeasuringRange* range = findRange(type.header, values.rangeIndex);
    if (!range)
        return {};
    const Scale scale{type.header, range->unitFactor, range->fullScale, cellMultiplier(values.cell)};

    std::vector<std::uint8_t> out = encodeDecodedPayload(type.layout, fromValues(type, values, scale));
    const std::uint16_t crc = configChecksum(out);
    protocol::putLe16(out, out.size() - 2, crc);
    return out;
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

} // namespace config
