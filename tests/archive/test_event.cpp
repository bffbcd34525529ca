// The canonical form of events, its parser and the chain hash.
#include <gtest/gtest.h>

#include "archive/Event.h"
#include "tests/archive/ArchiveFixtures.h"

using namespace archive;

namespace {

/* The sample event's bytes, written out by hand: the form stored files and servers rely on. */
constexpr std::string_view kSampleBytes =
    "konfig-event 1\n"
    "id=0b6a4d1e-6f7e-4c1a-9a51-3c2f0e8d9b10\n"
    "workstation=ws-5f2c\n"
    "sequence=7\n"
    "kind=written\n"
    "origin=program\n"
    "device=8\n"
    "interval=12\n"
    "time=2026-12-18T03:45:12.345Z\n"
    "offset=+01:00\n"
    "point=WW-LF-101\n"
    "plant=Wasserwerk Süd\n"
    "location=Reinwasser Ablauf\n"
    "port=USB 1-2.3\n"
    "user=mweber\n"
    "username=M. Weber\n"
    "host=laptop-7\n"
    "reason=Grenzwert angepasst\\nnach Rücksprache\n"
    "note=\n"
    "file=/home/mweber/anlage1.zav\n"
    "target=\n"
    "detail=\n"
    "item.CB_Messbereich=10\n"
    "item.FloatSpinEdit_r_min=120.0\n"
    "item.edit_relais_verz_ein=5\n"
    "change.FloatSpinEdit_r_min=100.0|120.0\n";

// Replaces the first occurrence of from, and records a test failure if it is not there.
std::string withLine(std::string_view bytes, std::string_view from, std::string_view to)
{
    std::string s(bytes);
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST(ArchiveEvent, CanonicalBytesAreTheFixedForm)
{
    // Must match byte for byte.
    EXPECT_EQ(canonicalBytes(fixtures::sampleEvent()), kSampleBytes);
}

TEST(ArchiveEvent, EveryEventReadsBackAsItWasWritten)
{
    // Only the three header fields are set, so default values have to round-trip too.
    Event plain;
    plain.id = "a";
    plain.workstation = "w";
    plain.sequence = 1;
    Event awkward = fixtures::sampleEvent();
    awkward.kind = EventKind::LoopCheck;
    awkward.origin = Origin::Imported;
    // =, |, backslash, tab, CR, LF and control bytes, all of which the writer has to escape.
    awkward.note = "a=b|c\\d\te\r\n\x01\x7f";
    awkward.reason = "Ölwechsel – „Grund“ 温度";
    awkward.detail = "Zeit;Ausgang;Soll\n03:45;A1;4,0\n";
    // A time before 1970 and a negative offset of -5:30.
    awkward.at = {-86'400'000 * 365LL, -330};
    awkward.changes.push_back({"edit_relais_verz_ein", "", "x=|y"});
    Event hidden;
    hidden.id = "h";
    hidden.workstation = "w";
    // The largest uint64_t value.
    hidden.sequence = 18'446'744'073'709'551'615ULL;
    hidden.kind = EventKind::Hidden;
    hidden.target = "0b6a4d1e";
    // The top of the range: year 9999 and an offset of +18:00.
    hidden.at = {253'402'300'799'999, 18 * 60};   // 9999-12-31T23:59:59.999Z
    for (const Event& e : {plain, fixtures::sampleEvent(), awkward, hidden}) {
        // parseCanonical yields either an Event or a ParseError.
        const auto parsed = parseCanonical(canonicalBytes(e));
        ASSERT_TRUE(std::holds_alternative<Event>(parsed)) << canonicalBytes(e);
        EXPECT_EQ(std::get<Event>(parsed), e);
    }
}

TEST(ArchiveEvent, BytesThatAreNotTheOneFormAreRefusedWithTheirLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        ParseProblem problem;
        std::size_t line;
    };
    const std::string s(kSampleBytes);
    const Case cases[] = {
        {"empty", "", ParseProblem::NotAnEvent, 1},
        {"another file", "[Device]\nMessbereich=3\n", ParseProblem::NotAnEvent, 1},
        {"newer version", withLine(s, "konfig-event 1", "konfig-event 2"), ParseProblem::NewerVersion, 1},
        {"no final line break", s.substr(0, s.size() - 1), ParseProblem::BadLine, 26},
        {"unknown escape", withLine(s, "\\nnach", "\\qnach"), ParseProblem::BadLine, 18},
        {"cut escape", withLine(s, "note=\n", "note=\\\n"), ParseProblem::BadLine, 19},
        {"upper-case hex", withLine(s, "note=\n", "note=\\x0A\n"), ParseProblem::BadLine, 19},
        {"escape of a printable", withLine(s, "note=\n", "note=\\x41\n"), ParseProblem::NotCanonical, 0},
        {"line feed as hex", withLine(s, "\\nnach", "\\x0anach"), ParseProblem::NotCanonical, 0},
        {"field missing", withLine(s, "host=laptop-7\n", ""), ParseProblem::OutOfOrder, 17},
        {"fields swapped", withLine(s, "user=mweber\nusername=M. Weber\n", "username=M. Weber\nuser=mweber\n"),
         ParseProblem::OutOfOrder, 15},
        {"unknown key", withLine(s, "detail=\n", "detail=\nsignature=x\n"), ParseProblem::UnknownKey, 23},
        {"item after change", s + "item.X=1\n", ParseProblem::OutOfOrder, 27},
        {"change without bar", withLine(s, "100.0|120.0", "100.0"), ParseProblem::BadLine, 26},
        {"sequence with sign", withLine(s, "sequence=7", "sequence=+7"), ParseProblem::BadLine, 4},
        {"sequence with zero", withLine(s, "sequence=7", "sequence=07"), ParseProblem::NotCanonical, 0},
        {"unknown kind", withLine(s, "kind=written", "kind=erased"), ParseProblem::BadLine, 5},
        {"device out of range", withLine(s, "device=8", "device=256"), ParseProblem::BadLine, 7},
        {"interval beyond ten years", withLine(s, "interval=12", "interval=121"), ParseProblem::BadLine, 8},
        {"29 February 2026", withLine(s, "2026-12-18", "2026-02-29"), ParseProblem::BadLine, 9},
        {"offset beyond 18 h", withLine(s, "+01:00", "+19:00"), ParseProblem::BadLine, 10},
        {"not UTF-8", withLine(s, "Süd", "S\xfc" "d"), ParseProblem::BadLine, 0},
        {"overlong UTF-8", withLine(s, "Süd", "S\xc0\xaf" "d"), ParseProblem::BadLine, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = parseCanonical(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << c.name;
        EXPECT_EQ(std::get<ParseError>(parsed).problem, c.problem) << c.name;
        EXPECT_EQ(std::get<ParseError>(parsed).line, c.line) << c.name;
    }
}

TEST(ArchiveEvent, ChainHashIsSha256OverThePreviousHashAndTheBytes)
{
    // Fixed digests tie chainHash to a single input form.
    EXPECT_EQ(hashHex(chainHash(kNoHash, "")), "66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925");
    EXPECT_EQ(hashHex(chainHash(kNoHash, "abc")), "365aa7d8f7f9402c4b9434502b4cc89ddb09fe50d7cd95b493b834c62d5a5370");
    const Hash first = chainHash(kNoHash, kSampleBytes);
    // The same bytes chained behind another previous hash give another hash.
    EXPECT_NE(chainHash(first, kSampleBytes), first);
    EXPECT_EQ(hashOfHex(hashHex(first)), first);
    // hashOfHex refuses a digit too few, non-hex letters and upper-case digits.
    EXPECT_FALSE(hashOfHex(hashHex(first).substr(1)));
    EXPECT_FALSE(hashOfHex(std::string(64, 'G')));
    EXPECT_FALSE(hashOfHex(std::string(64, 'A')));
}

TEST(ArchiveEvent, TimesAndOffsetsHaveOneTextEach)
{
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Millisecond times round-trip, including one millisecond before 1970 and a leap day.
    for (const Case& c : {Case{0, "1970-01-01T00:00:00.000Z"}, Case{-1, "1969-12-31T23:59:59.999Z"},
                          Case{951'782'400'000, "2000-02-29T00:00:00.000Z"},
                          Case{1'797'565'512'345, "2026-12-18T03:45:12.345Z"}}) {
        EXPECT_EQ(utcText(c.ms), c.text);
        EXPECT_EQ(utcOfText(c.text), c.ms) << c.text;
    }
    // Refused: no milliseconds, a space instead of T, month 13, hour 24, minute 60, a sign instead
    // of Z, a letter in the year and a sign in the seconds.
    for (const char* bad : {"2026-12-18T03:45:12Z", "2026-12-18 03:45:12.345Z", "2026-13-01T00:00:00.000Z",
                            "2026-12-18T24:00:00.000Z", "2026-12-18T03:60:00.000Z", "2026-12-18T03:45:12.345+",
                            "20x6-12-18T03:45:12.345Z", "2026-12-18T03:45:1-.345Z"})
        EXPECT_FALSE(utcOfText(bad)) << bad;
    for (const auto& [minutes, text] : {std::pair{0, "+00:00"}, std::pair{60, "+01:00"}, std::pair{-330, "-05:30"},
                                        std::pair{18 * 60, "+18:00"}}) {
        EXPECT_EQ(offsetText(minutes), text);
        EXPECT_EQ(offsetOfText(text), minutes) << text;
    }
    // "-00:00" is refused so that zero has only one text. So are a single-digit hour, minute 60, a
    // missing sign, more than 18 hours and letters.
    for (const char* bad : {"-00:00", "+1:00", "+01:60", "01:00", "+18:01", "+0a:00"})
        EXPECT_FALSE(offsetOfText(bad)) << bad;
}
