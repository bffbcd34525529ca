#pragma once
// Request frames and reply inspection shared by the simulator tests.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/Frame.h"

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

inline protocol::HidReport request(std::uint8_t code, const Bytes& payload)
{
    return protocol::buildRequestFrame(code, payload).value().report;
}

inline Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

/// The reply payload, kind byte first: offsets 7 .. L+1.
inline Bytes replyPayload(const protocol::HidReport& r)
{
    const int L = r[6];
    if (L < 6 || L > protocol::kMaxReplyL)
        return {};
    return Bytes(r.begin() + 7, r.begin() + L + 2);
}

/// The kind as text: two letters for "O","K" and the "T" family, else one.
inline std::string kindOf(const protocol::HidReport& r)
{
    const Bytes p = replyPayload(r);
    if (p.empty())
        return {};
    const bool twoLetters = (p[0] == 'O' || p[0] == 'T') && p.size() >= 2;
    return std::string(p.begin(), p.begin() + (twoLetters ? 2 : 1));
}

inline bool frameOk(const protocol::HidReport& r)
{
    return protocol::checkReply(r).status == protocol::ReplyStatus::Ok;
}

inline std::uint32_t u32At(const protocol::HidReport& r, std::size_t offset)
{
    return static_cast<std::uint32_t>(r[offset] | (r[offset + 1] << 8) | (r[offset + 2] << 16))
           | (static_cast<std::uint32_t>(r[offset + 3]) << 24);
}

inline std::uint16_t u16At(const protocol::HidReport& r, std::size_t offset)
{
    return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}

} // namespace simtest
