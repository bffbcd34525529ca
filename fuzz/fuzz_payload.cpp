// Configuration payloads: taking apart and putting together, for every layout and header form, and
// the payloads built from a window's values.
#include <array>
#include <vector>

#include "FuzzTarget.h"
#include "config/Payload.h"
#include "config/Ranges.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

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

/// Reading a payload's fields and writing them gives its bytes back; a payload of another length is
/// refused; taking it apart into items never reads past it.
void checkReadWrite(fuzz::Reader& in)
{
    const config::DeviceTypeInfo& type = config::kDeviceTypes[in.byte() % config::kDeviceTypes.size()];
    const auto n = static_cast<std::size_t>(type.payloadLength());
    const fuzz::Input raw = in.bytes(in.byte() % 80);
    FUZZ_CHECK(config::readFields(type, raw).has_value() == (raw.size() == n), "");

    Bytes payload(raw.begin(), raw.end());
    payload.resize(n);
    const auto d = config::readFields(type, payload);
    FUZZ_CHECK(d.has_value(), "");
    FUZZ_CHECK(config::writeFields(*d) == payload, hex(payload));
    FUZZ_CHECK(d->expectedChecksum == config::configChecksum(payload), "");
    FUZZ_CHECK(d->checksumOk == (d->expectedChecksum == d->receivedChecksum), hex(payload));
    config::ItemValues items(type);
    config::decodeItems(type, payload, items);
}

/// Any item values (NaN and infinities included): every value read from the input.
std::vector<double> valuesFrom(fuzz::Reader& in, const config::DeviceTypeInfo& type)
{
    std::vector<double> v = config::defaultItemValues();
    for (config::ItemId id = 0; id < v.size(); ++id) {
        const config::ConfigItem* row = config::kProgramItems.row(id);
        const config::ItemKind kind = row ? row->kind : config::ItemKind::Option;
        switch (kind) {
        case config::ItemKind::Choice: v[id] = static_cast<int>(in.byte() % 4) - 1; break;
        case config::ItemKind::Flag:
        case config::ItemKind::Option: v[id] = in.flag() ? 1 : 0; break;
        case config::ItemKind::Delay: v[id] = in.value<int>(); break;
        default: v[id] = in.value<double>(); break;
        }
    }
    const config::ItemId range = type.header == config::HeaderForm::Standard ? config::ids::kRange : config::ids::kRange1S;
    v[range] = static_cast<int>(in.byte() % 32) - 2;
    return v;
}

/// A payload built from any values has its layout's length, a fitting checksum, the kind "W", and
/// the range of the values; its items read back encode to the same bytes.
void checkEncodedValues(fuzz::Reader& in)
{
    const config::DeviceTypeInfo& type = config::kDeviceTypes[in.byte() % config::kDeviceTypes.size()];
    const std::vector<double> v = valuesFrom(in, type);
    const Bytes p = config::encodeItems(type, v);
    const config::ItemId range = type.header == config::HeaderForm::Standard ? config::ids::kRange : config::ids::kRange1S;
    const bool known = config::findRange(type.header, static_cast<int>(v[range])) != nullptr;
    FUZZ_CHECK(p.empty() == !known, "range " + std::to_string(v[range]));
    if (p.empty())
        return;
    FUZZ_CHECK(p.size() == static_cast<std::size_t>(type.payloadLength()), "");
    const auto d = config::readFields(type, p);
    FUZZ_CHECK(d && d->checksumOk && d->kind == config::kKindWrite, hex(p));
    FUZZ_CHECK(d->first(config::Wire::Index) == static_cast<std::int32_t>(v[range]), hex(p));
    FUZZ_CHECK(config::writeFields(*d) == p, hex(p));
}

} // namespace

KONFIG_FUZZ_TARGET(payload)
{
    fuzz::Reader in(data);
    checkReadWrite(in);
    checkEncodedValues(in);
}
