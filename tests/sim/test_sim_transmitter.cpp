/*
 * Checks SimTransmitter directly by passing request reports to handleRequest and inspecting the
 * list of reply reports it returns, with no port in between. Helpers build requests under the
 * simulator's own device code and reduce replies to their kind text. Most tests loop over every
 * device code in config::kDeviceTypes. They check which reply kinds each request kind gets,
 * configuration write and read round trips, refused writes, checksum status, calibration and
 * output-test state with its log text, live measured values, frame validation, fault switches, and
 * parsing a device code from text.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestItems.h"

#include "config/Payload.h"
#include "config/ReplyClassifier.h"
#include "protocol/Requests.h"
#include "protocol/Crc16.h"
#include "sim/SimTransmitter.h"
#include "tests/sim/SimTestHelpers.h"

using namespace simtest;
using sim::SimTransmitter;

namespace {

std::vector<std::uint8_t> allCodes()
{
    std::vector<std::uint8_t> codes;
    // Codes are collected in table order.
    for (const auto& t : config::kDeviceTypes)
        codes.push_back(t.code);
    return codes;
}

const config::DeviceTypeInfo& type(std::uint8_t code)
{
    // The lookup result is dereferenced unchecked, so callers pass only codes from the table.
    return *config::deviceByCode(code);
}

/// Sends a payload under the simulator's own device code.
std::vector<protocol::HidReport> ask(SimTransmitter& sim, const Bytes& payload)
{
    // Using deviceCode() keeps the request under the code the transmitter answers with.
    return sim.handleRequest(request(sim.deviceCode(), payload));
}

std::vector<std::string> kinds(const std::vector<protocol::HidReport>& replies)
{
    std::vector<std::string> k;
    for (const auto& r : replies)
        k.push_back(kindOf(r));
    return k;
}

// One request and the reply kinds it must produce, in order.
struct KindCase {
    const char* name;
    Bytes payload; // empty: the type's default configuration as "W"
    std::vector<std::string> replies;
};

TEST(SimTransmitter, AnswersEveryRequestKindForEveryDeviceCode)
{
    // The T values are little-endian: 0x9C,0x00 is 156 (15.6 % cell constant), 0x18,0xFC is -1000
    // (-100.0 Ohm cable), and 'T','A',1,40 drives analog output 1 to 4 mA.
    const KindCase cases[] = {
        {"M", text("M"), {"M"}},
        {"R", text("R"), {"R"}},
        {"W", {}, {"W"}},
        {"C", text("C"), {"C", "OK"}},
        {"T z", text("Tz"), {"Tz"}},
        {"T g", text("Tg"), {"Tg"}},
        {"T Z", {'T', 'Z', 0x9C, 0x00}, {"OK"}},
        {"T K", {'T', 'K', 0x18, 0xFC}, {"OK"}},
        {"T A", {'T', 'A', 1, 40}, {"OK"}},
        {"T O", {'T', 'O', 1, 255}, {"OK"}},
        {"unknown kind", text("X"), {"E"}},
        {"unknown T letter", text("Tq"), {"E"}},
        {"T Z without value", text("TZ"), {"E"}},
    };
    for (const std::uint8_t code : allCodes()) {
        SimTransmitter sim(code);
        for (const auto& c : cases) {
            // storedConfig begins with the 'W' kind byte, so it serves directly as a write
            // request.
            const Bytes payload = c.payload.empty() ? sim.storedConfig(code) : c.payload;
            const auto replies = ask(sim, payload);
            EXPECT_EQ(kinds(replies), c.replies) << "code " << int(code) << ": " << c.name;
            for (const auto& r : replies) {
                EXPECT_TRUE(frameOk(r)) << "code " << int(code) << ": " << c.name;
                // Byte 3 of each reply carries the transmitter's code.
                EXPECT_EQ(r[3], code) << c.name;
            }
        }
    }
}

/* One fitting set of arguments per request kind, for the type with the cable compensation. */
static protocol::RequestArguments sampleArguments(protocol::RequestKind kind, const SimTransmitter& t)
{
    using protocol::RequestKind;
    switch (kind) {
    case RequestKind::WriteConfiguration: {
        // The stored configuration without its leading kind byte becomes the write arguments; code
        // 9 matches the transmitter built in the loop.
        const Bytes stored = t.storedConfig(9);
        return protocol::argumentBytes(std::span(stored).subspan(1));
    }
    case RequestKind::AnalogOutputTest: return protocol::outputAndValue(2, 40);
    case RequestKind::RelayFrequencyTest: return protocol::outputAndValue(1, 10);
    case RequestKind::WriteCellCorrection:
    case RequestKind::WriteCableCompensation: return protocol::value16(-7);
    default: return {};
    }
}

