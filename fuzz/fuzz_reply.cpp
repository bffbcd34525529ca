// Replies from the device: the length and checksum check, the live-value and checksum-status
// decoders, and the frames built for requests and replies.
#include <cmath>

#include "FuzzTarget.h"
#include "protocol/Crc16.h"
#include "protocol/Frame.h"
#include "protocol/LiveValues.h"

namespace {

using protocol::HidReport;

// The fourth byte is widened to 32 bits before its shift by 24, because a byte promoted to int and
// shifted that far can leave the int's range; bytes 01 00 00 80 give 0x80000001.
std::uint32_t le32(const HidReport& r, std::size_t o)
{
    return r[o] | r[o + 1] << 8 | r[o + 2] << 16 | static_cast<std::uint32_t>(r[o + 3]) << 24;
}

void checkTheCheck(const HidReport& r)
{
    const protocol::ReplyCheck c = protocol::checkReply(r);
    // L, the reply length, is byte 6; the frame fits only when byte 1 is one more than L and L is
    // within kMaxReplyL, e.g. byte 1 = 9 with L = 8.
    const int L = r[6];
    const bool lengthFits = r[1] == L + 1 && L <= protocol::kMaxReplyL;
    FUZZ_CHECK((c.status == protocol::ReplyStatus::LengthMismatch) == !lengthFits, "L " + std::to_string(L));
    FUZZ_CHECK(c.length == L, "");
    if (!lengthFits)
        return;
    const auto u = static_cast<std::size_t>(L);
    // The received checksum is little-endian at L+2 and L+3, so L = 8 reads offsets 10 and 11.
    FUZZ_CHECK(c.received == (r[u + 2] | r[u + 3] << 8), "");
    /* The checksum covers offsets 4 .. L+1 and sits at L+2 (low), L+3 (high). */
    if (L >= 2) {
        // u-2 is the count of covered bytes: L = 8 covers six, offsets 4 to 9; L = 2 covers none.
        // Below 2 the subtraction would wrap, so those lengths take the else branch instead.
        FUZZ_CHECK(c.expected == protocol::crc16Modbus(std::span<const std::uint8_t>(r).subspan(4, u - 2)), "");
        FUZZ_CHECK((c.status == protocol::ReplyStatus::Ok) == (c.expected == c.received), "L " + std::to_string(L));
    } else {
        FUZZ_CHECK(c.status == protocol::ReplyStatus::ChecksumError, "a frame without room for its checksum");
    }
    // The checksum range has exactly L bytes, whatever the status.
    FUZZ_CHECK(protocol::replyCrcRange(r).size() == u, "");
}

void checkLiveValues(const HidReport& r, bool is1000mS)
{
    const protocol::LiveValues v = protocol::decodeLiveValues(r, is1000mS);
    FUZZ_CHECK(v.resistance == le32(r, 13) && v.uncompensated == le32(r, 19) && v.compensated == le32(r, 23)
                   && v.raw == le32(r, 29),
               "");
    FUZZ_CHECK(v.temperatureTenths == (r[17] | r[18] << 8) && v.receivedOkCount == (r[33] | r[34] << 8), "");
    FUZZ_CHECK(v.byte12 == r[12] && v.internalShunt == r[28], "");
    // The range code is the low two bits of byte 11; code 3 is the unknown one, with factor 1 and
    // suffix ": ?".
    const int code = r[11] & 3;
    if (is1000mS) {
        FUZZ_CHECK(v.rangeFactor == 1 && v.zkSuffix == ": 1" && v.rangeKnown, "1000mS types ignore the range bits");
    } else {
        static const int kFactors[] = {1, 10, 100, 1};
        static const char* const kSuffixes[] = {": 1", ": 01", ": 001", ": ?"};
        FUZZ_CHECK(v.rangeCode == code && v.rangeKnown == (code < 3), "");
        FUZZ_CHECK(v.rangeFactor == kFactors[code] && v.zkSuffix == kSuffixes[code], "code " + std::to_string(code));
    }
    // Every derived display value must be finite and non-negative for any report bytes, whichever
    // type form decodes them.
    for (double shown : {v.ohm(is1000mS), v.uncompensatedMicro(), v.compensatedMicro(), v.liveConductivity(), v.temperature()})
        FUZZ_CHECK(std::isfinite(shown) && shown >= 0, std::to_string(shown));
    FUZZ_CHECK(v.liveConductivity() == v.compensatedMicro() * 1000.0, "");
}

void checkBuiltFrames(fuzz::Reader& in)
{
    const std::uint8_t code = in.byte();
    const std::size_t n = in.byte() % 64;
    const fuzz::Input payload = in.bytes(n);
    // One payload feeds the length check and both builders, and all three must agree that 1 to
    // kMaxPayload bytes fit.
    const bool fits = !payload.empty() && payload.size() <= protocol::kMaxPayload;
    FUZZ_CHECK(protocol::payloadLengthError(payload.size()).empty() == fits, "");

    const auto reply = protocol::buildReplyFrame(code, payload);
    FUZZ_CHECK(reply.has_value() == fits, "");
    if (reply) {
        const protocol::ReplyCheck c = protocol::checkReply(*reply);
        // A reply's length field is the payload size plus 5, so a 3-byte payload gives L = 8.
        FUZZ_CHECK(c.status == protocol::ReplyStatus::Ok && c.length == static_cast<int>(payload.size()) + 5, "");
        FUZZ_CHECK((*reply)[3] == code && std::equal(payload.begin(), payload.end(), reply->begin() + 7), "");
    }

    std::string why;
    const auto request = protocol::buildRequestFrame(code, payload, &why);
    FUZZ_CHECK(request.has_value() == fits && why.empty() == fits, why);
    if (request) {
        const HidReport& f = request->report;
        const std::size_t m = payload.size();
        // For m = 4 the request starts 'B', 11, code, 3, 2, 10.
        FUZZ_CHECK(f[0] == 'B' && f[1] == m + 7 && f[2] == code && f[3] == 3 && f[4] == 2 && f[5] == m + 6, "");
        FUZZ_CHECK(std::equal(payload.begin(), payload.end(), f.begin() + 6), "");
        FUZZ_CHECK(f[6 + m] == (request->crc & 0xFF) && f[7 + m] == request->crc >> 8, "");
        /* The range followed by its checksum sums to zero; nothing after it is set. */
        FUZZ_CHECK(protocol::crc16Modbus(std::span<const std::uint8_t>(f).subspan(3, m + 5)) == 0, "");
        FUZZ_CHECK(std::all_of(f.begin() + static_cast<long>(m) + 8, f.end(), [](std::uint8_t b) { return b == 0; }), "");
    }
}

} // namespace

KONFIG_FUZZ_TARGET(reply)
{
    fuzz::Reader in(data);
    // The same report goes to every decoder, and checkBuiltFrames reads from the input only after
    // the report's bytes have been taken.
    HidReport r{};
    for (auto& b : r)
        b = in.byte();
    checkTheCheck(r);
    checkLiveValues(r, false);
    // The same bytes are decoded once as each type form, so both branches of the range check run
    // on every input.
    checkLiveValues(r, true);
    const auto crcs = protocol::decodeChecksumStatus(r);
    for (std::size_t i = 0; i < crcs.size(); ++i)
        FUZZ_CHECK(crcs[i] == (r[10 + 2 * i] | r[11 + 2 * i] << 8), "");
    checkBuiltFrames(in);
}
