// The loop check's report variables: both phases, every kind of step result, the overall result,
// no record at all, and the texts in another language.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "report/LoopCheckVariables.h"
#include "report/Variables.h"

namespace {
using config::LoopCheck;
using config::LoopCheckPhase;
using config::LoopCheckRecords;
using config::LoopStep;
using config::LoopStepResult;
using config::TestOutput;
using report::ReportInputs;

// Builds one step record. n becomes the last digit of the recorded time's seconds, so n must stay
// below 10 for the time to remain well formed. The reason stays empty unless a step carries a
// note.
LoopStep step(TestOutput o, int n, double expected, std::optional<double> measured, double deviation, LoopStepResult r,
              double tolerance, std::string reason = {})
{
    return {o, n, expected, measured, deviation, r, tolerance, "2026-12-16T02:00:0" + std::to_string(n) + "+01:00", std::move(reason)};
}

/* Before writing: one step of each result, so the whole check failed. */
LoopCheck asFound()
{
    // This record mixes Pass, Fail, NotChecked and Skipped, so its overall result is expected as
    // failed. Steps without a measurement use std::nullopt, which the table shows as a dash. The
    // NotChecked step's reason is the text that appears in the notes.
    LoopCheck c;
    c.phase = LoopCheckPhase::AsFound;
    c.started = "2026-12-16T02:00:01+01:00";
    c.finished = "2026-12-16T02:04:30+01:00";
    c.complete = true;
    c.steps = {step(TestOutput::Analog1, 1, 4, 4.02, 0.13, LoopStepResult::Pass, 0.5),
               step(TestOutput::Analog1, 2, 10, 10.2, 1.25, LoopStepResult::Fail, 0.5),
               step(TestOutput::Analog2, 1, 4, std::nullopt, 0, LoopStepResult::NotChecked, 0.5, "Zeitüberschreitung"),
               step(TestOutput::Relay, 1, 100, 99.6, -0.4, LoopStepResult::Pass, 1),
               step(TestOutput::Relay, 2, 500, std::nullopt, 0, LoopStepResult::Skipped, 1)};
    return c;
}

/* After writing: every step passed. */
LoopCheck asLeft()
{
    // This record starts and ends on different days, so its time text is expected to carry both
    // dates.
    LoopCheck c;
    c.phase = LoopCheckPhase::AsLeft;
    c.started = "2026-12-16T03:10:00+01:00";
    c.finished = "2026-12-17T00:00:05+01:00";
    c.complete = true;
    // The deviations show the rounding: 0.00625 with two decimals becomes +0,01 %, and -0.0625
    // becomes -0,06 %. The measured 0.001 becomes 0,00 mA with no sign.
    c.steps = {step(TestOutput::Analog1, 1, 0, 0.001, 0.00625, LoopStepResult::Pass, 0.5),
               step(TestOutput::Analog1, 2, 20, 19.99, -0.0625, LoopStepResult::Pass, 0.5)};
    return c;
}

// The first element is the as-found record and the second the as-left record, as the expected
// texts of the BothPhases case show.
LoopCheckRecords both() { return {asFound(), asLeft()}; }

// Gives only an as-left record. When that record is incomplete its end time is cleared, so the
// time variable shows the start alone.
LoopCheckRecords leftOnly(bool complete)
{
    LoopCheck c = asLeft();
    c.complete = complete;
    if (!complete)
        c.finished.clear();
    return {std::nullopt, c};
}

// records is a plain function pointer, so the lambdas in the cases must not capture anything.
// expected pairs a variable name with its exact text.
struct LoopCase {
    const char* name;
    LoopCheckRecords (*records)();
    std::vector<std::pair<std::string, std::string>> expected;
};

class LoopCheckVariables : public ::testing::TestWithParam<LoopCase> {};

// Only the device code and the loop records are set. The texts keep their defaults, which the
// expected values show to be the German ones.
TEST_P(LoopCheckVariables, GiveTheTableOfEachPhase)
{
    ReportInputs in;
    in.deviceCode = 8;
    in.loopChecks = GetParam().records();
    for (const auto& [name, value] : GetParam().expected)
        EXPECT_EQ(report::variableValue(name, in), value) << name;
}

// Table cells hold one line per step in record order, joined by "\r\n". Analog outputs use mA with
// two decimals and the relay uses Hz with one decimal. A missing record gives "—" for its time and
// result and an empty text for every column.
INSTANTIATE_TEST_SUITE_P(
    Records, LoopCheckVariables,
    ::testing::Values(
        LoopCase{"BothPhases",
                 both,
                 {{"Schleife_vor_Zeit", "16.12.2026 02:00:01 – 02:04:30 (UTC+01:00)"},
                  {"Schleife_vor_Ergebnis", "nicht bestanden"},
                  {"Schleife_vor_Ausgang", "Analogausgang 1\r\nAnalogausgang 1\r\nAnalogausgang 2\r\nRelais\r\nRelais"},
                  {"Schleife_vor_Schritt", "1\r\n2\r\n1\r\n1\r\n2"},
                  {"Schleife_vor_Soll", "4,00 mA\r\n10,00 mA\r\n4,00 mA\r\n100,0 Hz\r\n500,0 Hz"},
                  {"Schleife_vor_Gemessen", "4,02 mA\r\n10,20 mA\r\n—\r\n99,6 Hz\r\n—"},
                  {"Schleife_vor_Abweichung", "+0,13 %\r\n+1,25 %\r\n—\r\n-0,4 Hz\r\n—"},
                  {"Schleife_vor_Bewertung", "bestanden\r\nnicht bestanden\r\nnicht geprüft\r\nbestanden\r\nübersprungen"},
                  {"Schleife_vor_Toleranz", "±0,50 %\r\n±0,50 %\r\n±0,50 %\r\n±1,0 Hz\r\n±1,0 Hz"},
                  {"Schleife_vor_Hinweise", "Analogausgang 2, Schritt 1: nicht geprüft – Zeitüberschreitung"},
                  /* across midnight the end keeps its date; a reading that rounds to zero has no sign */
                  {"Schleife_nach_Zeit", "16.12.2026 03:10:00 (UTC+01:00) – 17.12.2026 00:00:05 (UTC+01:00)"},
                  {"Schleife_nach_Ergebnis", "bestanden"},
                  {"Schleife_nach_Gemessen", "0,00 mA\r\n19,99 mA"},
                  {"Schleife_nach_Abweichung", "+0,01 %\r\n-0,06 %"},
                  {"Schleife_nach_Hinweise", ""}}},
        LoopCase{"NoRecord",
                 [] { return LoopCheckRecords{}; },
                 {{"Schleife_vor_Zeit", "—"},
                  {"Schleife_vor_Ergebnis", "—"},
                  {"Schleife_vor_Ausgang", ""},
                  {"Schleife_vor_Gemessen", ""},
                  {"Schleife_vor_Bewertung", ""},
                  {"Schleife_vor_Hinweise", ""},
                  {"Schleife_nach_Zeit", "—"},
                  {"Schleife_nach_Ergebnis", "—"},
                  {"Schleife_nach_Toleranz", ""}}},
        LoopCase{"OnlyAsLeftComplete",
                 [] { return leftOnly(true); },
                 {{"Schleife_vor_Ergebnis", "—"}, {"Schleife_vor_Schritt", ""}, {"Schleife_nach_Ergebnis", "bestanden"}}},
        LoopCase{"CancelledAfterPassingSteps",
                 [] { return leftOnly(false); },
                 {{"Schleife_nach_Ergebnis", "unvollständig"},
                  {"Schleife_nach_Zeit", "16.12.2026 03:10:00 (UTC+01:00)"},
                  {"Schleife_nach_Bewertung", "bestanden\r\nbestanden"}}},
        LoopCase{"CancelledBeforeAnyStep",
                 [] {
                     // Only a start time is set and there are no steps. The result reads
                     // incomplete, the time shows the start alone, and the Z suffix is shown as
                     // UTC+00:00.
                     LoopCheck c;
                     c.started = "2026-12-16T02:00:01Z";
                     return LoopCheckRecords{c, std::nullopt};
                 },
                 {{"Schleife_vor_Ergebnis", "unvollständig"},
                  {"Schleife_vor_Zeit", "16.12.2026 02:00:01 (UTC+00:00)"},
                  {"Schleife_vor_Ausgang", ""}}},
        LoopCase{"CompleteThenCancelledInOnePhase",
                 [] {
                     // A cancelled second as-left check goes into asLeftNotPrinted. The printed
                     // table still comes from the complete record, and the failing step of the
                     // cancelled check does not reach it.
                     LoopCheckRecords r = both();
                     LoopCheck cancelled = asLeft();
                     cancelled.complete = false;
                     cancelled.started = "2026-12-17T14:05:12+01:00";
                     cancelled.finished = "2026-12-17T14:06:00+01:00";
                     cancelled.steps = {step(TestOutput::Analog1, 1, 0, 3.0, 15, LoopStepResult::Fail, 0.5)};
                     r.asLeftNotPrinted = {cancelled};
                     return r;
                 },
                 /* the complete check prints; the cancelled one is only noted with its time */
                 {{"Schleife_nach_Ergebnis", "bestanden"},
                  {"Schleife_nach_Zeit", "16.12.2026 03:10:00 (UTC+01:00) – 17.12.2026 00:00:05 (UTC+01:00)"},
                  {"Schleife_nach_Bewertung", "bestanden\r\nbestanden"},
                  {"Schleife_nach_Hinweise",
                   "Abgebrochene Prüfung 17.12.2026 14:05:12 – 14:06:00 (UTC+01:00) nicht gedruckt (Aufzeichnung im Verlauf)"},
                  {"Schleife_vor_Hinweise", "Analogausgang 2, Schritt 1: nicht geprüft – Zeitüberschreitung"}}},
        LoopCase{"TwoCancelledAfterTheCompleteOneBelowItsOwnNotes",
                 [] {
                     // The first cancelled check has no end time, so its note shows only the
                     // start. The second is a copy with its own start and end. The notes follow
                     // the step note in the order of the vector.
                     LoopCheckRecords r = both();
                     LoopCheck first;
                     first.started = "2026-12-16T02:10:00+01:00";
                     first.steps = {step(TestOutput::Analog1, 1, 4, 4.0, 0, LoopStepResult::Pass, 0.5)};
                     LoopCheck second = first;
                     second.started = "2026-12-16T02:20:00+01:00";
                     second.finished = "2026-12-16T02:21:00+01:00";
                     r.asFoundNotPrinted = {first, second};
                     return r;
                 },
                 {{"Schleife_vor_Ergebnis", "nicht bestanden"},
                  {"Schleife_vor_Hinweise",
                   "Analogausgang 2, Schritt 1: nicht geprüft – Zeitüberschreitung\r\n"
                   "Abgebrochene Prüfung 16.12.2026 02:10:00 (UTC+01:00) nicht gedruckt (Aufzeichnung im Verlauf)\r\n"
                   "Abgebrochene Prüfung 16.12.2026 02:20:00 – 02:21:00 (UTC+01:00) nicht gedruckt (Aufzeichnung im Verlauf)"},
                  {"Schleife_nach_Hinweise", ""}}},
        LoopCase{"UnknownPartsAreNoVariables",
                 both,
                 {{"Schleife_vor_", "Var n/f:\"Schleife_vor_\""},
                  {"Schleife_vor_zeit", "Var n/f:\"Schleife_vor_zeit\""},
                  {"Schleife_Zeit", "Var n/f:\"Schleife_Zeit\""}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Replacing the texts changes the output names, the step word and the results. A step's reason
// stays as it was recorded, because it is part of the data. The nine strings fill the fields of
// LoopCheckTexts in their declared order.
TEST(LoopCheckVariables, FollowTheSelectedLanguage)
{
    ReportInputs in;
    in.loopChecks = both();
    report::LoopCheckTexts& t = in.texts.loopCheck;
    t = {"Analog output 1", "Analog output 2", "Relay", "step", "passed", "failed", "incomplete", "not checked", "skipped"};
    EXPECT_EQ(report::variableValue("Schleife_vor_Ausgang", in),
              "Analog output 1\r\nAnalog output 1\r\nAnalog output 2\r\nRelay\r\nRelay");
    EXPECT_EQ(report::variableValue("Schleife_vor_Bewertung", in), "passed\r\nfailed\r\nnot checked\r\npassed\r\nskipped");
    EXPECT_EQ(report::variableValue("Schleife_vor_Ergebnis", in), "failed");
    EXPECT_EQ(report::variableValue("Schleife_nach_Ergebnis", in), "passed");
    EXPECT_EQ(report::variableValue("Schleife_vor_Hinweise", in), "Analog output 2, step 1: not checked – Zeitüberschreitung");
    in.loopChecks = leftOnly(false);
    EXPECT_EQ(report::variableValue("Schleife_nach_Ergebnis", in), "incomplete");
    in.loopChecks = both();
    in.loopChecks.asLeftNotPrinted = {asLeft()};
    in.loopChecks.asLeftNotPrinted[0].complete = false;
    // In notPrinted, %1 is replaced by the cancelled check's time text. Here that check starts and
    // ends on different days, so both dates appear.
    t.notPrinted = "Unfinished check %1 not printed";
    EXPECT_EQ(report::variableValue("Schleife_nach_Hinweise", in),
              "Unfinished check 16.12.2026 03:10:00 (UTC+01:00) – 17.12.2026 00:00:05 (UTC+01:00) not printed");
}

// Each loop-check name must be new to the general variable names and must give a value other than
// the "Var n/f:" marker, even with empty inputs. The size check fixes the number of names at 20.
TEST(LoopCheckVariables, EveryNameIsKnownAndNoneIsAConfigurationVariable)
{
    const ReportInputs in;
    std::set<std::string_view> seen(report::variableNames().begin(), report::variableNames().end());
    for (std::string_view name : report::loopCheckVariableNames()) {
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(report::variableValue(name, in).rfind("Var n/f:", 0), std::string::npos) << name;
    }
    EXPECT_EQ(report::loopCheckVariableNames().size(), 20u);
}

struct TimeCase {
    const char* recorded;
    const char* shown;
};

// Recorded times with seconds and an offset or Z are shown day first with the offset in brackets.
// Any other form passes through unchanged, including a time without an offset, an offset without a
// colon and an empty string.
TEST(LoopCheckTime, RecordedTimesAsTheReportShowsThem)
{
    for (const TimeCase& c : {TimeCase{"2026-12-16T02:00:01+01:00", "16.12.2026 02:00:01 (UTC+01:00)"},
                              TimeCase{"2026-06-30T23:59:59-05:30", "30.06.2026 23:59:59 (UTC-05:30)"},
                              TimeCase{"2026-12-16T02:00:01Z", "16.12.2026 02:00:01 (UTC+00:00)"},
                              /* anything else is shown as it is */
                              TimeCase{"2026-12-16T02:00:01", "2026-12-16T02:00:01"},
                              TimeCase{"16.12.2026 02:00", "16.12.2026 02:00"},
                              TimeCase{"2026-12-16T02:00:01+0100", "2026-12-16T02:00:01+0100"},
                              TimeCase{"", ""}})
        EXPECT_EQ(report::loopCheckTime(c.recorded), c.shown) << c.recorded;
}

TEST(FixedNumber, DecimalCommaSignAndNoNegativeZero)
{
    EXPECT_EQ(report::fixedNumber(4, 2), "4,00");
    EXPECT_EQ(report::fixedNumber(19.9949, 2), "19,99");
    EXPECT_EQ(report::fixedNumber(19.9951, 2), "20,00");
    EXPECT_EQ(report::fixedNumber(-0.004, 2), "0,00");
    EXPECT_EQ(report::fixedNumber(-0.004, 2, true), "0,00");
    EXPECT_EQ(report::fixedNumber(0.004, 2, true), "0,00");
    EXPECT_EQ(report::fixedNumber(0.126, 2, true), "+0,13");
    EXPECT_EQ(report::fixedNumber(-1.25, 1, true), "-1,2");
    EXPECT_EQ(report::fixedNumber(1000, 1), "1000,0");
    EXPECT_EQ(report::fixedNumber(std::numeric_limits<double>::quiet_NaN(), 2), "—");
}
} // namespace