TEST(SimTransmitter, AnswersEveryKindOfTheRequestTableWithTheReplyItsRowNames)
{
    for (const protocol::RequestRow& row : protocol::requestTable()) {
        // A fresh transmitter per row keeps earlier writes and tests from affecting later rows.
        SimTransmitter t(9);
        const auto built = protocol::buildRequestPayload(row.kind, sampleArguments(row.kind, t));
        ASSERT_TRUE(std::holds_alternative<protocol::RequestPayload>(built)) << row.letters[0];
        const auto payload = std::get<protocol::RequestPayload>(built).span();
        const auto replies = t.handleRequest(request(9, Bytes(payload.begin(), payload.end())));
        ASSERT_FALSE(replies.empty()) << row.letters[0] << row.letters[1];
        // Only the first reply must be of the kind the row names; a trailing reply is checked
        // below.
        const config::ReplyClass first = config::classifyReply(replies.front(), 9);
        EXPECT_EQ(first.kind, row.reply) << row.letters[0] << row.letters[1];
        /* A reply that ends nothing is followed by one that does, or ends nothing itself (the poll). */
        if (!row.replyEndsWatched() && replies.size() > 1)
            EXPECT_EQ(config::classifyReply(replies.back(), 9).kind, config::ReplyKind::Acknowledgement);
    }
}

TEST(SimTransmitter, ReadGivesTheStoredDefaultsWithAFittingChecksum)
{
    for (const std::uint8_t code : allCodes()) {
        SimTransmitter sim(code);
        const auto& t = type(code);
        const auto replies = ask(sim, text("R"));
        ASSERT_EQ(replies.size(), 1u);
        // The read reply has the write layout of the default items, differing only in the kind
        // byte.
        Bytes expected = testitems::Items{t}.encode();
        expected[0] = 'R';
        const Bytes got = replyPayload(replies[0]);
        EXPECT_EQ(got, expected) << t.listText;
        const auto decoded = config::readFields(t, got);
        ASSERT_TRUE(decoded) << t.listText;
        EXPECT_TRUE(decoded->checksumOk) << t.listText;
    }
    SimTransmitter krtLed(1);
    const Bytes p = replyPayload(ask(krtLed, text("R")).at(0));
    // For code 1 the payload is 53 bytes, and bytes 51..52 hold the configuration checksum 0x661A
    // low byte first.
    ASSERT_EQ(p.size(), 53u);
    EXPECT_EQ(p[0], 'R');
    EXPECT_EQ(p[51], 0x1A);
    EXPECT_EQ(p[52], 0x66);
}

testitems::Items changedValues(const config::DeviceTypeInfo& t)
{
    testitems::Items v{t};
    // Range, temperature compensation, alarm threshold, relay, opto and analog settings are
    // changed so the encoding differs from the defaults, as asserted below.
    v.range(2);
    v.tkLinear(true);
    v.tkCoefficient(2.5);
    v[config::ids::kRedFrom] = 12.5;
    v[config::ids::kRelayInvert] = 1;
    v[config::ids::kOpto1.from] = 7;
    v[config::ids::kAnalog1Out] = 1;
    return v;
}

