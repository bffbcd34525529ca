#pragma once
/// What the log memos keep of the reports sent and received, and the lines they show of them.
///
/// A memo keeps a report as its bytes without the trailing zero bytes, and makes the lines the log
/// has always shown ("Recv.: ", the hex dump, the live values) only when they are painted or copied.
#include <QString>
#include <cstdint>
#include <span>

#include "base/MemoStore.h"

namespace reportlog {

/// The bytes a memo keeps of a 64-byte report: the report up to its last byte that is not zero.
std::span<const std::uint8_t> keptBytes(std::span<const std::uint8_t, 64> report) noexcept;

/// "Recv.: " and the eight dump lines of a received report; record: keptBytes.
const MemoFormat& receivedReport();

/// The eight dump lines of a report sent; record: keptBytes.
const MemoFormat& sentReport();

/// A live-value reply as the log window shows it: "Recv.: ", the dump, "MESSDATEN:", the range
/// line (`zk` and the range suffix; not for the 1000mS types), "Ohm: ", "Temp: ", "LF UK: " and
/// "LF Komp.: ". The 1000mS types are told by the device code in the report. Record: keptBytes.
const MemoFormat& liveReply(const QString& zk);

/// "Raw: " and eight hexadecimal digits; record: the four raw bytes, little-endian.
const MemoFormat& rawValue();

/// "CRC Send: " and four hexadecimal digits; record: the checksum, low byte first.
const MemoFormat& crcSent();

} // namespace reportlog
