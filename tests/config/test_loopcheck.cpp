// The loop check: the levels forced per output signal, deviation and pass/fail against the
// tolerance, the typed readings, and the record as a spreadsheet file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/LoopCheck.h"

using namespace config;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Copies the payload's bytes into a vector so a mismatch is compared and printed byte by byte.
Bytes bytes(const TestPayload& p) { return Bytes(p.span().begin(), p.span().end()); }
} // namespace

TEST(LoopCheckPlan, LevelsFollowTheSignalOfEachOutput)
{
    // Levels are in tenths of a milliampere: 40, 100 and 200 become the 4.0, 10.0 and 20.0 mA
    // expected in the plan below.
    EXPECT_EQ(analogCheckLevels(AnalogSignal::From4To20), (std::vector<std::uint8_t>{40, 100, 200}));
    EXPECT_EQ(analogCheckLevels(AnalogSignal::From0To20), (std::vector<std::uint8_t>{0, 100, 200}));
    // Index 0 is 0 to 20 mA and index 1 is 4 to 20 mA; any other index, negative included, gives
    // no signal.
    EXPECT_EQ(analogSignalOfIndex(0), AnalogSignal::From0To20);
    EXPECT_EQ(analogSignalOfIndex(1), AnalogSignal::From4To20);
    EXPECT_EQ(analogSignalOfIndex(2), std::nullopt);
    EXPECT_EQ(analogSignalOfIndex(-1), std::nullopt);

    // The third field lists the relay frequencies to send; the analog outputs have none.
    const std::vector<LoopOutput> outputs{{TestOutput::Analog1, AnalogSignal::From4To20, {}},
                                          {TestOutput::Analog2, AnalogSignal::From0To20, {}},
                                          {TestOutput::Relay, AnalogSignal::From4To20, {10, 254}}};
    const auto plan = loopCheckPlan(outputs);
    struct Want {
        TestOutput output;
        int step;
        double expected;
        double span;
        Bytes payload;
    };
    // Each output's levels come in order, then a step 0 that hands the output back. The fourth
    // payload byte is the level (40 is 0x28, 200 is 0xC8), or 0xFA or 0xFF on hand-back. The span
    // is 20 - 4 = 16 or 20 - 0 = 20, and 0 for relays and hand-backs.
    const Want want[] = {
        {TestOutput::Analog1, 1, 4.0, 16, {0x54, 0x41, 0x01, 0x28}},
        {TestOutput::Analog1, 2, 10.0, 16, {0x54, 0x41, 0x01, 0x64}},
        {TestOutput::Analog1, 3, 20.0, 16, {0x54, 0x41, 0x01, 0xC8}},
        {TestOutput::Analog1, 0, 0.0, 0, {0x54, 0x41, 0x01, 0xFA}}, // back to the measured value
        {TestOutput::Analog2, 1, 0.0, 20, {0x54, 0x41, 0x02, 0x00}},
        {TestOutput::Analog2, 2, 10.0, 20, {0x54, 0x41, 0x02, 0x64}},
        {TestOutput::Analog2, 3, 20.0, 20, {0x54, 0x41, 0x02, 0xC8}},
        {TestOutput::Analog2, 0, 0.0, 0, {0x54, 0x41, 0x02, 0xFA}},
        {TestOutput::Relay, 1, 10.0, 0, {0x54, 0x4F, 0x01, 0x0A}},
        {TestOutput::Relay, 2, 254.0, 0, {0x54, 0x4F, 0x01, 0xFE}},
        {TestOutput::Relay, 0, 0.0, 0, {0x54, 0x4F, 0x01, 0xFF}},
    };
    // Sizes are checked first so the indexed loop never reads past want.
    ASSERT_EQ(plan.size(), std::size(want));
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan[i].output, want[i].output);
        EXPECT_EQ(plan[i].step, want[i].step);
        EXPECT_DOUBLE_EQ(plan[i].expected, want[i].expected);
        EXPECT_DOUBLE_EQ(plan[i].span, want[i].span);
        EXPECT_EQ(bytes(plan[i].payload), want[i].payload);
        // handBack is set exactly on the step 0 entries.
        EXPECT_EQ(plan[i].handBack, want[i].step == 0);
    }
    /* A relay without a frequency to send has no steps, and nothing to hand back. */
    const std::vector<LoopOutput> none{{TestOutput::Relay, AnalogSignal::From4To20, {}}};
    EXPECT_TRUE(loopCheckPlan(none).empty());
}