TEST(SimTransmitter, WriteThenReadReturnsWhatWasWritten)
{
    for (const std::uint8_t code : allCodes()) {
        SimTransmitter sim(code);
        const Bytes written = changedValues(type(code)).encode();
        ASSERT_NE(written, sim.storedConfig(code));

        const auto ack = ask(sim, written);
        ASSERT_EQ(kinds(ack), std::vector<std::string>{"W"});
        // The W reply echoes the written payload.
        EXPECT_EQ(replyPayload(ack[0]), written);
        EXPECT_EQ(sim.storedConfig(code), written);

        Bytes read = replyPayload(ask(sim, text("R")).at(0));
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read[0], 'R');
        // After restoring the kind byte the read must match the write byte for byte.
        read[0] = 'W';
        EXPECT_EQ(read, written) << int(code);
    }
}

TEST(SimTransmitter, RefusedWritesLeaveTheConfigurationAlone)
{
    SimTransmitter sim(1);
    const Bytes stored = sim.storedConfig(1);
    Bytes badCrc = changedValues(type(1)).encode();
    // One flipped bit breaks the configuration checksum; the other bad writes use the layout of
    // type 8, lack the last byte, or carry nothing after 'W'.
    badCrc[10] ^= 0x01;
    const Bytes otherLayout = testitems::Items{type(8)}.encode();
    const Bytes tooShort(stored.begin(), stored.end() - 1);
    for (const Bytes& w : {badCrc, otherLayout, tooShort, text("W")}) {
        EXPECT_EQ(kinds(ask(sim, w)), std::vector<std::string>{"E"}) << w.size() << " bytes";
        EXPECT_EQ(sim.storedConfig(1), stored);
    }
}

TEST(SimTransmitter, ChecksumStatusFollowsTheStoredConfiguration)
{
    SimTransmitter sim(1);
    auto replies = ask(sim, text("C"));
    ASSERT_EQ(kinds(replies), (std::vector<std::string>{"C", "OK"}));
    // u16At reads low byte first; offsets 16, 18 and 20 hold the configured, start-up and current
    // configuration checksums, all 0x661A for the defaults.
    EXPECT_EQ(u16At(replies[0], 16), 0x661A); // configuration "soll"
    EXPECT_EQ(u16At(replies[0], 18), 0x661A); // at start
    EXPECT_EQ(u16At(replies[0], 20), 0x661A); // now
    EXPECT_EQ(u16At(replies[0], 10), u16At(replies[0], 12)) << "flash unchanged since start";

    const Bytes written = changedValues(type(1)).encode();
    ask(sim, written);
    replies = ask(sim, text("C"));
    const std::uint16_t crc = config::configChecksum(written);
    // After a write the configured and current checksums follow the new data, while the start-up
    // value at offset 18 keeps 0x661A.
    EXPECT_EQ(u16At(replies[0], 16), crc);
    EXPECT_EQ(u16At(replies[0], 18), 0x661A);
    EXPECT_EQ(u16At(replies[0], 20), crc);
}

struct CalibrationCase {
    const char* name;
    Bytes write;
    Bytes read;
    std::size_t offset; // report offset of the value in the read reply
    std::uint16_t value;
};

TEST(SimTransmitter, CalibrationValuesAreStoredAndReadBack)
{
    // Raw values are signed tenths: 0x009C is 156 (15.6 %), 0xFF38 is -200 (-20.0 %), 0xFC18 is
    // -1000 (-100.0 Ohm), 0x03E8 is 1000 (100.0 Ohm).
    const CalibrationCase cases[] = {
        {"cell constant 15.6 %", {'T', 'Z', 0x9C, 0x00}, text("Tz"), 9, 0x009C},
        {"cell constant -20.0 %", {'T', 'Z', 0x38, 0xFF}, text("Tz"), 9, 0xFF38},
        {"cable -100.0 Ohm", {'T', 'K', 0x18, 0xFC}, text("Tg"), 13, 0xFC18},
        {"cable 100.0 Ohm", {'T', 'K', 0xE8, 0x03}, text("Tg"), 13, 0x03E8},
    };
    for (const auto& c : cases) {
        SimTransmitter sim(9);
        ASSERT_EQ(kinds(ask(sim, c.write)), std::vector<std::string>{"OK"}) << c.name;
        const auto replies = ask(sim, c.read);
        ASSERT_EQ(replies.size(), 1u) << c.name;
        EXPECT_EQ(u16At(replies[0], c.offset), c.value) << c.name;
    }
    SimTransmitter sim(9);
    ask(sim, {'T', 'Z', 0x38, 0xFF});
    // The stored correction keeps the signed raw value, so 0x38,0xFF gives -200.
    EXPECT_EQ(sim.cellConstantCorrection, -200);
}

