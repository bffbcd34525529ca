// The reply classifier: one result per received report, by byte fixtures.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/Crc16.h"
#include "protocol/Frame.h"
#include "config/ReplyClassifier.h"
#include "support/CaseNames.h"

using config::ReplyKind;

namespace {

// Used unchanged, this payload classifies as a write echo; withKind swaps its first byte to make
// other kinds. The tests below read its configuration checksum as 0x661A.
const std::vector<std::uint8_t> kKrtLedExample = {
    0x57, 0x08, 0x00, 0x0A, 0xE8, 0x03, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x02, 0xB6, 0x03, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x08, 0x00, 0x00,
    0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0xE8, 0x03, 0x00, 0x00, 0x1A, 0x66};

// Wraps a payload for the given device code in a reply frame; every fixture relies on
// buildReplyFrame accepting its payload.
protocol::HidReport reply(std::uint8_t code, std::vector<std::uint8_t> payload)
{
    return *protocol::buildReplyFrame(code, payload);
}

// Only the first payload byte, the kind, changes; the configuration checksum covers bytes from
// index 1 on, so a swapped kind still passes it.
std::vector<std::uint8_t> withKind(std::vector<std::uint8_t> payload, char kind)
{
    payload[0] = static_cast<std::uint8_t>(kind);
    return payload;
}

} // namespace

// One fixture: a report, the device code currently selected, and the kind and match flag the
// classifier must report; name becomes the test's name.
struct KindCase {
    const char* name;
    protocol::HidReport bytes;
    int selected;
    ReplyKind kind;
    bool matches;
};

class ReplyKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReplyKinds, OneResultPerReport)
{
    const auto r = config::classifyReply(GetParam().bytes, GetParam().selected);
    EXPECT_EQ(r.kind, GetParam().kind);
    EXPECT_EQ(r.matchesSelected, GetParam().matches);
}

