/*
 * Checks the log texts built for each protocol event. Single-line formats print checksums as four
 * hex digits, raw values as eight, and temperatures in tenths with a decimal comma. A report is
 * dumped as lines of eight hex bytes followed by their characters. A live-value reply is read by
 * fixed offsets and its range byte. Configuration lines are sent to memos according to the device
 * type's log flags. Helpers build reports and decoded payloads, so each case sets only the fields
 * that change, and each expected text is spelled out literally.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/DeviceTypes.h"
#include "config/LogText.h"
#include "protocol/Frame.h"

namespace lt = config::logtext;
using lt::Memo;
using Texts = std::vector<std::string>;

namespace {

/* A report whose first eight bytes are a live-value reply's head: "B\"", device code 1, "M". */
protocol::HidReport headed(std::uint8_t code = 1)
{
    // Value-initialised, so every byte after the eight head bytes is zero; the all-zero dump lines
    // expected below depend on that.
    protocol::HidReport r{};
    // Byte 3 carries the device code; live() passes other codes through here to get types whose
    // replies have no range line.
    const std::uint8_t head[] = {0x42, 0x22, 0x00, code, 0x03, 0x02, 0x21, 0x4D};
    std::copy(std::begin(head), std::end(head), r.begin());
    return r;
}

// One dump line of eight zero bytes: each byte as two hex digits after a space, then " : " and a
// dot for each unprintable byte.
const std::string kZeroLine = " 00 00 00 00 00 00 00 00 : ........";

// Appends zeroLines copies of kZeroLine, so a head line plus 7 gives the eight lines the dump of a
// report with only its head set is expected to have.
Texts withZeroLines(Texts lines, std::size_t zeroLines)
{
    lines.insert(lines.end(), zeroLines, kZeroLine);
    return lines;
}

/* A live-value reply with range bits, R, T, U and K at their offsets (report bytes 11, 13, 17, 19, 23). */
protocol::HidReport live(std::uint8_t code, std::uint8_t range, std::uint32_t R, std::uint16_t T, std::uint32_t U,
                         std::uint32_t K)
{
    protocol::HidReport r = headed(code);
    // Writes v little-endian over the given byte count, dropping higher bits: put(17, 234, 2)
    // stores 0xEA at 17 and 0x00 at 18.
    const auto put = [&r](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The range byte; the cases use 0 to 2 and 3, the last to reach the unknown-range warning.
    r[11] = range;
    put(13, R, 4);
    put(17, T, 2);
    put(19, U, 4);
    put(23, K, 4);
    return r;
}

Texts valueLines(const protocol::HidReport& r, const std::string& zk)
{
    // liveReply puts a "Recv.: " line and the report's dump lines first; skipping 1 +
    // kReportDumpLines leaves only the value lines.
    const Texts all = lt::liveReply(r, zk);
    return Texts(all.begin() + 1 + static_cast<long>(lt::kReportDumpLines), all.end());
}

/* A configuration's fields as the log reads them: the range end, two analog end values and the four LED
   thresholds. The log looks fields up by their kind, so one made-up field list serves every layout. */
constexpr std::array<config::WireField, 7> kLoggedFields{{
    {config::Wire::RangeEnd},
    {config::Wire::AnalogEnd},
    {config::Wire::AnalogEnd},
    {config::Wire::Conductivity},
    {config::Wire::Conductivity},
    {config::Wire::Conductivity},
    {config::Wire::Conductivity},
}};

// The raw values line up by index with kLoggedFields: range end, AN1, AN2, then the four
// thresholds 200, -5, 0 and the largest int32. These show that negative and extreme values are
// printed unscaled.
config::PayloadFields decoded(std::int32_t rangeEnd, std::int32_t an1, std::int32_t an2, std::uint16_t crc)
{
    config::PayloadFields d;
    d.fields = kLoggedFields;
    d.raw = {rangeEnd, an1, an2, 200, -5, 0, 2147483647};
    d.receivedChecksum = crc;
    return d;
}

// Only the type and the two checksums are set; deviceByCode picks the type whose log flags decide
// which extra lines appear.
config::ConfigurationPayload payloadOf(int code, std::uint16_t received, std::uint16_t expected)
{
    config::ConfigurationPayload c;
    c.type = config::deviceByCode(code);
    c.received = received;
    c.expected = expected;
    return c;
}

} // namespace

