/*
 * Checks the request side of the device protocol in both directions. For each request kind, a
 * payload is built from the kind's arguments and framed for device code 8, and the result must
 * equal a fixed frame. Parsing that same frame must then give back the device code, the kind and
 * the arguments. Further tests check the request table itself, refuse arguments that do not fit a
 * kind's layout, refuse kinds that have no row, extend a copy of the table with a new row, and
 * give the problem reported for each sort of malformed frame.
 */
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "protocol/Frame.h"
#include "protocol/Requests.h"

using namespace protocol;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Turns a built payload into plain bytes. A build that returns a RequestProblem gives an empty
// vector, so a refused build shows up as a frame mismatch or a wrong size instead of a crash.
Bytes payloadOf(RequestKind kind, const RequestArguments& arguments)
{
    const auto built = buildRequestPayload(kind, arguments);
    const auto* p = std::get_if<RequestPayload>(&built);
    return p ? Bytes(p->span().begin(), p->span().end()) : Bytes{};
}

// Puts the expected bytes at the start of a value-initialised (zeroed) HidReport. Fixtures can
// then list bytes only up to the checksum, and the rest of the report is compared as zeros. The
// head must not be longer than the report, because std::copy writes without any bounds check.
HidReport frameOf(const Bytes& head)
{
    HidReport r{};
    std::copy(head.begin(), head.end(), r.begin());
    return r;
}
} // namespace

// One row of the round-trip suite; name also becomes the gtest case name through the
// instantiation's name generator.
struct KindCase {
    const char* name;
    RequestKind kind;
    RequestArguments arguments;
    Bytes frame;   ///< the request frame for device code 8, up to its checksum
};

class RequestKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(RequestKinds, BuildTheFixtureFrame)
{
    const auto& c = GetParam();
    // The payload comes through payloadOf, so a refused argument set arrives here as an empty
    // payload. The ASSERT checks that framing succeeded before the whole report is compared.
    const auto frame = buildRequestFrame(8, payloadOf(c.kind, c.arguments));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->report, frameOf(c.frame));
}

TEST_P(RequestKinds, ParseBackToKindAndArguments)
{
    const auto& c = GetParam();
    const auto parsed = parseRequest(frameOf(c.frame));
    const auto* request = std::get_if<Request>(&parsed);
    // std::get in the failure message runs only when the parse did not give a Request, and it
    // prints the RequestProblem as its integer value.
    ASSERT_TRUE(request) << static_cast<int>(std::get<RequestProblem>(parsed));
    EXPECT_EQ(request->deviceCode, 8);
    EXPECT_EQ(request->kind, c.kind);
    EXPECT_EQ(request->arguments, c.arguments);
}

// Each case runs through both tests above, so every fixture frame is checked once as the output of
// building and once as the input of parsing.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, RequestKinds,
    ::testing::Values(
        KindCase{"LiveValues", RequestKind::LiveValues, {}, {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x4D, 0x63, 0xA5}},
        KindCase{"ReadConfiguration", RequestKind::ReadConfiguration, {}, {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x52, 0x22, 0x6D}},
        KindCase{"WriteConfiguration", RequestKind::WriteConfiguration, argumentBytes(Bytes{1, 2, 3}),
                 {0x42, 0x0B, 0x08, 0x03, 0x02, 0x0A, 0x57, 0x01, 0x02, 0x03, 0xB1, 0x36}},
        KindCase{"ChecksumStatus", RequestKind::ChecksumStatus, {}, {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x43, 0xE2, 0x61}},
        KindCase{"AnalogOutputTest", RequestKind::AnalogOutputTest, outputAndValue(1, 200),
                 {0x42, 0x0B, 0x08, 0x03, 0x02, 0x0A, 0x54, 0x41, 0x01, 0xC8, 0xF1, 0xC1}},
        KindCase{"RelayFrequencyTest", RequestKind::RelayFrequencyTest, outputAndValue(1, 3),
                 {0x42, 0x0B, 0x08, 0x03, 0x02, 0x0A, 0x54, 0x4F, 0x01, 0x03, 0xD1, 0x95}},
        KindCase{"ReadCellCorrection", RequestKind::ReadCellCorrection, {}, {0x42, 0x09, 0x08, 0x03, 0x02, 0x08, 0x54, 0x7A, 0x5F, 0x59}},
        KindCase{"WriteCellCorrection", RequestKind::WriteCellCorrection, value16(-15),
                 {0x42, 0x0B, 0x08, 0x03, 0x02, 0x0A, 0x54, 0x5A, 0xF1, 0xFF, 0x84, 0x10}},
        KindCase{"ReadCableCompensation", RequestKind::ReadCableCompensation, {},
                 {0x42, 0x09, 0x08, 0x03, 0x02, 0x08, 0x54, 0x67, 0x9F, 0x50}},
        KindCase{"WriteCableCompensation", RequestKind::WriteCableCompensation, value16(10),
                 {0x42, 0x0B, 0x08, 0x03, 0x02, 0x0A, 0x54, 0x4B, 0x0A, 0x00, 0xD7, 0x65}}),
    [](const auto& p) { return std::string(p.param.name); });