TEST(LoopCheckPlan, FrequencyListTakesWholeNumbersWithinTheTestLimits)
{
    struct Case {
        const char* text;
        std::optional<std::vector<int>> expected;
    };
    // Semicolon, comma, space and tab all separate entries. Each entry must be a whole number from
    // 3 to 254. One bad entry, an overflowing number or an empty list rejects the whole text.
    const Case cases[] = {
        {"10; 50; 100", std::vector<int>{10, 50, 100}},
        {" 3,254 ", std::vector<int>{3, 254}},
        {"100 20\t5", std::vector<int>{100, 20, 5}},
        {"2", std::nullopt},          // below the lowest frequency the test can send
        {"255", std::nullopt},        // 255 means "measured value"
        {"99999999999", std::nullopt},
        {"10; 5,5", std::vector<int>{10, 5, 5}},  // "," separates, it is no decimal comma here
        {"10 Hz", std::nullopt},
        {"-10", std::nullopt},
        {"", std::nullopt},
        {" ; ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseFrequencyList(c.text), c.expected);
    }
    EXPECT_EQ(frequencyListText(std::vector<int>{10, 50, 100}), "10; 50; 100");
    // frequencyListText joins entries with "; ", and parsing its output must give back the default
    // list.
    EXPECT_EQ(parseFrequencyList(frequencyListText(kDefaultRelayFrequencies)),
              std::vector<int>(kDefaultRelayFrequencies.begin(), kDefaultRelayFrequencies.end()));
}

TEST(LoopCheckJudging, DeviationAndPassFailIncludingTheToleranceEdges)
{
    struct Case {
        const char* name;
        double expected, measured, span, tolerance;
        double deviation;
        LoopStepResult result;
    };
    // Analog deviation is a percentage of the span: 4.08 against 4.0 on 16 mA is 0.08 / 16 = 0.5
    // %. With span 0 it is the plain difference in Hz, so 101 against 100 gives 1. A result passes
    // while the magnitude does not exceed the tolerance, and each edge passes.
    const Case cases[] = {
        {"exact 4 mA", 4.0, 4.0, 16, 0.5, 0.0, LoopStepResult::Pass},
        {"upper edge 4,08 mA is 0,5 % of 16 mA", 4.0, 4.08, 16, 0.5, 0.5, LoopStepResult::Pass},
        {"lower edge 3,92 mA", 4.0, 3.92, 16, 0.5, -0.5, LoopStepResult::Pass},
        {"just beyond the edge", 4.0, 4.0801, 16, 0.5, 0.50062500000000004, LoopStepResult::Fail},
        {"edge of 0..20 mA: 0,1 mA of 20 mA", 10.0, 10.1, 20, 0.5, 0.5, LoopStepResult::Pass},
        {"the same 0,1 mA on 4..20 mA is 0,625 %", 10.0, 10.1, 16, 0.5, 0.625, LoopStepResult::Fail},
        {"20 mA reading 19,9", 20.0, 19.9, 16, 0.5, -0.625, LoopStepResult::Fail},
        {"dead loop", 20.0, 0.0, 20, 0.5, -100.0, LoopStepResult::Fail},
        {"relay edge 1 Hz", 100.0, 101.0, 0, 1.0, 1.0, LoopStepResult::Pass},
        {"relay edge below", 50.0, 49.0, 0, 1.0, -1.0, LoopStepResult::Pass},
        {"relay 1,1 Hz off", 10.0, 11.1, 0, 1.0, 1.1, LoopStepResult::Fail},
        {"relay dead", 10.0, 0.0, 0, 1.0, -10.0, LoopStepResult::Fail},
        {"edge at 0,1 Hz", 0.3, 0.4, 0, 0.1, 0.1, LoopStepResult::Pass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Step number 2 and an empty payload; judgedStep must copy the step number, tolerance and
        // time into the result.
        const LoopPlanStep plan{TestOutput::Analog1, 2, c.expected, c.span, {}};
        const LoopStep s = judgedStep(plan, c.measured, c.tolerance, "t");
        EXPECT_NEAR(s.deviation, c.deviation, 1e-9);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.measured, c.measured);
        EXPECT_EQ(s.step, 2);
        EXPECT_EQ(s.tolerance, c.tolerance);
        EXPECT_EQ(s.time, "t");
    }
    // The comparison uses the magnitude with an inclusive bound: -0.5 passes and 0.5000001 fails.
    EXPECT_FALSE(withinTolerance(0.5000001, 0.5));
    EXPECT_TRUE(withinTolerance(-0.5, 0.5));
}

TEST(LoopCheckReading, DecimalCommaOrPointWithinTheLimits)
{
    struct Case {
        const char* text;
        bool frequency;
        std::optional<double> value;
        ReadingError error;
    };
    const auto bad = ReadingError::NotANumber;
    const auto range = ReadingError::OutOfRange;
    // A comma or point is taken as the decimal mark, surrounding spaces are trimmed, and ",5" is
    // read as 0.5. Exponents, units, a second mark, "nan" and blank text are not numbers. Currents
    // must lie from 0 to 25 and frequencies from 0 to 254; otherwise the result is OutOfRange.
    const Case cases[] = {
        {"4,01", false, 4.01, bad},
        {" 4.01 ", false, 4.01, bad},
        {"20", false, 20.0, bad},
        {"0", false, 0.0, bad},
        {",5", false, 0.5, bad},
        {"25", false, 25.0, bad},
        {"25,001", false, std::nullopt, range},
        {"-0,1", false, std::nullopt, range},
        {"4,0,1", false, std::nullopt, bad},
        {"4 mA", false, std::nullopt, bad},
        {"1e1", false, std::nullopt, bad},
        {"", false, std::nullopt, bad},
        {"  ", false, std::nullopt, bad},
        {",", false, std::nullopt, bad},
        {"nan", false, std::nullopt, bad},
        {"0", true, 0.0, bad},            // a dead loop is recorded as failed
        {"100,5", true, 100.5, bad},
        {"254", true, 254.0, bad},
        {"254,1", true, std::nullopt, range},
        {"30", true, 30.0, bad},          // more than 25: a frequency, not a current
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.frequency ? " Hz" : " mA"));
        const ReadingResult r = parseReading(c.text, c.frequency);
        // Asserted, so *r.value is only read when present, and the error is only checked when
        // there is no value.
        ASSERT_EQ(r.value.has_value(), c.value.has_value());
        if (c.value)
            EXPECT_DOUBLE_EQ(*r.value, *c.value);
        else
            EXPECT_EQ(r.error, c.error);
    }
}