// Selection matters differently per kind: live values and checksum status keep their kind and only
// clear matchesSelected. An OK or a configuration from another code becomes OtherDevice, yet an OK
// with nothing selected (0) still counts. A configuration with nothing selected is ignored, and
// "Tg" is a calibration value only for code 9.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReplyKinds,
    ::testing::Values(
        KindCase{"LiveValueOfTheSelectedDevice", reply(1, {'M', 0, 0, 0, 1}), 1, ReplyKind::LiveValue, true},
        KindCase{"LiveValueOfAnotherDevice", reply(7, {'M', 0, 0, 0, 1}), 1, ReplyKind::LiveValue, false},
        KindCase{"ChecksumStatusOfAnotherDevice", reply(9, {'C', 0, 0, 1, 2, 3, 4}), 1, ReplyKind::ChecksumStatus, false},
        KindCase{"Acknowledgement", reply(8, {'O', 'K'}), 8, ReplyKind::Acknowledgement, true},
        KindCase{"AcknowledgementOfAnotherDevice", reply(8, {'O', 'K'}), 1, ReplyKind::OtherDevice, false},
        KindCase{"ConfigurationOfAnotherDevice", reply(3, withKind(kKrtLedExample, 'R')), 1, ReplyKind::OtherDevice, false},
        KindCase{"ConfigurationRead", reply(1, withKind(kKrtLedExample, 'R')), 1, ReplyKind::ConfigurationRead, true},
        KindCase{"WriteEcho", reply(1, kKrtLedExample), 1, ReplyKind::WriteEcho, true},
        KindCase{"CellConstantValue", reply(3, {'T', 'z', 0x9C, 0x00}), 3, ReplyKind::CalibrationValue, true},
        KindCase{"CableValueOfTq47", reply(9, {'T', 'g', 0, 0, 0, 0, 1, 0}), 9, ReplyKind::CalibrationValue, true},
        KindCase{"CableValueOfAnotherType", reply(1, {'T', 'g', 0, 0, 0, 0, 1, 0}), 1, ReplyKind::Ignored, true},
        KindCase{"Exclamation", reply(1, {'!', 1, 2}), 1, ReplyKind::Ignored, true},
        KindCase{"UnknownKind", reply(11, {'Q'}), 11, ReplyKind::Ignored, true},
        KindCase{"NoDeviceTypeSelected", reply(0, withKind(kKrtLedExample, 'R')), 0, ReplyKind::Ignored, true},
        KindCase{"OkWithoutDeviceTypeSelected", reply(0, {'O', 'K'}), 0, ReplyKind::Acknowledgement, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReplyClassifier, LengthBytesMustAgree)
{
    protocol::HidReport r = reply(1, {'M', 1, 2, 3, 4});
    // Byte 1 and byte 6 both carry the frame length and must keep byte 1 = byte 6 + 1.
    r[1] = 9;
    r[6] = 8;   // byte 1 = byte 6 + 1 passes the length check, then fails the checksum
    EXPECT_EQ(config::classifyReply(r, 1).kind, ReplyKind::ChecksumError);
    // With both at 9 the pair no longer differs by one, and the length check rejects the frame
    // before any checksum is looked at.
    r[6] = 9;
    EXPECT_EQ(config::classifyReply(r, 1).kind, ReplyKind::LengthMismatch);
    // 62 and 61 keep the one-apart rule, so only the bound of the report's size can reject them.
    r[1] = 62;
    r[6] = 61;   // a checksum past the 64 bytes
    EXPECT_EQ(config::classifyReply(r, 1).kind, ReplyKind::LengthMismatch);
}

TEST(ReplyClassifier, FrameChecksumErrorNamesBothChecksums)
{
    protocol::HidReport r = reply(1, {'M', 1, 2, 3});
    const int L = r[6];
    // The frame checksum is CRC-16/Modbus over L − 2 bytes from byte 4, i.e. bytes 4 to L + 1; it
    // is stored right after them, low byte first at L + 2.
    const std::uint16_t expected = protocol::crc16Modbus(std::span<const std::uint8_t>(r).subspan(4, static_cast<std::size_t>(L - 2)));
    r[static_cast<std::size_t>(L) + 2] ^= 0x01;
    const auto c = config::classifyReply(r, 1);
    ASSERT_EQ(c.kind, ReplyKind::ChecksumError);
    EXPECT_EQ(c.frameChecksum.length, L);
    EXPECT_EQ(c.frameChecksum.expected, expected);
    EXPECT_EQ(c.frameChecksum.received, static_cast<std::uint16_t>(((expected & 0xFF) ^ 0x01) | (expected & 0xFF00)));
    // A frame that fails its checksum yields no device code.
    EXPECT_EQ(c.reportedCode, 0);
}

TEST(ReplyClassifier, DeviceErrorLeavesTheReportedDeviceUnknown)
{
    // The frame carries code 7, yet an "E" reply names neither a code nor a type.
    const auto c = config::classifyReply(reply(7, {'E', 1}), 1);
    EXPECT_EQ(c.kind, ReplyKind::DeviceError);
    EXPECT_EQ(c.reportedCode, 0);
    EXPECT_EQ(c.reportedType, nullptr);
}

TEST(ReplyClassifier, LiveValuesOfA1000mSTypeIgnoreTheRangeBits)
{
    // Payload index i lands at frame byte i + 7, so index 4 is byte 11 and indices 16..18 are
    // bytes 23..25.
    std::vector<std::uint8_t> m(28, 0);
    m[0] = 'M';
    m[4] = 0x01;                       // byte 11: range code 1
    m[16] = 0x87, m[17] = 0xD6, m[18] = 0x12;   // bytes 23..26: K = 1234567
    // Code 7 is the 1000mS type: its range factor stays 1 whatever the range byte says, while code
    // 8 turns range code 1 into factor 10. Only code 8 matches the selected 8.
    for (int code : {7, 8}) {
        const auto c = config::classifyReply(reply(static_cast<std::uint8_t>(code), m), 8);
        ASSERT_EQ(c.kind, ReplyKind::LiveValue);
        EXPECT_EQ(c.reportedCode, code);
        EXPECT_EQ(c.is1000mS, code == 7);
        EXPECT_EQ(c.live.compensated, 1234567u);
        EXPECT_EQ(c.live.rangeFactor, code == 7 ? 1 : 10);
        EXPECT_EQ(c.matchesSelected, code == 8);
    }
}

TEST(ReplyClassifier, ChecksumStatusCarriesTheSixChecksums)
{
    // Six 16-bit values, low byte first, from payload index 3; indices 3 and 4 of 0x10 and 0xA0
    // give 0xA010.
    std::vector<std::uint8_t> s(15, 0);
    s[0] = 'C';
    for (std::size_t i = 0; i < 6; ++i) {
        s[3 + 2 * i] = static_cast<std::uint8_t>(0x10 + i);
        s[4 + 2 * i] = 0xA0;
    }
    const auto c = config::classifyReply(reply(1, s), 1);
    ASSERT_EQ(c.kind, ReplyKind::ChecksumStatus);
    EXPECT_EQ(c.checksums, (std::array<std::uint16_t, 6>{0xA010, 0xA011, 0xA012, 0xA013, 0xA014, 0xA015}));
}

TEST(ReplyClassifier, ConfigurationCarriesThePayloadOfTheSelectedType)
{
    const auto c = config::classifyReply(reply(1, withKind(kKrtLedExample, 'R')), 1);
    ASSERT_EQ(c.kind, ReplyKind::ConfigurationRead);
    ASSERT_NE(c.configuration.type, nullptr);
    EXPECT_EQ(c.configuration.type->code, 1);
    // payload() must return exactly the "R" payload the frame was built from, kind byte included.
    const auto p = c.configuration.payload();
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin(), p.end()), withKind(kKrtLedExample, 'R'));
    EXPECT_TRUE(c.configuration.checksumOk);
    EXPECT_EQ(c.configuration.received, 0x661A);
    EXPECT_EQ(c.configuration.expected, 0x661A);
}

