/*
 * Decodes fixed offsets of a 64-byte reply into plain values. The range code in byte 11 picks the
 * scale factor that ohm and the conductivity getters apply later.
 */
#include "protocol/LiveValues.h"

namespace protocol {

double LiveValues::ohm(bool is1000mS) const
{
    // For example, with R = 12345, a 1000mS type shows 12.345, while range factor 10 gives 1234.5
    // × 10 = 12345.0.
    return is1000mS ? resistance / 1000.0 : resistance / 10.0 * rangeFactor;
}

LiveValues decodeLiveValues(std::span<const std::uint8_t, 64> r, bool is1000mS)
{
    static constexpr int kFactors[] = {1, 10, 100};
    static constexpr const char* kSuffixes[] = {": 1", ": 01", ": 001"};
    LiveValues v;
    // Only the low two bits are kept, so the code is 0..3. The three-entry tables are indexed only
    // after the check below excludes 3.
    v.rangeCode = r[11] & 0x03;
    if (is1000mS) {
        v.rangeFactor = 1;
        v.zkSuffix = ": 1";
    } else if (v.rangeCode < 3) {
        v.rangeFactor = kFactors[v.rangeCode];
        v.zkSuffix = kSuffixes[v.rangeCode];
    } else {
        /* Code 3 names no cell constant: show the values unscaled and say so. */
        v.rangeKnown = false;
        v.rangeFactor = 1;
        v.zkSuffix = ": ?";
    }
    v.byte12 = r[12];
    v.resistance = le32(r, 13);
    v.temperatureTenths = le16(r, 17);
    v.uncompensated = le32(r, 19);
    v.compensated = le32(r, 23);
    v.internalShunt = r[28];
    v.raw = le32(r, 29);
    v.receivedOkCount = le16(r, 33);
    return v;
}

std::array<std::uint16_t, 6> decodeChecksumStatus(std::span<const std::uint8_t, 64> r)
{
    std::array<std::uint16_t, 6> crcs{};
    for (std::size_t i = 0; i < crcs.size(); ++i)
        crcs[i] = le16(r, 10 + 2 * i);
    return crcs;
}

} // namespace protocol
