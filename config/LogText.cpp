/*
 * Turns device reports, checksums and configuration payloads into the text lines that the log
 * memos show. Frame lines come from the protocol hex-dump helpers. A live-value reply is laid out
 * as a fixed sequence of line kinds chosen per report, so any single line can be built by its
 * index without building the rest. Configuration events return Line values tagged with a Memo, and
 * the caller puts each line into that window. The only state is three line layouts, built once on
 * first use and never changed.
 */
#include "config/LogText.h"

#include "protocol/HexDump.h"
#include "protocol/LiveValues.h"
#include "protocol/LittleEndian.h"

namespace config::logtext {

namespace {

std::string hex4(std::uint16_t value) { return protocol::hex4(value); }

// Appends the dump of bytes after the lines already in the vector, so a heading pushed first stays
// above the dump.
void append(std::vector<std::string>& lines, std::span<const std::uint8_t> bytes) { protocol::hexDump(bytes, lines); }

/* The lines of a live-value reply, in the order the log has always shown them. */
enum class LiveLine : std::uint8_t { Recv, Dump, Heading, Range, UnknownRange, Ohm, Temp, Uncompensated, Compensated };
using LiveLines = std::vector<LiveLine>;

// Byte 3 of the report holds the device code. An unknown code counts as not a 1000mS type.
bool of1000mSType(const protocol::HidReport& report)
{
    const DeviceTypeInfo* type = deviceByCode(report[3]);
    return type && type->is1000mS;
}

// Chooses one of three layouts. With eight dump lines, a known range gives 15 lines: Recv, 8 Dump,
// Heading, Range, Ohm, Temp, Uncompensated, Compensated. An unknown range adds UnknownRange for
// 16, and a 1000mS type drops Range for 14.
const LiveLines& liveLines(const protocol::HidReport& report)
{
    static const auto build = [](bool rangeLine, bool unknownRange) {
        // Starts with 1 + kReportDumpLines entries of Dump and then makes the first one Recv, so
        // indices 1 to kReportDumpLines are the dump lines.
        LiveLines l(1 + kReportDumpLines, LiveLine::Dump);
        l.front() = LiveLine::Recv;
        l.push_back(LiveLine::Heading);
        if (rangeLine)
            l.push_back(LiveLine::Range);
        if (unknownRange)
            l.push_back(LiveLine::UnknownRange);
        for (LiveLine value : {LiveLine::Ohm, LiveLine::Temp, LiveLine::Uncompensated, LiveLine::Compensated})
            l.push_back(value);
        return l;
    };
    // These static locals are built once and never change, so the references returned below stay
    // valid for the whole program.
    static const LiveLines of1000mS = build(false, false), known = build(true, false), unknown = build(true, true);
    if (of1000mSType(report))
        return of1000mS;
    // Here the report is decoded only to read rangeKnown. The 1000mS case has already returned, so
    // false is passed for that flag.
    return protocol::decodeLiveValues(report, false).rangeKnown ? known : unknown;
}

Line to(Memo memo, std::string text) { return {memo, std::move(text)}; }

} // namespace

std::string reportDumpLine(const protocol::HidReport& report, std::size_t index)
{
    // Line index covers bytes index*8 to index*8+7; for example, index 2 shows bytes 16 to 23. The
    // index must stay below kReportDumpLines so that the subspan stays inside the report.
    return protocol::hexDumpLines(std::span<const std::uint8_t>(report).subspan(index * 8, 8)).front();
}

std::vector<std::string> sentReport(const protocol::HidReport& report) { return protocol::hexDumpLines(report); }

std::vector<std::string> receivedReport(const protocol::HidReport& report)
{
    std::vector<std::string> lines{std::string(kReceived)};
    append(lines, report);
    return lines;
}

std::string crcSent(std::uint16_t crc) { return "CRC Send: " + hex4(crc); }

std::size_t liveReplyLineCount(const protocol::HidReport& report) { return liveLines(report).size(); }

std::string liveReplyLine(const protocol::HidReport& report, std::string_view zk, std::size_t index)
{
    const LiveLines& lines = liveLines(report);
    // An index past the layout gives an empty string rather than failing.
    if (index >= lines.size())
        return {};
    const LiveLine kind = lines[index];
    if (kind == LiveLine::Dump)
        return reportDumpLine(report, index - 1);
    // The report is decoded only for lines that are not dump lines. Each call decodes it again,
    // passing the same 1000mS flag that chose the layout.
    const protocol::LiveValues v = protocol::decodeLiveValues(report, of1000mSType(report));
    switch (kind) {
    case LiveLine::Recv: return std::string(kReceived);
    // Dump lines have already returned above; this case only makes the switch cover every kind.
    case LiveLine::Dump: break;
    case LiveLine::Heading: return "MESSDATEN:";
    case LiveLine::Range: return std::string(zk) + v.zkSuffix;
    case LiveLine::UnknownRange:
        return "Unbekannter Messbereichscode " + std::to_string(v.rangeCode) + ": Werte ohne Bereichsfaktor.";
    case LiveLine::Ohm: return "Ohm: " + std::to_string(v.resistance);
    case LiveLine::Temp: return "Temp: " + temperature(v.temperatureTenths);
    case LiveLine::Uncompensated: return "LF UK: " + std::to_string(v.uncompensated);
    case LiveLine::Compensated: return "LF Komp.: " + std::to_string(v.compensated);
    }
    return {};
}

std::vector<std::string> liveReply(const protocol::HidReport& report, std::string_view zk)
{
    std::vector<std::string> lines;
    // Builds the lines one index at a time through liveReplyLine, so the whole reply and a single
    // line always come out the same.
    const std::size_t count = liveReplyLineCount(report);
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(liveReplyLine(report, zk, i));
    return lines;
}

// The value is unsigned, so no sign is ever shown. For example, 234 gives "23,4", 250 gives "25"
// and 5 gives "0,5".
std::string temperature(std::uint16_t tenths)
{
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += ',' + std::to_string(tenths % 10);
    return text;
}

std::string rawValue(std::uint32_t raw)
{
    // The high half is shown first, then the low half, each as four hex digits. For example,
    // 0x00012345 gives "Raw: 00012345".
    return "Raw: " + hex4(static_cast<std::uint16_t>(raw >> 16)) + hex4(static_cast<std::uint16_t>(raw & 0xFFFF));
}

std::vector<std::string> frameChecksumError(const protocol::HidReport& report, const FrameChecksum& check)
{
    const std::span<const std::uint8_t> bytes(report);
    std::vector<std::string> lines{"CRC Fehler.", "CRC Bereich.: "};
    append(lines, check.framed(bytes));
    lines.emplace_back(" Empfangen:");
    append(lines, check.receivedBytes(bytes));
    lines.emplace_back(" Soll: ");
    // Writes the expected checksum as two little-endian bytes, so its dump shows the same byte
    // order as the received checksum bytes above it.
    std::array<std::uint8_t, 2> expected{};
    protocol::putLe16(expected, 0, check.expected);
    append(lines, expected);
    return lines;
}

std::vector<std::string> checksumStatus(const std::array<std::uint16_t, 6>& checksums)
{
    // The labels follow the order of the six checksums in the array, one label for each index.
    static constexpr std::string_view kLabels[] = {"Flash CRC aktuell: ",  "Flash CRC beim start: ",
                                                   "Flash CRC nach Prog: ", "Konfig CRC soll: ",
                                                   "Konfig CRC beim start: ", "Konfig CRC aktuel: "};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < checksums.size(); ++i)
        lines.push_back(std::string(kLabels[i]) + hex4(checksums[i]));
    return lines;
}

