/*
 * Lays out and checks the 64-byte reports of the link. A request has a six-byte header, then the
 * payload, then a little-endian CRC-16 over bytes 3 to the payload's end; buildRequestFrame
 * refuses payloads outside 1..kMaxPayload before laying out. A reply carries its length L at byte
 * 6, with byte 1 equal to L+1; checkReply bounds L, then checks the checksum at L+2.
 */
#include "protocol/Frame.h"

#include "protocol/Crc16.h"
#include "protocol/LittleEndian.h"

namespace protocol {

// For a 2-byte payload, byte 1 is 9, byte 5 is 8 and the payload fills bytes 6 and 7; the checksum
// later covers bytes 3 to 7 and lands at bytes 8 and 9.
HidReport layoutRequest(std::uint8_t deviceCode, std::span<const std::uint8_t> payload)
{
    HidReport r{};
    const auto n = static_cast<std::uint8_t>(payload.size());
    r[0] = 'B';
    r[1] = static_cast<std::uint8_t>(n + 7);
    r[2] = deviceCode;
    r[3] = 0x03;
    r[4] = 0x02;
    r[5] = static_cast<std::uint8_t>(n + 6);
    std::copy(payload.begin(), payload.end(), r.begin() + 6);
    return r;
}

std::span<const std::uint8_t> requestCrcRange(const HidReport& report, std::size_t payloadLength)
{
    return std::span<const std::uint8_t>(report).subspan(3, payloadLength + 3);
}

void storeRequestCrc(HidReport& report, std::size_t payloadLength, std::uint16_t crc)
{
    putLe16(report, 6 + payloadLength, crc);
}

std::string payloadLengthError(std::size_t n)
{
    if (n >= 1 && n <= kMaxPayload)
        return {};
    return "Nutzdaten von " + std::to_string(n) + " Bytes passen nicht in einen Rahmen (1 bis 55 Bytes); nichts gesendet.";
}

std::optional<RequestFrame> buildRequestFrame(std::uint8_t deviceCode, std::span<const std::uint8_t> payload,
                                              std::string* error)
{
    if (std::string why = payloadLengthError(payload.size()); !why.empty()) {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    }
    RequestFrame f;
    f.report = layoutRequest(deviceCode, payload);
    f.crc = crc16Modbus(requestCrcRange(f.report, payload.size()));
    storeRequestCrc(f.report, payload.size(), f.crc);
    return f;
}

std::span<const std::uint8_t> replyCrcRange(std::span<const std::uint8_t, kReportSize> reply)
{
    return std::span<const std::uint8_t>(reply).subspan(4, reply[6]);
}

ReplyCheck checkReply(std::span<const std::uint8_t, kReportSize> reply)
{
    ReplyCheck c;
    c.length = reply[6];
    // This bounds L before L bytes are sliced from byte 4.
    if (reply[1] != c.length + 1 || c.length > kMaxReplyL) {
        c.status = ReplyStatus::LengthMismatch;
        return c;
    }
    const auto range = replyCrcRange(reply);
    /* With L < 2 the expected checksum covers nothing (0xFFFF); the received bytes still sit at L+2, L+3. */
    c.expected = crc16Modbus(range.first(c.length >= 2 ? c.length - 2 : 0));
    c.received = le16(reply, static_cast<std::size_t>(c.length) + 2);
    c.overall = crc16Modbus(range);
    // The CRC over the data followed by its own low-byte-first checksum is zero when the two
    // match; expected and received are kept only for reporting.
    c.status = c.overall == 0 ? ReplyStatus::Ok : ReplyStatus::ChecksumError;
    return c;
}

std::optional<HidReport> buildReplyFrame(std::uint8_t deviceCode, std::span<const std::uint8_t> payload)
{
    if (!payloadLengthError(payload.size()).empty())
        return std::nullopt;
    HidReport r{};
    // For a 2-byte payload, L is 7 and byte 1 is 8; the checksum covers bytes 4 to 8 and sits at
    // bytes 9 and 10.
    const auto L = static_cast<std::uint8_t>(payload.size() + 5);
    r[0] = 'B';
    r[1] = static_cast<std::uint8_t>(L + 1);
    r[3] = deviceCode;
    r[4] = 0x03;
    r[5] = 0x02;
    r[6] = L;
    std::copy(payload.begin(), payload.end(), r.begin() + 7);
    const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(r).subspan(4, L - 2));
    putLe16(r, static_cast<std::size_t>(L) + 2, crc);
    return r;
}

} // namespace protocol