TEST(LoopCheckReading, Tolerance)
{
    EXPECT_EQ(parseTolerance("0,5"), 0.5);
    EXPECT_EQ(parseTolerance(" 1.25 "), 1.25);
    // Zero, negative, 101 and non-numeric tolerances are all rejected.
    EXPECT_EQ(parseTolerance("0"), std::nullopt);
    EXPECT_EQ(parseTolerance("-1"), std::nullopt);
    EXPECT_EQ(parseTolerance("101"), std::nullopt);
    EXPECT_EQ(parseTolerance("x"), std::nullopt);
}

TEST(LoopCheckRecord, CsvFixture)
{
    LoopCheck check;
    check.started = "2026-12-16T02:00:00+01:00";
    // The reason defaults to empty, which the CSV omits.
    const auto step = [](TestOutput o, int n, double expected, std::optional<double> measured, double deviation,
                         LoopStepResult r, double tol, const char* time, const char* reason = "") {
        return LoopStep{o, n, expected, measured, deviation, r, tol, time, reason};
    };
    check.steps = {
        step(TestOutput::Analog1, 1, 4.0, 4.02, 0.125, LoopStepResult::Pass, 0.5, "2026-12-16T02:00:01+01:00"),
        step(TestOutput::Analog1, 2, 10.0, 10.1, 0.625, LoopStepResult::Fail, 0.5, "2026-12-16T02:00:12+01:00"),
        step(TestOutput::Analog1, 3, 20.0, std::nullopt, 0, LoopStepResult::Skipped, 0.5, "2026-12-16T02:00:20+01:00"),
        step(TestOutput::Analog2, 1, 0.0, std::nullopt, 0, LoopStepResult::NotChecked, 0.5,
             "2026-12-16T02:00:25+01:00", "Zeitüberschreitung; keine Antwort"),
        step(TestOutput::Relay, 1, 100.0, 99.5, -0.5, LoopStepResult::Pass, 1.0, "2026-12-16T02:01:00+01:00"),
        step(TestOutput::Analog2, 2, 10.0, 9.99999, -0.0000625, LoopStepResult::Pass, 0.5, "2026-12-16T02:01:10+01:00"),
    };
    // Fields are separated by semicolons, lines end in CRLF, and text is UTF-8. Analog values have
    // three decimals and relay values one. Skipped and unchecked rows leave the measured and
    // deviation fields empty. A reason is added in parentheses, and a field containing a semicolon
    // is quoted. Rows keep step order, and 9.99999 rounds to 10,000.
    const std::string expected =
        "Ausgang;Schritt;Sollwert;Gemessen;Abweichung;Ergebnis;Toleranz;Zeit\r\n"
        "Analogausgang 1;1;4,000;4,020;0,125;bestanden;0,50;2026-12-16T02:00:01+01:00\r\n"
        "Analogausgang 1;2;10,000;10,100;0,625;nicht bestanden;0,50;2026-12-16T02:00:12+01:00\r\n"
        "Analogausgang 1;3;20,000;;;\xC3\xBC" "bersprungen;0,50;2026-12-16T02:00:20+01:00\r\n"
        "Analogausgang 2;1;0,000;;;\"nicht gepr\xC3\xBC" "ft (Zeit\xC3\xBC" "berschreitung; keine Antwort)\";0,50;"
        "2026-12-16T02:00:25+01:00\r\n"
        "Relais;1;100,0;99,5;-0,5;bestanden;1,0;2026-12-16T02:01:00+01:00\r\n"
        "Analogausgang 2;2;10,000;10,000;0,000;bestanden;0,50;2026-12-16T02:01:10+01:00\r\n";
    EXPECT_EQ(loopCheckCsv(check), expected);
    // A check with no steps gives only the header line.
    EXPECT_EQ(loopCheckCsv(LoopCheck{}), "Ausgang;Schritt;Sollwert;Gemessen;Abweichung;Ergebnis;Toleranz;Zeit\r\n");
}

