#pragma once
/// What a received 64-byte report is, decided once: the reply dispatcher and the configuration
/// window's routing apply the result, they do not look at the bytes again.
///
/// The checks run in the dispatcher's order: frame length, frame checksum, device error; then the
/// answering device's code is known and the kind letter decides: live values ("M") and checksum
/// status ("C") whatever device answered; every other reply goes to the configuration window, which
/// refuses a reply of another device, finishes on "O","K" and hands the rest to the selected type:
/// calibration values ("T","z"; "T","g" for the TQ types), write echo ("W"), configuration read ("R").
#include <any>
#include <array>
#include <cstdint>
#include <span>

#include "config/DeviceTypes.h"
#include "protocol/LiveValues.h"
#include "protocol/Requests.h"

namespace config {

/// The kinds a report is classified as; the request table names them (protocol/Requests).
using ReplyKind = protocol::ReplyKind;

/// Frame checksum of a reply: over offsets 4 .. L+1, received at L+2 (low) and L+3 (high).
struct FrameChecksum {
    int length = 0;              ///< L, byte 6
    std::uint16_t expected = 0;
    std::uint16_t received = 0;
    std::uint16_t overall = 0;   ///< over offsets 4 .. L+3, the received checksum included: 0 when it fits

    static constexpr std::size_t kFirst = 4;   ///< the first checksummed offset
    /// Offsets 4 .. L+3 of the report: the checksummed data and the received checksum.
    std::span<const std::uint8_t> framed(std::span<const std::uint8_t> report) const
    {
        return report.subspan(kFirst, static_cast<std::size_t>(length));
    }
    /// Offsets 4 .. L+1: the checksummed data.
    std::span<const std::uint8_t> data(std::span<const std::uint8_t> report) const
    {
        return report.subspan(kFirst, static_cast<std::size_t>(length >= 2 ? length - 2 : 0));
    }
    /// Offsets L+2, L+3: the received checksum's bytes.
    std::span<const std::uint8_t> receivedBytes(std::span<const std::uint8_t> report) const
    {
        return report.subspan(static_cast<std::size_t>(length) + 2, 2);
    }
};

/// The configuration payload of a "W" or "R" reply: the selected type's payload length from
/// byte 7, and its configuration checksum (over payload offsets 1 .. n-3, stored at n-2, n-1).
struct ConfigurationPayload {
    const DeviceTypeInfo* type = nullptr;
    std::array<std::uint8_t, 64> bytes{};
    std::size_t length = 0;
    std::uint16_t expected = 0;
    std::uint16_t received = 0;
    std::uint16_t overall = 0;   ///< over payload offsets 1 .. n-1, the stored checksum included: 0 when it fits
    bool checksumOk = false;

    std::span<const std::uint8_t> payload() const { return std::span<const std::uint8_t>(bytes).first(length); }
};

enum class CalibrationTarget : std::uint8_t {
    CellConstant,   ///< "T","z": the cell-constant correction in 0.1 %, offsets 2 and 3; values above 200 are negative
    Cable,          ///< "T","g": the cable compensation in 0.1 Ohm, offsets 6 and 7, 16-bit two's complement
};

struct Calibration {
    CalibrationTarget target = CalibrationTarget::CellConstant;
    int tenths = 0;   ///< the signed value in tenths

    double value() const { return tenths / 10.0; }
};

struct ReplyClass {
    ReplyKind kind = ReplyKind::LengthMismatch;
    /// The answering device (byte 3), its row if it has one; set for the kinds after DeviceError
    /// (a device error leaves the reported device as it was).
    int reportedCode = 0;
    const DeviceTypeInfo* reportedType = nullptr;
    /// Whether the answering device is the selected one (the hardware-match display).
    bool matchesSelected = false;
    /// Whether the answering device is a "1000mS" type (live values ignore the range bits).
    bool is1000mS = false;
    FrameChecksum frameChecksum;   ///< ChecksumError; also set for every reply with a fitting length
    protocol::LiveValues live;               ///< LiveValue
    std::array<std::uint16_t, 6> checksums{};   ///< ChecksumStatus
    ConfigurationPayload configuration;          ///< WriteEcho, ConfigurationRead
    Calibration calibration;                     ///< CalibrationValue
    std::any decoded;   ///< a reply of a row added beyond the built-in ones: what the row's decoder made of it

    /// Whether the configuration window received the reply (its hidden memo is cleared then).
    bool routedToWindow() const
    {
        return kind == ReplyKind::Acknowledgement || kind == ReplyKind::CalibrationValue || kind == ReplyKind::WriteEcho
               || kind == ReplyKind::ConfigurationRead || kind == ReplyKind::Ignored;
    }
};

/// What in a reply fails the request it answers.
enum class ReplyFault : std::uint8_t {
    None,
    FrameChecksum,           ///< the frame checksum does not fit: `frameChecksum`
    DeviceError,             ///< the device refused the request ("E")
    ConfigurationChecksum,   ///< the configuration it carries fails its own checksum: `configuration`
};
ReplyFault faultOf(const ReplyClass& reply);

/// Classifies a received report for the device code selected in the start window.
ReplyClass classifyReply(std::span<const std::uint8_t, 64> reply, int selectedDeviceCode);

} // namespace config
