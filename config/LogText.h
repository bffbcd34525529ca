#pragma once
/// The lines the log memos show of the traffic with a device, made from plain values: frames sent and
/// received, live values, frame and configuration checksums, configurations sent and received.
///
/// Every text is UTF-8. Lines of one event that go to several memos carry the memo they belong in; the
/// windows only put them there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/Payload.h"
#include "config/ReplyClassifier.h"
#include "protocol/Frame.h"

namespace config::logtext {

/// The memo a line belongs in.
enum class Memo : std::uint8_t {
    Log,                ///< the log window's traffic memo
    StartLog,           ///< the start window's log page
    Configuration,      ///< the configuration window's memo
    ConfigCrcSent,      ///< the log window's checksums of configurations sent
    ConfigCrcReceived,  ///< the log window's checksums of configurations received
};

struct Line {
    Memo memo = Memo::Log;
    std::string text;
    bool operator==(const Line&) const = default;
};
using Lines = std::vector<Line>;

// Frames.

/// The heading line of a received report.
inline constexpr std::string_view kReceived = "Recv.: ";
/// Dump lines of a 64-byte report: eight bytes each.
inline constexpr std::size_t kReportDumpLines = protocol::kReportSize / 8;
/// Characters of a dump line.
inline constexpr std::size_t kDumpLineWidth = 8 * 3 + 3 + 8;

/// Dump line `index` (below kReportDumpLines) of a report.
std::string reportDumpLine(const protocol::HidReport& report, std::size_t index);
/// The eight dump lines of a report sent.
std::vector<std::string> sentReport(const protocol::HidReport& report);
/// "Recv.: " and the eight dump lines of a received report.
std::vector<std::string> receivedReport(const protocol::HidReport& report);
/// "CRC Send: " and the sent frame's checksum in four hexadecimal digits.
std::string crcSent(std::uint16_t crc);

/// The lines of a live-value reply: "Recv.: ", the dump, "MESSDATEN:", the range line (`zk` and the
/// range suffix; not for the 1000mS types, whose device code the report carries), the warning for an
/// unknown range code, "Ohm: ", "Temp: ", "LF UK: " and "LF Komp.: ".
std::vector<std::string> liveReply(const protocol::HidReport& report, std::string_view zk);
/// The number of lines of liveReply, and line `index` of them, without making the others.
std::size_t liveReplyLineCount(const protocol::HidReport& report);
std::string liveReplyLine(const protocol::HidReport& report, std::string_view zk, std::size_t index);
/// A temperature in tenths of a degree as the log shows it: "23,4", "25" (no zero decimal).
std::string temperature(std::uint16_t tenths);
/// "Raw: " and the raw value in eight hexadecimal digits.
std::string rawValue(std::uint32_t raw);

/// The lines of a reply whose length does not fit, and of the device's "E" reply.
inline constexpr std::string_view kLengthMismatch = "Die empfangene länge stimmt nicht mit der erwarteten überein.";
inline constexpr std::string_view kDeviceError = "KRT meldet Fehler.";
/// A reply whose frame checksum does not fit: "CRC Fehler.", "CRC Bereich.: " and the dump of the
/// checksummed bytes, " Empfangen:" and the received checksum's bytes, " Soll: " and the expected one's.
std::vector<std::string> frameChecksumError(const protocol::HidReport& report, const FrameChecksum& check);
/// The six checksums of a checksum-status reply, one line each with its label.
std::vector<std::string> checksumStatus(const std::array<std::uint16_t, 6>& checksums);
/// The checksum page: the dump of the checksummed bytes and "CRC: " with the checksum.
std::vector<std::string> checksumComputation(std::span<const std::uint8_t> bytes, std::uint16_t crc);

// Configurations.

/// A configuration sent: the end values the type logs, and its checksum ("CRC Konfig: " among the
/// sent checksums, or "CRC Soll: " in the start window's or the log window's memo).
Lines configurationSent(const ConfigLog& log, const PayloadFields& sent);
/// A write acknowledged by the device's echo: "Konfig Schreiben".
Lines writeAcknowledged();
/// A configuration read: "Konfig empfangen"; the opto types add "CRC Empf.: " and the received checksum.
Lines configurationReceived(const ConfigurationPayload& received);
/// A configuration checksum that does not fit, of a write's echo (`written`) or of a configuration read.
Lines configurationChecksumError(const ConfigurationPayload& payload, bool written);
/// The values of a configuration read that the log names: the range end value, the LED thresholds and
/// the analog end values, as the type has them.
Lines configurationValues(const DeviceTypeInfo& type, const PayloadFields& received);
/// "T Kompwert empfangen" or "ZK Kompwert empfangen".
std::string calibrationReceived(CalibrationTarget target);

} // namespace config::logtext