TEST(LoopCheckRecord, FileNameBesideTheHistoryIsNoHistoryEntry)
{
    const HistoryTime t{2026, 12, 15, 22, 40, 5};
    // A count of 2 adds " (2)" before the extension.
    EXPECT_EQ(loopCheckFileName(t), "2026-12-15 22-40-05 Schleifenpr\xC3\xBC" "fung.csv");
    EXPECT_EQ(loopCheckFileName(t, 2), "2026-12-15 22-40-05 Schleifenpr\xC3\xBC" "fung (2).csv");
    // parseHistoryFileName must reject the loop-check name, so this file is not read as a history
    // entry.
    EXPECT_EQ(parseHistoryFileName(loopCheckFileName(t)), std::nullopt);
}

TEST(LoopCheckRecord, ANewerCheckReplacesTheOlderOfItsPhase)
{
    LoopCheckRecords records;
    LoopCheck found;
    found.started = "a";
    // A check with no step is refused and stores nothing.
    EXPECT_FALSE(keepLoopCheck(records, found)) << "no step ended";
    EXPECT_TRUE(records.empty());
    found.steps.push_back(LoopStep{});
    // Phase left at its default is stored as as-found.
    EXPECT_TRUE(keepLoopCheck(records, found));
    LoopCheck left = found;
    left.phase = LoopCheckPhase::AsLeft;
    left.started = "b";
    EXPECT_TRUE(keepLoopCheck(records, left));
    LoopCheck newer = found;
    newer.started = "c";
    // A newer check replaces the older one of the same phase only; the as-left check "b" stays.
    EXPECT_TRUE(keepLoopCheck(records, newer));
    ASSERT_TRUE(records.asFound && records.asLeft);
    EXPECT_EQ(records.asFound->started, "c");
    EXPECT_EQ(records.asLeft->started, "b");
}