TEST(SimTransmitter, OutputTestsAreRecorded)
{
    SimTransmitter sim(8);
    ask(sim, {'T', 'A', 2, 40});
    ask(sim, {'T', 'O', 1, 10});
    // Output 1 was not tested and keeps 250, the level that stands for the measured value.
    EXPECT_EQ(sim.outputTests.analogLevel[0], 250);
    EXPECT_EQ(sim.outputTests.analogLevel[1], 40);
    EXPECT_EQ(sim.outputTests.relayFrequency, 10);
    // Analog output 3 does not exist, so the request gets "E".
    EXPECT_EQ(kinds(ask(sim, {'T', 'A', 3, 40})), std::vector<std::string>{"E"});
    /* Output 1 of the frequency test is the relay; there is no other. */
    EXPECT_EQ(kinds(ask(sim, {'T', 'O', 2, 10})), std::vector<std::string>{"E"});
    EXPECT_EQ(sim.outputTests.relayFrequency, 10);
}

TEST(SimTransmitter, TellsWhatTheTestsAndCalibrationWritesChanged)
{
    SimTransmitter sim(9);
    EXPECT_EQ(sim.outputStateText(), "Analogausgang 1: Messwert, Analogausgang 2: Messwert, Relais: Messwert");
    // 200 and 45 are tenths of a mA (20 mA, 4,5 mA); 0xFFF1 is -15 (-1,5 %) and 0xFFFB is -5 (-0,5
    // Ohm); the Tz read and the poll add no log lines.
    ask(sim, {'T', 'A', 1, 200});
    ask(sim, {'T', 'A', 2, 45});
    ask(sim, {'T', 'O', 1, 100});
    ask(sim, {'T', 'Z', 0xF1, 0xFF});
    ask(sim, {'T', 'K', 0xFB, 0xFF});
    ask(sim, {'T', 'z'});
    ask(sim, {'M'});
    EXPECT_EQ(sim.takeLog(), (std::vector<std::string>{
                                 "Ausgangstest: Analogausgang 1 auf 20 mA",
                                 "Ausgangstest: Analogausgang 2 auf 4,5 mA",
                                 "Ausgangstest: Relais auf 100 Hz",
                                 "Abgleich ZK gespeichert: -1,5 %",
                                 "Kabelkompensation gespeichert: -0,5 Ohm",
                             }));
    EXPECT_EQ(sim.outputStateText(), "Analogausgang 1: 20 mA, Analogausgang 2: 4,5 mA, Relais: 100 Hz");
    // Level 250 for an analog output and 255 for the relay return them to the measured value.
    ask(sim, {'T', 'A', 1, 250});
    ask(sim, {'T', 'O', 1, 255});
    EXPECT_EQ(sim.takeLog(), (std::vector<std::string>{"Ausgangstest: Analogausgang 1 auf Messwert",
                                                       "Ausgangstest: Relais auf Messwert"}));
    EXPECT_EQ(sim.outputStateText(), "Analogausgang 1: Messwert, Analogausgang 2: 4,5 mA, Relais: Messwert");
    // takeLog hands over the collected lines and empties the log.
    EXPECT_TRUE(sim.takeLog().empty());
}

/// Live values of one "M" reply, as the program shows them.
struct Live {
    int rangeCode;
    double celsius;
    double compensatedMicroS; // K / 1000 / range factor
    double uncompensatedMicroS;
    std::uint16_t framesOk;
};

Live live(const protocol::HidReport& r, int rangeFactor)
{
    // The range code is the low two bits of byte 11, temperature is in tenths of a degree, and
    // both conductivities are divided by 1000 and the range factor; a raw 50000 with factor 1
    // gives 50 microsiemens.
    return {r[11] & 0x03, u16At(r, 17) / 10.0, u32At(r, 23) / 1000.0 / rangeFactor,
            u32At(r, 19) / 1000.0 / rangeFactor, u16At(r, 33)};
}