std::vector<std::string> checksumComputation(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    std::vector<std::string> lines = protocol::hexDumpLines(bytes);
    lines.push_back("CRC: " + hex4(crc));
    return lines;
}

Lines configurationSent(const ConfigLog& log, const PayloadFields& sent)
{
    Lines lines;
    // The range end value is logged only when the type's log asks for it; the analog end values
    // below are numbered from AN1.
    if (log.sentEndValue)
        lines.push_back(to(Memo::Log, "Endwert: " + std::to_string(sent.first(Wire::RangeEnd))));
    if (log.analogEnds) {
        const std::vector<std::int32_t> ends = sent.all(Wire::AnalogEnd);
        for (std::size_t i = 0; i < ends.size(); ++i)
            lines.push_back(to(Memo::Log, "Endwert AN" + std::to_string(i + 1) + ": " + std::to_string(ends[i])));
    }
    const std::string crc = hex4(sent.receivedChecksum);
    // The checksum goes to exactly one memo: the sent-checksum list when sentCrcAsKonfig is set,
    // otherwise the start window's log or the traffic log.
    if (log.sentCrcAsKonfig)
        lines.push_back(to(Memo::ConfigCrcSent, "CRC Konfig: " + crc));
    else
        lines.push_back(to(log.sentCrcToIntro ? Memo::StartLog : Memo::Log, "CRC Soll: " + crc));
    return lines;
}