TEST(ReplyClassifier, ConfigurationChecksumErrorNamesBothChecksums)
{
    auto changed = kKrtLedExample;
    // Changing one data byte invalidates the stored checksum. The expected one is recomputed over
    // indices 1 to size − 3, between the kind and the two checksum bytes.
    changed[9] = 0x01;   // a data byte
    const auto expected = protocol::crc16Modbus(std::span<const std::uint8_t>(changed).subspan(1, changed.size() - 3));
    // A bad configuration checksum keeps the kind, for a read and an echo alike; only checksumOk
    // drops.
    for (char kind : {'R', 'W'}) {
        const auto c = config::classifyReply(reply(1, withKind(changed, kind)), 1);
        EXPECT_EQ(c.kind, kind == 'R' ? ReplyKind::ConfigurationRead : ReplyKind::WriteEcho);
        EXPECT_FALSE(c.configuration.checksumOk);
        EXPECT_EQ(c.configuration.received, 0x661A);
        EXPECT_EQ(c.configuration.expected, expected);
    }
}

TEST(ReplyClassifier, ConfigurationTakesTheTypesLengthWhateverTheFrameSays)
{
    /* A short "R" of a TQ47 in a frame: the payload is the type's 20 bytes from byte 7. */
    std::vector<std::uint8_t> p(20, 0);
    p[0] = 'R';
    // Code 9's configuration is 20 bytes: the kind, 17 bytes under the CRC at indices 1..17, and
    // the CRC low then high at 18 and 19.
    const auto crc = protocol::crc16Modbus(std::span<const std::uint8_t>(p).subspan(1, 17));
    p[18] = static_cast<std::uint8_t>(crc & 0xFF);
    p[19] = static_cast<std::uint8_t>(crc >> 8);
    auto withTail = p;
    // Pads the payload to 30 bytes with 0xEE; the length of 20 below shows the tail is left out of
    // the configuration.
    withTail.resize(30, 0xEE);
    const auto c = config::classifyReply(reply(9, withTail), 9);
    ASSERT_EQ(c.kind, ReplyKind::ConfigurationRead);
    EXPECT_EQ(c.configuration.length, 20u);
    EXPECT_TRUE(c.configuration.checksumOk);
}

// A calibration fixture: device code, payload, and the target and signed tenths the classifier
// must report.
struct CalibrationCase {
    const char* name;
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    config::CalibrationTarget target;
    int tenths;
};

class CalibrationValues : public ::testing::TestWithParam<CalibrationCase> {};

TEST_P(CalibrationValues, AreSigned)
{
    const auto c = config::classifyReply(reply(GetParam().code, GetParam().payload), GetParam().code);
    ASSERT_EQ(c.kind, ReplyKind::CalibrationValue);
    EXPECT_EQ(c.calibration.target, GetParam().target);
    EXPECT_EQ(c.calibration.tenths, GetParam().tenths);
}

using config::CalibrationTarget;
// "Tz" reads payload bytes 2 and 3, low first, and takes anything above 200 as negative by
// subtracting 65536: 0xFF38 gives −200, 0x00C9 gives 201 − 65536. "Tg" reads bytes 6 and 7
// whatever the four before them hold; there 0xFC18 gives −1000 and 0x00C9 stays 201.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CalibrationValues,
    ::testing::Values(
        CalibrationCase{"CellPositive", 1, {'T', 'z', 0x9C, 0x00}, CalibrationTarget::CellConstant, 156},
        CalibrationCase{"CellNegative", 3, {'T', 'z', 0x38, 0xFF}, CalibrationTarget::CellConstant, -200},
        CalibrationCase{"CellUpperLimit", 8, {'T', 'z', 0xC8, 0x00}, CalibrationTarget::CellConstant, 200},
        CalibrationCase{"CellAboveLimitReadsNegative", 8, {'T', 'z', 0xC9, 0x00}, CalibrationTarget::CellConstant, 201 - 65536},
        CalibrationCase{"CellOnTq47", 9, {'T', 'z', 0x01, 0x00}, CalibrationTarget::CellConstant, 1},
        CalibrationCase{"CablePositive", 9, {'T', 'g', 9, 9, 9, 9, 0xE8, 0x03}, CalibrationTarget::Cable, 1000},
        CalibrationCase{"CableNegative", 10, {'T', 'g', 0, 0, 0, 0, 0x18, 0xFC}, CalibrationTarget::Cable, -1000},
        CalibrationCase{"CableAbove200StaysPositive", 10, {'T', 'g', 0, 0, 0, 0, 0xC9, 0x00}, CalibrationTarget::Cable, 201}),
    [](const auto& p) { return std::string(p.param.name); });