TEST(LoopCheckRecord, EachHandBackFollowsTheLastStepOfItsOutput)
{
    LoopCheck check;
    const auto step = [](TestOutput o, int n, double expected, double measured, const char* time) {
        return LoopStep{o, n, expected, measured, 0, LoopStepResult::Pass, 0.5, time, {}};
    };
    check.steps = {step(TestOutput::Analog1, 1, 4.0, 4.0, "t1"), step(TestOutput::Analog1, 2, 20.0, 20.0, "t2"),
                   step(TestOutput::Analog2, 1, 0.0, 0.0, "t4")};
    // A hand-back row leaves the step empty, shows "Messwert" in the expected column and sits
    // after its output's last step. A failed hand-back carries its reason in parentheses.
    check.handBacks = {{TestOutput::Analog1, true, "t3", {}},
                       {TestOutput::Analog2, false, "t5", "keine Antwort (Zeitüberschreitung)"}};
    const std::string expected =
        "Ausgang;Schritt;Sollwert;Gemessen;Abweichung;Ergebnis;Toleranz;Zeit\r\n"
        "Analogausgang 1;1;4,000;4,000;0,000;bestanden;0,50;t1\r\n"
        "Analogausgang 1;2;20,000;20,000;0,000;bestanden;0,50;t2\r\n"
        "Analogausgang 1;;Messwert;;;an Messwert zur\xC3\xBC" "ckgegeben;;t3\r\n"
        "Analogausgang 2;1;0,000;0,000;0,000;bestanden;0,50;t4\r\n"
        "Analogausgang 2;;Messwert;;;nicht zur\xC3\xBC" "ckgegeben (keine Antwort (Zeit\xC3\xBC" "berschreitung));;t5\r\n";
    EXPECT_EQ(loopCheckCsv(check), expected);
    /* A hand-back without a step of its output in the record is still written. */
    check.steps.pop_back();
    EXPECT_TRUE(loopCheckCsv(check).ends_with("Analogausgang 2;;Messwert;;;nicht zur\xC3\xBC" "ckgegeben (keine Antwort (Zeit\xC3\xBC"
                                              "berschreitung));;t5\r\n"));
}

TEST(LoopCheckRecord, AnIncompleteCheckNeverDisplacesACompleteOneOfItsPhase)
{
    // Each check gets one default step, so every one is recordable.
    const auto check = [](LoopCheckPhase phase, const char* started, bool complete) {
        LoopCheck c;
        c.phase = phase;
        c.started = started;
        c.complete = complete;
        c.steps.push_back(LoopStep{});
        return c;
    };
    struct Case {
        const char* name;
        std::vector<LoopCheck> made;     // in the order they ended
        const char* printed;             // the phase's record
        std::vector<std::string> noted;  // its checks not printed
    };
    const auto F = LoopCheckPhase::AsFound;
    // A complete check stays printed over later incomplete ones, which are noted in the order they
    // ended. A newer complete check replaces it and clears the notes. If none is complete the last
    // one wins, and earlier checks are not noted.
    const Case cases[] = {
        {"incomplete then complete", {check(F, "a", false), check(F, "b", true)}, "b", {}},
        {"complete then cancelled", {check(F, "a", true), check(F, "b", false)}, "a", {"b"}},
        {"complete then two cancelled", {check(F, "a", true), check(F, "b", false), check(F, "c", false)}, "a", {"b", "c"}},
        {"a newer complete one clears the notes", {check(F, "a", true), check(F, "b", false), check(F, "c", true)}, "c", {}},
        {"only incomplete ones: the last", {check(F, "a", false), check(F, "b", false)}, "b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopCheckRecords records;
        for (const LoopCheck& made : c.made)
            EXPECT_TRUE(keepLoopCheck(records, made)) << "every check with an ended step is recorded";
        ASSERT_TRUE(records.asFound);
        EXPECT_EQ(records.asFound->started, c.printed);
        std::vector<std::string> noted;
        for (const LoopCheck& n : records.asFoundNotPrinted)
            noted.push_back(n.started);
        EXPECT_EQ(noted, c.noted);
        EXPECT_FALSE(records.asLeft);
        // Records of the as-left phase stay empty, since every check here is as-found.
        EXPECT_TRUE(records.asLeftNotPrinted.empty()) << "the other phase is untouched";
    }
}
