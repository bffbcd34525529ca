#pragma once
/// Request and reply frames: one frame per 64-byte HID report.
///
/// Request: 'B', n+7, device code, 0x03, 0x02, n+6, payload (n bytes), checksum low, high, zeros.
/// The checksum covers offsets 3 .. 5+n (the two constant bytes, the length byte and the payload).
///
/// Reply: byte 1 = L+1 with L = byte 6; byte 3 the answering device's code; byte 7 the kind letter;
/// the checksum at L+2 (low), L+3 (high) covers offsets 4 .. L+1.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace protocol {

inline constexpr std::size_t kReportSize = 64;
inline constexpr std::size_t kMaxPayload = 55;
/// The checksummed range of a reply must end inside the 64 received bytes.
inline constexpr int kMaxReplyL = 60;

using HidReport = std::array<std::uint8_t, kReportSize>;

struct RequestFrame {
    HidReport report{};
    std::uint16_t crc = 0;
};

/// Why a payload of n bytes cannot travel in one frame (it needs 1 to 55 bytes); empty when it can.
std::string payloadLengthError(std::size_t n);

/// The bytes the request checksum covers: offsets 3 .. 5+n of a built report.
std::span<const std::uint8_t> requestCrcRange(const HidReport& report, std::size_t payloadLength);

/// Builds the request frame with its checksum. A payload of 0 or more than 55 bytes is refused:
/// the result is empty and error says why.
std::optional<RequestFrame> buildRequestFrame(std::uint8_t deviceCode, std::span<const std::uint8_t> payload,
                                              std::string* error = nullptr);

/// Places a checksum computed elsewhere into a report built for a payload of n bytes.
void storeRequestCrc(HidReport& report, std::size_t payloadLength, std::uint16_t crc);

/// Writes the frame header and payload, leaving the checksum bytes zero (payload must be 1..55 bytes).
HidReport layoutRequest(std::uint8_t deviceCode, std::span<const std::uint8_t> payload);

enum class ReplyStatus { Ok, LengthMismatch, ChecksumError };

struct ReplyCheck {
    ReplyStatus status = ReplyStatus::LengthMismatch;
    int length = 0;               ///< L, byte 6
    std::uint16_t expected = 0;   ///< checksum over offsets 4 .. L+1 (only when the length is fine)
    std::uint16_t received = 0;   ///< byte L+2 + 256 * byte L+3 (only when the length is fine)
    std::uint16_t overall = 0;    ///< checksum over offsets 4 .. L+3, the received checksum included: 0 when it fits
};

/// Length check (byte 1 == byte 6 + 1, and L <= 60) and checksum check of a 64-byte reply.
ReplyCheck checkReply(std::span<const std::uint8_t, kReportSize> reply);

/// The reply bytes the checksum check covers, offsets 4 .. L+3 (data and checksum). Requires L <= 60.
std::span<const std::uint8_t> replyCrcRange(std::span<const std::uint8_t, kReportSize> reply);

/// Builds a valid reply frame: 'B', L+1, 0, device code, 0x03, 0x02, L, payload at 7.., checksum.
/// The payload starts with the kind letter; L = payload length + 5. Payloads above 55 bytes are refused.
std::optional<HidReport> buildReplyFrame(std::uint8_t deviceCode, std::span<const std::uint8_t> payload);

} // namespace protocol