// Row i must hold kind i, so the table is indexed by the enum value. requestRow must return a
// reference to that very entry, which the address comparison checks. A repeated letter pair makes
// insert return false and fails the row.
TEST(RequestTable, HasOneRowPerKindWithDistinctLetters)
{
    std::set<std::pair<std::uint8_t, std::uint8_t>> letters;
    for (std::size_t i = 0; i < requestTable().size(); ++i) {
        const RequestRow& row = requestTable()[i];
        EXPECT_EQ(static_cast<std::size_t>(row.kind), i);
        EXPECT_EQ(&requestRow(row.kind), &row);
        EXPECT_TRUE(letters.insert({row.letters[0], row.letters[1]}).second) << i;
        /* Every watched request names its progress text; the live-value poll is not watched. */
        EXPECT_EQ(row.progressKey.empty(), row.kind == RequestKind::LiveValues) << i;
        EXPECT_FALSE(row.logKey.empty()) << i;
    }
    // The size equals WriteCableCompensation's value plus one. Together with the index check, this
    // gives each kind up to that one exactly one row.
    EXPECT_EQ(requestTable().size(), static_cast<std::size_t>(RequestKind::WriteCableCompensation) + 1);
}

TEST(RequestTable, RefusesArgumentsThatDoNotFitTheLayout)
{
    // One argument byte does not fit AnalogOutputTest's layout. LiveValues takes no arguments, so
    // it refuses even a single byte.
    EXPECT_EQ(std::get<RequestProblem>(buildRequestPayload(RequestKind::AnalogOutputTest, argumentBytes(Bytes{1}))),
              RequestProblem::BadArguments);
    EXPECT_EQ(std::get<RequestProblem>(buildRequestPayload(RequestKind::LiveValues, argumentBytes(Bytes{1}))),
              RequestProblem::BadArguments);
    /* A configuration of 54 bytes after its kind byte fills a frame; one more is not cut but refused. */
    EXPECT_EQ(payloadOf(RequestKind::WriteConfiguration, argumentBytes(Bytes(54, 7))).size(), 55u);
    EXPECT_EQ(std::get<RequestProblem>(buildRequestPayload(RequestKind::WriteConfiguration, argumentBytes(Bytes(55, 7)))),
              RequestProblem::BadArguments);
}

TEST(RequestTable, AKindWithoutARowIsRefusedNotLookedUpBlindly)
{
    // findRequestRow returns null for a kind without a row, so a lookup can be tested first.
    // requestRow returns a reference and is only used with kinds the table holds. Building a
    // payload for such a kind reports UnknownKind.
    EXPECT_EQ(findRequestRow(requestTable(), RequestKind::User), nullptr);
    EXPECT_EQ(std::get<RequestProblem>(buildRequestPayload(RequestKind::User, {})), RequestProblem::UnknownKind);
    EXPECT_EQ(findRequestRow(requestTable(), RequestKind::ChecksumStatus), &requestRow(RequestKind::ChecksumStatus));
}