TEST(SimTransmitter, LiveValuesMoveSmoothlyWithinTheConfiguredRange)
{
    struct Case {
        std::uint8_t code;
        config::CellConstant cell;
        int rangeIndex;
        double fullScaleMicroS;
        int rangeCode;
    };
    // Each case sets a cell constant and range index and expects the full scale in microsiemens
    // and the range code the reply reports.
    const Case cases[] = {
        {1, config::CellConstant::K1, 10, 100, 0},      {1, config::CellConstant::K01, 12, 20, 1},
        {3, config::CellConstant::K001, 17, 0.5, 2},    {9, config::CellConstant::K1, 0, 200000, 0},
        {7, config::CellConstant::K1, 0, 1000000, 0},   {10, config::CellConstant::K001, 3, 100000, 0},
    };
    for (const auto& c : cases) {
        SimTransmitter sim(c.code);
        testitems::Items v{type(c.code)};
        v.cell(c.cell);
        v.range(c.rangeIndex);
        ask(sim, v.encode());
        // Types measuring up to 1000 mS are not scaled by the cell constant.
        const int factor = type(c.code).is1000mS ? 1 : config::cellMultiplier(c.cell);
        std::optional<Live> previous;
        for (int i = 0; i < 200; ++i) {
            const auto replies = ask(sim, text("M"));
            ASSERT_EQ(replies.size(), 1u);
            ASSERT_TRUE(frameOk(replies[0]));
            const Live now = live(replies[0], factor);
            ASSERT_EQ(now.rangeCode, c.rangeCode) << int(c.code);
            ASSERT_GE(now.celsius, 20.0);
            ASSERT_LE(now.celsius, 30.0);
            ASSERT_GT(now.compensatedMicroS, 0.0) << int(c.code);
            ASSERT_LE(now.compensatedMicroS, c.fullScaleMicroS) << int(c.code);
            ASSERT_GT(u32At(replies[0], 13), 0u) << "resistance";
            if (previous) {
                // The cast to 16 bits lets the frame counter wrap: 0 minus 65535 gives 1.
                EXPECT_EQ(static_cast<std::uint16_t>(now.framesOk - previous->framesOk), 1);
                EXPECT_LE(std::abs(now.celsius - previous->celsius), 0.5);
                // Each poll may move temperature by at most 0.5 degrees and conductivity by at
                // most 5 % of full scale.
                EXPECT_LE(std::abs(now.compensatedMicroS - previous->compensatedMicroS), 0.05 * c.fullScaleMicroS);
            }
            previous = now;
        }
        const Live first = live(ask(sim, text("M"))[0], factor);
        const Live later = live(ask(sim, text("M"))[0], factor);
        // Two polls in a row must differ in temperature or compensated conductivity.
        EXPECT_TRUE(first.celsius != later.celsius || first.compensatedMicroS != later.compensatedMicroS)
            << "values must move";
    }
}

TEST(SimTransmitter, InvalidRequestsGetNoReply)
{
    const auto valid = request(1, text("M"));
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    // Each case changes one byte of a valid "M" frame; every change must make the transmitter
    // ignore it.
    const Case cases[] = {
        {"start byte", 0, 'A'},        {"length byte 1", 1, 9},      {"constant byte 3", 3, 0x04},
        {"constant byte 4", 4, 0x01},  {"length byte 5", 5, 8},      {"payload changed", 6, 'R'},
        {"checksum low", 7, 0x00},     {"no payload", 5, 6},         {"payload too long", 5, 62},
    };
    SimTransmitter sim(1);
    ASSERT_EQ(sim.handleRequest(valid).size(), 1u);
    for (const auto& c : cases) {
        auto bad = valid;
        bad[c.offset] = c.value;
        EXPECT_TRUE(sim.handleRequest(bad).empty()) << c.name;
    }
    // Eight bytes lose the checksum; nine are accepted because the missing bytes count as zeros.
    EXPECT_TRUE(sim.handleRequest(std::span(valid).first(8)).empty()) << "checksum cut off";
    EXPECT_EQ(sim.handleRequest(std::span(valid).first(9)).size(), 1u) << "missing zeros are zeros";
    // Only accepted frames are counted: the first valid one and the nine-byte one.
    EXPECT_EQ(sim.framesReceived(), 2u);
}