TEST(LogText, SingleLines)
{
    // Each case pairs a text built by one call with its literal. For the temperatures, 234 tenths
    // gives "23,4", 250 drops the zero fraction to "25", and 65535 gives "6553,5".
    const struct {
        std::string text, expected;
    } cases[] = {
        {lt::crcSent(0x0A1F), "CRC Send: 0A1F"},
        {lt::crcSent(0), "CRC Send: 0000"},
        {lt::rawValue(0x00ABCDEF), "Raw: 00ABCDEF"},
        {lt::rawValue(0xFFFFFFFF), "Raw: FFFFFFFF"},
        {lt::temperature(0), "0"},
        {lt::temperature(5), "0,5"},
        {lt::temperature(234), "23,4"},
        {lt::temperature(250), "25"},
        {lt::temperature(65535), "6553,5"},
        {lt::calibrationReceived(config::CalibrationTarget::Cable), "T Kompwert empfangen"},
        {lt::calibrationReceived(config::CalibrationTarget::CellConstant), "ZK Kompwert empfangen"},
        {std::string(lt::kLengthMismatch), "Die empfangene länge stimmt nicht mit der erwarteten überein."},
        {std::string(lt::kDeviceError), "KRT meldet Fehler."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(LogText, ReportsSentAndReceivedAsDumps)
{
    const protocol::HidReport r = headed();
    // The head line: eight bytes in hex after a space each, then " : " and the bytes as
    // characters, with a dot for 00, 01, 03 and 02.
    const std::string head = " 42 22 00 01 03 02 21 4D : B\"....!M";
    EXPECT_EQ(lt::sentReport(r), withZeroLines({head}, 7));
    // A received dump differs from a sent one only by its leading "Recv.: " line.
    EXPECT_EQ(lt::receivedReport(r), withZeroLines({"Recv.: ", head}, 7));
    // reportDumpLine yields line i alone, which must match the same line of the full dump.
    for (std::size_t i = 0; i < lt::kReportDumpLines; ++i)
        EXPECT_EQ(lt::reportDumpLine(r, i), lt::sentReport(r)[i]);
    EXPECT_EQ(head.size(), lt::kDumpLineWidth);
}

TEST(LogText, LiveReplyLinesByRangeAndType)
{
    const struct {
        std::string name;
        protocol::HidReport report;
        Texts values;
    } cases[] = {
        {"range 0", live(1, 0, 12345, 234, 1500, 1234567),
         {"MESSDATEN:", "ZK: 1", "Ohm: 12345", "Temp: 23,4", "LF UK: 1500", "LF Komp.: 1234567"}},
        {"range 1", live(1, 1, 0, 250, 0, 4294967295u),
         {"MESSDATEN:", "ZK: 01", "Ohm: 0", "Temp: 25", "LF UK: 0", "LF Komp.: 4294967295"}},
        {"range 2", live(1, 2, 1, 0, 2, 3), {"MESSDATEN:", "ZK: 001", "Ohm: 1", "Temp: 0", "LF UK: 2", "LF Komp.: 3"}},
        {"unknown range", live(1, 3, 7, 5, 8, 9),
         {"MESSDATEN:", "ZK: ?", "Unbekannter Messbereichscode 3: Werte ohne Bereichsfaktor.", "Ohm: 7", "Temp: 0,5",
          "LF UK: 8", "LF Komp.: 9"}},
        {"1000mS type: no range line", live(7, 3, 7, 5, 8, 9),
         {"MESSDATEN:", "Ohm: 7", "Temp: 0,5", "LF UK: 8", "LF Komp.: 9"}},
        {"another 1000mS type", live(10, 1, 7, 5, 8, 9), {"MESSDATEN:", "Ohm: 7", "Temp: 0,5", "LF UK: 8", "LF Komp.: 9"}},
    };
    // The ZK line writes 1 after as many zeros as the range number: range 0 gives "1", 1 gives
    // "01", 2 gives "001". Range 3 prints "?" and a warning. Types 7 and 10 print no range line at
    // all.
    for (const auto& c : cases) {
        EXPECT_EQ(valueLines(c.report, "ZK"), c.values) << c.name;
        const Texts all = lt::liveReply(c.report, "ZK");
        // liveReplyLineCount must match the lines actually built, and asking for the line at that
        // count returns an empty string.
        ASSERT_EQ(all.size(), lt::liveReplyLineCount(c.report)) << c.name;
        EXPECT_EQ(all[0], "Recv.: ") << c.name;
        EXPECT_EQ(all[1], lt::reportDumpLine(c.report, 0)) << c.name;
        EXPECT_EQ(lt::liveReplyLine(c.report, "ZK", all.size()), "") << c.name << ": past the last line";
    }
    // The range line starts with the label passed in, not a fixed "ZK".
    EXPECT_EQ(valueLines(live(1, 1, 0, 0, 0, 0), "CC")[1], "CC: 01") << "the range line starts with the text given";
}

TEST(LogText, FrameChecksumErrorDumpsBothChecksums)
{
    protocol::HidReport r{};
    const std::uint8_t bytes[] = {0x42, 0x22, 0x00, 0x01, 0x03, 0x02, 0x06, 0x4D, 0xEF, 0xBE};
    std::copy(std::begin(bytes), std::end(bytes), r.begin());
    config::FrameChecksum check;
    // With length 6 only offsets 4 to 9 are dumped; the head bytes before them are left out.
    check.length = 6; // offsets 4..9: four data bytes and the checksum
    check.expected = 0x1234;
    check.received = 0xBEEF;
    // The checksums are shown as little-endian bytes: 0xBEEF as EF BE and 0x1234 as 34 12. Short
    // lines are padded with spaces to the width of a full line.
    EXPECT_EQ(lt::frameChecksumError(r, check),
              (Texts{"CRC Fehler.", "CRC Bereich.: ", " 03 02 06 4D EF BE       : ...M..  ", " Empfangen:",
                     " EF BE                   : ..      ", " Soll: ", " 34 12                   : 4.      "}));
}

TEST(LogText, ChecksumStatusAndComputation)
{
    // The six checksums are labelled in the order given: three flash values, then three
    // configuration values.
    EXPECT_EQ(lt::checksumStatus({0x1234, 0xABCD, 0x0001, 0xFFFF, 0x0000, 0x0A0B}),
              (Texts{"Flash CRC aktuell: 1234", "Flash CRC beim start: ABCD", "Flash CRC nach Prog: 0001",
                     "Konfig CRC soll: FFFF", "Konfig CRC beim start: 0000", "Konfig CRC aktuel: 0A0B"}));
    const std::uint8_t data[] = {0x52, 0x01, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x7F};
    // Nine bytes give one full line and one line with a single byte, then the checksum; empty data
    // gives only the checksum line.
    EXPECT_EQ(lt::checksumComputation(data, 0xBEEF),
              (Texts{" 52 01 30 31 32 33 34 35 : R.012345", " 7F                      : .       ", "CRC: BEEF"}));
    EXPECT_EQ(lt::checksumComputation({}, 0), Texts{"CRC: 0000"});
}

TEST(LogText, ConfigurationSentByTheTypesLog)
{
    // By default "CRC Soll" goes to Log. sentCrcToIntro moves it to StartLog, and sentCrcAsKonfig
    // replaces it with "CRC Konfig" in ConfigCrcSent. sentEndValue puts the range end first, and
    // analogEnds adds AN1 and AN2. Flags not named in a case are false.
    const struct {
        std::string name;
        config::ConfigLog log;
        lt::Lines expected;
    } cases[] = {
        {"checksum only", {}, {{Memo::Log, "CRC Soll: 0A0B"}}},
        {"checksum into the start window", {.sentCrcToIntro = true}, {{Memo::StartLog, "CRC Soll: 0A0B"}}},
        {"end value, checksum among the sent checksums", {.sentEndValue = true, .sentCrcAsKonfig = true},
         {{Memo::Log, "Endwert: -20"}, {Memo::ConfigCrcSent, "CRC Konfig: 0A0B"}}},
        {"end value and analog ends", {.sentEndValue = true, .analogEnds = true},
         {{Memo::Log, "Endwert: -20"}, {Memo::Log, "Endwert AN1: 1000"}, {Memo::Log, "Endwert AN2: 0"},
          {Memo::Log, "CRC Soll: 0A0B"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lt::configurationSent(c.log, decoded(-20, 1000, 0, 0x0A0B)), c.expected) << c.name;
}

TEST(LogText, ConfigurationReceivedAndItsChecksumError)
{
    // The acknowledgement writes the same text to the configuration memo and to the log.
    EXPECT_EQ(lt::writeAcknowledged(), (lt::Lines{{Memo::Configuration, "Konfig Schreiben"}, {Memo::Log, "Konfig Schreiben"}}));
    const lt::Lines received{{Memo::Configuration, "Konfig empfangen"}, {Memo::Log, "Konfig empfangen"}};
    EXPECT_EQ(lt::configurationReceived(payloadOf(1, 0x661A, 0x1234)), received);
    lt::Lines opto = received;
    opto.push_back({Memo::ConfigCrcReceived, "CRC Empf.: 661A"});
    // Type 3 adds the received checksum to the two lines that every type writes.
    EXPECT_EQ(lt::configurationReceived(payloadOf(3, 0x661A, 0x1234)), opto);

    const struct {
        std::string name;
        int code;
        bool written;
        // written marks the echo of a write, which uses the "CRC Empf. Soll" label for any type.
        // On a read the label depends on the type, and type 3 also writes "CRC Fehler" to the
        // configuration window.
        lt::Lines expected;
    } errors[] = {
        {"echo of a write", 1, true,
         {{Memo::Log, "CRC Fehler"}, {Memo::Log, "CRC Empf. Soll: 661A"}, {Memo::Log, "CRC Empf: 1234"}}},
        {"read, a type that says CRC Soll", 1, false,
         {{Memo::Log, "CRC Fehler"}, {Memo::Log, "CRC Soll: 661A"}, {Memo::Log, "CRC Empf: 1234"}}},
        {"read, a type that says CRC Empf. Soll", 9, false,
         {{Memo::Log, "CRC Fehler"}, {Memo::Log, "CRC Empf. Soll: 661A"}, {Memo::Log, "CRC Empf: 1234"}}},
        {"read, opto: also in the configuration window", 3, false,
         {{Memo::Log, "CRC Fehler"}, {Memo::Configuration, "CRC Fehler"}, {Memo::Log, "CRC Empf. Soll: 661A"},
          {Memo::Log, "CRC Empf: 1234"}}},
        {"echo of an opto write", 3, true,
         {{Memo::Log, "CRC Fehler"}, {Memo::Log, "CRC Empf. Soll: 661A"}, {Memo::Log, "CRC Empf: 1234"}}},
    };
    for (const auto& c : errors)
        EXPECT_EQ(lt::configurationChecksumError(payloadOf(c.code, 0x661A, 0x1234), c.written), c.expected) << c.name;
}

TEST(LogText, ConfigurationValuesByType)
{
    // The four thresholds in raw order (red min, red max, green min, green max), printed as
    // integers without scaling.
    const lt::Lines leds{{Memo::Log, "LED rot min in 1/10 µS: 200"},
                         {Memo::Log, "LED rot max in 1/10 µS: -5"},
                         {Memo::Log, "LED gruen min in 1/10 µS: 0"},
                         {Memo::Log, "LED gruen max in 1/10 µS: 2147483647"}};
    const auto join = [](lt::Lines a, const lt::Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Types 1 and 7 log the end value and the LEDs, and 8 only the LEDs. Type 3 writes the end
    // value to both Log and Configuration. Type 9 logs nothing, and 10 logs the end value and both
    // analog ends.
    const struct {
        int code;
        lt::Lines expected;
    } cases[] = {
        {1, join({{Memo::Log, "Endwert: 5000"}}, leds)},
        {8, leds},
        {3, {{Memo::Log, "Endwert: 5000"}, {Memo::Configuration, "Endwert: 5000"}}},
        {7, join({{Memo::Log, "Endwert: 5000"}}, leds)},
        {9, {}},
        {10, {{Memo::Log, "Endwert: 5000"}, {Memo::Log, "Endwert AN1: 1000"}, {Memo::Log, "Endwert AN2: -1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lt::configurationValues(*config::deviceByCode(c.code), decoded(5000, 1000, -1, 0)), c.expected)
            << "device code " << c.code;
}