TEST(RequestTable, AnAddedRowIsParsedAndEndsOnItsOwnReply)
{
    // The table is copied so the appended row never reaches the shared table. The payload is the
    // letters 'T' and 'e' followed by two argument bytes.
    std::vector<RequestRow> table(requestTable().begin(), requestTable().end());
    const Bytes payload{'T', 'e', 5, 0};
    // Before the row exists, these letters match no row, and no row names ReplyKind::User as its
    // end.
    EXPECT_EQ(std::get<RequestProblem>(parseRequestPayload(payload, table)), RequestProblem::UnknownKind);
    EXPECT_FALSE(endsSomeRequest(table, ReplyKind::User));
    // The new row has kind User, letters 'T' and 'e', a Value16 layout, ReplyKind::User in both
    // reply fields, an empty progress key and a log key.
    table.push_back({RequestKind::User, {'T', 'e'}, ArgumentLayout::Value16, ReplyKind::User, ReplyKind::User, {}, "sentReport"});
    const auto parsed = parseRequestPayload(payload, table);
    ASSERT_TRUE(std::holds_alternative<ParsedRequest>(parsed));
    EXPECT_EQ(std::get<ParsedRequest>(parsed).kind, RequestKind::User);
    // Value16 reads the bytes 5, 0 as the value 5, so the low byte comes first.
    EXPECT_EQ(std::get<ParsedRequest>(parsed).arguments, value16(5));
    EXPECT_TRUE(endsSomeRequest(table, ReplyKind::User));
    /* Only what a row names as its end ends a request: live values and the checksum status do not. */
    EXPECT_FALSE(endsSomeRequest(table, ReplyKind::LiveValue));
    EXPECT_FALSE(endsSomeRequest(table, ReplyKind::ChecksumStatus));
    // Acknowledgement still ends some request, because a row from the standard table names it.
    EXPECT_TRUE(endsSomeRequest(table, ReplyKind::Acknowledgement));
}

// Holds loose bytes that go to parseRequest as they are, without being placed into a report, so
// empty and cut-off inputs reach the parser.
struct MalformedCase {
    const char* name;
    Bytes frame;
    RequestProblem problem;
};

class MalformedRequests : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRequests, GiveTheirReason)
{
    const auto& c = GetParam();
    const auto parsed = parseRequest(c.frame);
    ASSERT_TRUE(std::holds_alternative<RequestProblem>(parsed));
    EXPECT_EQ(std::get<RequestProblem>(parsed), c.problem);
}

// Each frame must give exactly the named problem. A 64-byte all-zero input is NotARequest rather
// than Short, so an input of full length with no valid header fails on its header. The last two
// frames are complete up to their checksums and still give Short, so Short also covers a payload
// whose arguments end too early for the kind.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedRequests,
    ::testing::Values(
        MalformedCase{"Empty", {}, RequestProblem::Short},
        MalformedCase{"HeaderOnly", {0x42, 0x08, 0x08, 0x03, 0x02}, RequestProblem::Short},
        MalformedCase{"CutBeforeChecksum", {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x4D}, RequestProblem::Short},
        MalformedCase{"AllZero", Bytes(64, 0), RequestProblem::NotARequest},
        MalformedCase{"ReplyHeader", {0x42, 0x08, 0x00, 0x08, 0x03, 0x02, 0x07, 0x4D}, RequestProblem::NotARequest},
        MalformedCase{"LengthBytesDisagree", {0x42, 0x09, 0x08, 0x03, 0x02, 0x07, 0x4D, 0x63, 0xA5}, RequestProblem::LengthMismatch},
        MalformedCase{"PayloadTooLong", {0x42, 0x3F, 0x08, 0x03, 0x02, 0x3E, 0x4D}, RequestProblem::LengthMismatch},
        MalformedCase{"BadChecksum", {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x4D, 0x63, 0xA6}, RequestProblem::BadChecksum},
        // 'X' with its fitting checksum: a sound frame of no kind this program knows.
        MalformedCase{"UnknownLetter", {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x58, 0xA2, 0x6A}, RequestProblem::UnknownKind},
        MalformedCase{"TestWithoutOperation", {0x42, 0x08, 0x08, 0x03, 0x02, 0x07, 0x54, 0xA2, 0x6F}, RequestProblem::Short},
        MalformedCase{"AnalogTestWithoutLevel", {0x42, 0x0A, 0x08, 0x03, 0x02, 0x09, 0x54, 0x41, 0x01, 0xCA, 0x34},
                      RequestProblem::Short}),
    [](const auto& p) { return std::string(p.param.name); });
