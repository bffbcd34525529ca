// Configuration payloads: taking apart and putting together, for every layout and header form, and
// the payloads built from a window's values.
#include <array>
#include <vector>

#include "FuzzTarget.h"
#include "config/Payload.h"
#include "config/Ranges.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::array kLayouts{config::Layout::LedRelay, config::Layout::LedAnalog, config::Layout::Opto,
                              config::Layout::Analog};

std::string hex(const Bytes& b)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t x : b) {
        out += digits[x >> 4];
        out += digits[x & 15];
    }
    return out;
}

/// Decoding a payload and encoding its fields gives its bytes back; a payload of another length is refused.
void checkDecodeEncode(fuzz::Reader& in)
{
    const std::uint8_t pick = in.byte();
    const config::Layout layout = kLayouts[pick % kLayouts.size()];
    const config::HeaderForm form = pick & 4 ? config::HeaderForm::OneS : config::HeaderForm::Standard;
    const auto n = static_cast<std::size_t>(config::payloadLength(layout));
    const fuzz::Input raw = in.bytes(in.byte() % 80);
    FUZZ_CHECK(config::decodePayload(layout, form, raw).has_value() == (raw.size() == n), "");

    Bytes payload(raw.begin(), raw.end());
    payload.resize(n);
    const auto d = config::decodePayload(layout, form, payload);
    FUZZ_CHECK(d.has_value(), "");
    FUZZ_CHECK(config::encodeDecodedPayload(layout, *d) == payload, hex(payload));
    FUZZ_CHECK(d->expectedChecksum == config::configChecksum(payload), "");
    FUZZ_CHECK(d->checksumOk == (d->expectedChecksum == d->receivedChecksum), hex(payload));
}

config::ConfigValues valuesFrom(fuzz::Reader& in)
{
    config::ConfigValues v;
    v.rangeIndex = static_cast<int>(in.byte() % 32) - 2;
    v.cell = static_cast<config::CellConstant>(in.byte() % 3);
    v.tkLinear = in.flag();
    v.tkCoefficient = in.value<double>();
    v.ntcSensor = in.flag();
    v.led = {in.value<double>(), in.value<double>(), in.value<double>(), in.value<double>()};
    v.piezo = {in.flag(), in.flag(), in.value<double>(), in.value<double>(), in.value<int>(), in.value<int>()};
    const auto output = [&](auto& o) {
        o.source = static_cast<config::Source>(in.byte() & 1);
        o.function = static_cast<config::OutputFunction>(in.byte() & 1);
        o.inverted = in.flag();
        o.from = in.value<double>();
        o.to = in.value<double>();
        o.onDelay = in.value<int>();
        o.offDelay = in.value<int>();
    };
    output(v.relay);
    output(v.opto1);
    output(v.opto2);
    v.opto1.pulse1kHz = in.flag();
    v.opto2.pulse1kHz = in.flag();
    for (config::AnalogValues* a : {&v.analog1, &v.analog2}) {
        a->source = static_cast<config::Source>(in.byte() & 1);
        a->current = static_cast<config::CurrentRange>(in.byte() & 1);
    }
    return v;
}

/// A payload built from any values (NaN and infinities included) has its layout's length, a fitting
/// checksum, the kind "W", and the flags and range of the values.
void checkEncodedValues(fuzz::Reader& in)
{
    const config::DeviceTypeInfo& type = config::kDeviceTypes[in.byte() % config::kDeviceTypes.size()];
    const config::ConfigValues v = valuesFrom(in);
    const Bytes p = config::encodePayload(type, v);
    const bool known = config::findRange(type.header, v.rangeIndex) != nullptr;
    FUZZ_CHECK(p.empty() == !known, "range " + std::to_string(v.rangeIndex));
    if (p.empty())
        return;
    FUZZ_CHECK(p.size() == static_cast<std::size_t>(type.payloadLength), "");
    const auto d = config::decodePayload(type, p);
    FUZZ_CHECK(d && d->checksumOk && d->kind == config::kKindWrite, hex(p));
    FUZZ_CHECK(d->header.rangeIndex == v.rangeIndex && d->header.tkLinear == v.tkLinear, hex(p));
    if (type.header == config::HeaderForm::Standard)
        FUZZ_CHECK(config::cellConstantFromBits(d->header.cellBits) == v.cell, hex(p));
    FUZZ_CHECK(config::encodeDecodedPayload(type.layout, *d) == p, hex(p));
}

} // namespace

KONFIG_FUZZ_TARGET(payload)
{
    fuzz::Reader in(data);
    checkDecodeEncode(in);
    checkEncodedValues(in);
}
