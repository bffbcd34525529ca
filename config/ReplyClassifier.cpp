/*
 * Classifies a 64-byte report once and in a fixed order. protocol::checkReply settles the frame
 * length and checksum, then an "E" at byte 7 marks a device error. After that, byte 3 names the
 * answering device and the kind letter picks the decoding. Live values and checksum status are
 * decoded whatever device answered. Every other reply goes to classifyForWindow, which copies the
 * type's payload for "W" and "R" and checks its configuration checksum. faultOf reads only the
 * finished ReplyClass, never the bytes.
 */
#include "config/ReplyClassifier.h"

#include <algorithm>

#include "config/Payload.h"
#include "protocol/Crc16.h"
#include "protocol/Frame.h"
#include "protocol/LittleEndian.h"

namespace config {

using protocol::crc16Modbus;

namespace {

constexpr std::size_t kKind = 7;   ///< the kind letter; payload offset k is byte 7 + k

ConfigurationPayload configurationOf(const config::DeviceTypeInfo& type, std::span<const std::uint8_t, 64> reply)
{
    ConfigurationPayload c;
    c.type = &type;
    // The copy is capped at 57 bytes (64 minus the 7 before the kind byte), so a long layout
    // cannot read past the report.
    c.length = std::min(static_cast<std::size_t>(type.payloadLength()), reply.size() - kKind);
    std::copy_n(reply.begin() + kKind, c.length, c.bytes.begin());
    const auto payload = c.payload();
    const std::size_t n = c.length;
    c.received = protocol::le16(payload, n - 2);
    c.expected = crc16Modbus(payload.subspan(1, n - 3));
    /* Data followed by its own checksum sums to 0 exactly when the checksum fits. */
    c.overall = crc16Modbus(payload.subspan(1));
    // The result comes from the overall CRC being zero, not from comparing expected with received;
    // both are kept for display.
    c.checksumOk = c.overall == 0;
    return c;
}

/* 16-bit value of a calibration reply at a payload offset. */
int calibrationTenths(std::span<const std::uint8_t, 64> reply, std::size_t offset, CalibrationTarget target)
{
    // Two bytes, low first, at report byte 7 + offset, giving 0..65535.
    const int v = protocol::le16(reply, kKind + offset);
    // Cable values are 16-bit two's complement, e.g. 0xFFF6 = 65526 gives -10, that is -1.0 Ohm.
    if (target == CalibrationTarget::Cable)
        return v >= 0x8000 ? v - 0x10000 : v;
    // Cell-constant values wrap only above 200: 200 stays +20.0 %, 65535 gives -1, that is -0.1 %.
    return v > 200 ? v - 65536 : v;
}

/* The configuration window's share: the selected type's replies. */
void classifyForWindow(ReplyClass& r, std::span<const std::uint8_t, 64> reply)
{
    const std::uint8_t kind = reply[kKind];
    const std::uint8_t second = reply[kKind + 1];
    // A reply of another device is refused before its letters are looked at, even an "O","K".
    if (!r.matchesSelected) {
        r.kind = ReplyKind::OtherDevice;
        return;
    }
    if (kind == 'O' && second == 'K') {
        r.kind = ReplyKind::Acknowledgement;
        return;
    }
    // Ignored stands when the code has no device row, the letters match no case below, or "T","g"
    // comes from a non-analog layout.
    r.kind = ReplyKind::Ignored;
    const config::DeviceTypeInfo* type = r.reportedType;
    if (!type)
        return;
    if (kind == 'T' && second == 'g' && type->layout == config::Layout::Analog) {
        r.kind = ReplyKind::CalibrationValue;
        r.calibration = {CalibrationTarget::Cable, calibrationTenths(reply, 6, CalibrationTarget::Cable)};
    } else if (kind == 'T' && second == 'z') {
        r.kind = ReplyKind::CalibrationValue;
        r.calibration = {CalibrationTarget::CellConstant, calibrationTenths(reply, 2, CalibrationTarget::CellConstant)};
    } else if (kind == 'W' || kind == 'R') {
        r.kind = kind == 'W' ? ReplyKind::WriteEcho : ReplyKind::ConfigurationRead;
        // Codes matched, so the reported type is the selected one and its layout gives the payload
        // length.
        r.configuration = configurationOf(*type, reply);
    }
}

} // namespace

ReplyFault faultOf(const ReplyClass& reply)
{
    if (reply.kind == ReplyKind::ChecksumError)
        return ReplyFault::FrameChecksum;
    if (reply.kind == ReplyKind::DeviceError)
        return ReplyFault::DeviceError;
    // A configuration checksum counts only when a payload was copied ("W" or "R"). A length
    // mismatch falls through to None.
    if (reply.configuration.type && !reply.configuration.checksumOk)
        return ReplyFault::ConfigurationChecksum;
    return ReplyFault::None;
}

ReplyClass classifyReply(std::span<const std::uint8_t, 64> reply, int selectedDeviceCode)
{
    ReplyClass r;
    const protocol::ReplyCheck check = protocol::checkReply(reply);
    r.frameChecksum = {check.length, check.expected, check.received, check.overall};
    // The early returns leave reportedCode, reportedType and matchesSelected at their defaults.
    if (check.status == protocol::ReplyStatus::LengthMismatch) {
        r.kind = ReplyKind::LengthMismatch;
        return r;
    }
    if (check.status == protocol::ReplyStatus::ChecksumError) {
        r.kind = ReplyKind::ChecksumError;
        return r;
    }
    if (reply[kKind] == 'E') {
        r.kind = ReplyKind::DeviceError;
        return r;
    }
    r.reportedCode = reply[3];
    // deviceByCode finds no row for an unknown code, so is1000mS stays false and classifyForWindow
    // ignores the reply.
    r.reportedType = config::deviceByCode(r.reportedCode);
    r.matchesSelected = r.reportedCode == selectedDeviceCode;
    r.is1000mS = r.reportedType && r.reportedType->is1000mS;
    if (reply[kKind] == 'M') {
        r.kind = ReplyKind::LiveValue;
        r.live = protocol::decodeLiveValues(reply, r.is1000mS);
    } else if (reply[kKind] == 'C') {
        r.kind = ReplyKind::ChecksumStatus;
        r.checksums = protocol::decodeChecksumStatus(reply);
    } else {
        classifyForWindow(r, reply);
    }
    return r;
}

} // namespace config