// The same text is sent to both the configuration memo and the traffic log.
Lines writeAcknowledged() { return {to(Memo::Configuration, "Konfig Schreiben"), to(Memo::Log, "Konfig Schreiben")}; }

Lines configurationReceived(const ConfigurationPayload& received)
{
    Lines lines{to(Memo::Configuration, "Konfig empfangen"), to(Memo::Log, "Konfig empfangen")};
    // A payload with no type counts as not opto, so no checksum line is added.
    if (received.type && received.type->layout == Layout::Opto)
        lines.push_back(to(Memo::ConfigCrcReceived, "CRC Empf.: " + hex4(received.received)));
    return lines;
}

Lines configurationChecksumError(const ConfigurationPayload& payload, bool written)
{
    const bool opto = payload.type && payload.type->layout == Layout::Opto;
    // The "CRC Soll: " label is used only on a read whose type's log sets receivedCrcSoll; every
    // other case uses "CRC Empf. Soll: ".
    const bool soll = !written && payload.type && payload.type->log.receivedCrcSoll;
    Lines lines{to(Memo::Log, "CRC Fehler")};
    // Only a read of an opto type also reports the error in the configuration memo.
    if (!written && opto)
        lines.push_back(to(Memo::Configuration, "CRC Fehler"));
    lines.push_back(to(Memo::Log, (soll ? "CRC Soll: " : "CRC Empf. Soll: ") + hex4(payload.received)));
    lines.push_back(to(Memo::Log, "CRC Empf: " + hex4(payload.expected)));
    return lines;
}

Lines configurationValues(const DeviceTypeInfo& type, const PayloadFields& received)
{
    Lines lines;
    if (type.log.receivedEndValue) {
        const std::string end = "Endwert: " + std::to_string(received.first(Wire::RangeEnd));
        lines.push_back(to(Memo::Log, end));
        // For opto types, the same end-value line also goes to the configuration memo.
        if (type.layout == Layout::Opto)
            lines.push_back(to(Memo::Configuration, end));
    }
    if (type.layout == Layout::LedRelay || type.layout == Layout::LedAnalog) {
        static constexpr std::string_view kLedLabels[] = {"LED rot min in 1/10 µS: ", "LED rot max in 1/10 µS: ",
                                                          "LED gruen min in 1/10 µS: ", "LED gruen max in 1/10 µS: "};
        const std::vector<std::int32_t> leds = received.all(Wire::Conductivity);
        // At most four LED thresholds are shown, one per label; any further values are dropped.
        for (std::size_t i = 0; i < leds.size() && i < std::size(kLedLabels); ++i)
            lines.push_back(to(Memo::Log, std::string(kLedLabels[i]) + std::to_string(leds[i])));
    }
    // Analog end values are shown only for the plain analog layout, and only when the type's log
    // asks for them.
    if (type.layout == Layout::Analog && type.log.analogEnds) {
        const std::vector<std::int32_t> ends = received.all(Wire::AnalogEnd);
        for (std::size_t i = 0; i < ends.size(); ++i)
            lines.push_back(to(Memo::Log, "Endwert AN" + std::to_string(i + 1) + ": " + std::to_string(ends[i])));
    }
    return lines;
}

std::string calibrationReceived(CalibrationTarget target)
{
    // Cable gives the "T" text, and every other target gives "ZK".
    return target == CalibrationTarget::Cable ? "T Kompwert empfangen" : "ZK Kompwert empfangen";
}

} // namespace config::logtext