TEST(SimTransmitter, AnswersWithItsOwnCodeWhateverTheRequestSays)
{
    SimTransmitter sim(8);
    const auto replies = sim.handleRequest(request(1, text("R")));
    ASSERT_EQ(replies.size(), 1u);
    // A type 8 transmitter answers a code 1 request with its own code and its own 36-byte layout.
    EXPECT_EQ(replies[0][3], 8);
    EXPECT_EQ(replyPayload(replies[0]).size(), 36u) << "its own layout";
}

TEST(SimTransmitter, FaultSwitches)
{
    struct Case {
        const char* name;
        // set switches one fault on; frameValid and code give what every reply must show.
        void (*set)(sim::Faults&);
        Bytes payload;
        std::vector<std::string> replies;
        bool frameValid;
        int code;
    };
    const Case cases[] = {
        {"silent", [](sim::Faults& f) { f.silent = true; }, text("M"), {}, true, 1},
        {"bad frame checksum", [](sim::Faults& f) { f.badFrameCrc = true; }, text("C"), {"C", "OK"}, false, 1},
        {"error reply", [](sim::Faults& f) { f.errorReply = true; }, text("M"), {"E"}, true, 1},
        {"other device code", [](sim::Faults& f) { f.otherDeviceCode = 9; }, text("R"), {"R"}, true, 9},
        {"bang reply", [](sim::Faults& f) { f.bangReply = true; }, text("R"), {"!"}, true, 1},
        {"bad config checksum, M unaffected", [](sim::Faults& f) { f.badConfigCrc = true; }, text("M"), {"M"},
         true, 1},
    };
    for (const auto& c : cases) {
        SimTransmitter sim(1);
        c.set(sim.faults());
        const auto replies = ask(sim, c.payload);
        EXPECT_EQ(kinds(replies), c.replies) << c.name;
        for (const auto& r : replies) {
            EXPECT_EQ(frameOk(r), c.frameValid) << c.name;
            EXPECT_EQ(r[3], c.code) << c.name;
        }
    }
}

TEST(SimTransmitter, BadConfigChecksumSpoilsReadAndWriteReplies)
{
    SimTransmitter sim(3);
    sim.faults().badConfigCrc = true;
    const Bytes written = changedValues(type(3)).encode();
    // Both the read reply and the write echo carry a configuration whose checksum fails, while the
    // frame stays valid.
    for (const Bytes& req : {text("R"), written}) {
        const auto replies = ask(sim, req);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(frameOk(replies[0])) << "the frame itself stays valid";
        const auto decoded = config::readFields(type(3), replyPayload(replies[0]));
        ASSERT_TRUE(decoded);
        EXPECT_FALSE(decoded->checksumOk) << char(req[0]);
    }
    EXPECT_EQ(sim.storedConfig(3), written) << "the write itself was good";
}

TEST(SimTransmitter, ParsesTheDeviceCodeOfTheEnvironment)
{
    // Only plain decimal text naming a table code passes; 2, 0 and 12 are not device codes, and
    // empty, trailing or leading characters, a sign and 257 are refused.
    const std::pair<const char*, std::optional<std::uint8_t>> cases[] = {
        {"1", 1}, {"3", 3}, {"7", 7}, {"8", 8}, {"9", 9}, {"10", 10}, {"11", 11}, {"2", std::nullopt},
        {"12", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
        {"1x", std::nullopt}, {" 1", std::nullopt}, {"-1", std::nullopt}, {"257", std::nullopt},
    };
    for (const auto& [textValue, code] : cases)
        EXPECT_EQ(sim::parseDeviceCode(textValue), code) << '"' << textValue << '"';
}

} // namespace
