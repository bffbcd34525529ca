#pragma once
/// The loop check: the output tests as a documented commissioning step. For each output the program
/// forces known levels (currents of an analog output, frequencies of the relay in "Impulse prop
/// Messwert"), the technician types what arrives at the other end of the loop, and every step keeps
/// the expected value, the reading, the deviation and whether it lies within the tolerance.
///
/// Pure: plain values, no clock (times are given as text by the caller).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/History.h"
#include "config/OutputTests.h"

namespace config {

/// How one step ended.
enum class LoopStepResult : std::uint8_t {
    Pass,        ///< reading within the tolerance
    Fail,        ///< reading outside the tolerance
    NotChecked,  ///< the level could not be forced (time-out, "E", device gone); `reason` says why
    Skipped,     ///< the technician skipped the step
};

/// One step of a loop check.
struct LoopStep {
    TestOutput output = TestOutput::Analog1;
    int step = 1;                      ///< 1-based within its output
    double expected = 0;               ///< mA for an analog output, Hz for the relay
    std::optional<double> measured;    ///< what the technician read; nothing unless Pass or Fail
    double deviation = 0;              ///< % of span for an analog output, Hz for the relay; 0 without a reading
    LoopStepResult result = LoopStepResult::NotChecked;
    double tolerance = 0;              ///< in the unit of `deviation`
    std::string time;                  ///< local time of the step with its UTC offset, "2026-12-16T02:00:01+01:00"
    std::string reason;                ///< why a step was not checked; empty otherwise
    bool operator==(const LoopStep&) const = default;
};

/// When a check was made relative to writing the configuration.
enum class LoopCheckPhase : std::uint8_t {
    AsFound,  ///< "Wie vorgefunden": before the configuration was written in this session
    AsLeft,   ///< "Wie hinterlassen": after the configuration was written
};

/// An output handed back to the measured value once its steps were done, before the next one is forced.
struct LoopHandBack {
    TestOutput output = TestOutput::Analog1;
    bool acknowledged = false;         ///< the device confirmed that the output follows the measured value
    std::string time;                  ///< as LoopStep::time
    std::string reason;                ///< why it was not acknowledged; empty otherwise
    bool operator==(const LoopHandBack&) const = default;
};

/// A whole (or partly done) check of one device.
struct LoopCheck {
    LoopCheckPhase phase = LoopCheckPhase::AsFound;
    std::string started;               ///< local time with UTC offset, as LoopStep::time
    std::string finished;              ///< empty while running or when it was cancelled before any step ended
    bool complete = false;             ///< every planned step ended (Pass, Fail, NotChecked or Skipped)
    std::vector<LoopStep> steps;
    std::vector<LoopHandBack> handBacks{};  ///< in the order they were made
    bool operator==(const LoopCheck&) const = default;
};

/// The overall result of a check.
enum class LoopOverall : std::uint8_t {
    Pass,        ///< complete, every step passed
    Fail,        ///< at least one step failed
    Incomplete,  ///< nothing failed, but a step was skipped, not checked, or the check was not finished
};

inline LoopOverall overallResult(const LoopCheck& check)
{
    bool allPassed = check.complete && !check.steps.empty();
    for (const LoopStep& s : check.steps) {
        if (s.result == LoopStepResult::Fail)
            return LoopOverall::Fail;
        if (s.result != LoopStepResult::Pass)
            allPassed = false;
    }
    return allPassed ? LoopOverall::Pass : LoopOverall::Incomplete;
}

/// The checks the configuration window keeps for the report: for the phases before and after a
/// configuration write the last complete check (or, while there is none, the last check), and the
/// incomplete checks made after that complete one, which the report only notes.
struct LoopCheckRecords {
    std::optional<LoopCheck> asFound;
    std::optional<LoopCheck> asLeft;
    std::vector<LoopCheck> asFoundNotPrinted{};
    std::vector<LoopCheck> asLeftNotPrinted{};
    bool empty() const { return !asFound && !asLeft; }
};

// --- Planning, judging and recording a check -------------------------------------------------------

/// The signal of an analog output, as its "Ausgang" list offers it (item index).
enum class AnalogSignal : std::uint8_t { From0To20 = 0, From4To20 = 1 };

/// The analog signal of a "CB_Analog1Out"/"CB_Analog2Out" item index; nothing for another index.
std::optional<AnalogSignal> analogSignalOfIndex(int itemIndex) noexcept;

/// The levels a check forces on an analog output, in 0.1 mA (values of kAnalogLevels):
/// 4, 10, 20 mA for 4..20 mA, 0, 10, 20 mA for 0..20 mA.
std::vector<std::uint8_t> analogCheckLevels(AnalogSignal signal);
/// The span the deviation of an analog output is taken of, in mA: 16 for 4..20 mA, 20 for 0..20 mA.
double analogSpan(AnalogSignal signal) noexcept;

/// The relay frequencies offered when the technician has chosen none, in Hz.
inline constexpr std::array<int, 3> kDefaultRelayFrequencies{10, 50, 100};
/// Default tolerances: 0.5 % of span for a current, 1 Hz for a frequency.
inline constexpr double kDefaultCurrentTolerance = 0.5;
inline constexpr double kDefaultFrequencyTolerance = 1.0;
/// What a reading may be: 0 .. 25 mA, 0 .. kRelayFrequencyMax Hz (0 Hz records a dead loop).
inline constexpr double kMaxCurrentReading = 25.0;

/// A list of relay frequencies as typed: whole numbers separated by blanks, ";" or ",".
/// Nothing when a part is no whole number, lies outside kRelayFrequencyMin .. kRelayFrequencyMax,
/// or the list is empty.
std::optional<std::vector<int>> parseFrequencyList(std::string_view text);
/// The list as the field shows it: "10; 50; 100".
std::string frequencyListText(std::span<const int> hertz);

/// One output taking part in a check.
struct LoopOutput {
    TestOutput output = TestOutput::Analog1;
    AnalogSignal signal = AnalogSignal::From4To20;  ///< analog outputs only
    std::vector<int> frequencies;                   ///< the relay only, in Hz
};

/// One step of the plan: what is forced and what should arrive, or the hand-back of an output.
struct LoopPlanStep {
    TestOutput output = TestOutput::Analog1;
    int step = 1;            ///< 1-based within its output; 0 for a hand-back
    double expected = 0;     ///< mA or Hz; 0 for a hand-back
    double span = 0;         ///< mA for an analog output; 0 for the relay (deviation in Hz)
    TestPayload payload;     ///< the forcing request, or the request handing the output back
    bool handBack = false;   ///< the output goes back to the measured value; nothing is read
    bool operator==(const LoopPlanStep&) const = default;
};

/// The steps of a check, output after output in the given order; each output's steps end with its
/// hand-back to the measured value, so that only one output is forced at a time.
std::vector<LoopPlanStep> loopCheckPlan(std::span<const LoopOutput> outputs);

/// The deviation of a reading: % of span for an analog output (span > 0), Hz for the relay (span 0).
double loopDeviation(double expected, double measured, double span) noexcept;
/// Whether a deviation lies within the tolerance; the edge counts as within, also when binary
/// rounding puts the computed deviation a hair beyond it.
bool withinTolerance(double deviation, double tolerance) noexcept;
/// A finished step with its reading: deviation and Pass or Fail.
LoopStep judgedStep(const LoopPlanStep& plan, double measured, double tolerance, std::string time);

/// Why a typed reading is refused.
enum class ReadingError : std::uint8_t { NotANumber, OutOfRange };
struct ReadingResult {
    std::optional<double> value;
    ReadingError error = ReadingError::NotANumber;  ///< when there is no value
};
/// A typed reading: decimal comma or point, blanks around it. A current lies within 0 .. 25 mA, a
/// frequency within 0 .. kRelayFrequencyMax Hz.
ReadingResult parseReading(std::string_view text, bool frequency);

/// A tolerance as typed (decimal comma or point, greater than 0, at most 100); nothing otherwise.
std::optional<double> parseTolerance(std::string_view text);

/// The German name of an output as the record writes it: "Analogausgang 1", "Analogausgang 2", "Relais".
std::string_view loopOutputName(TestOutput output) noexcept;

/// The record of a check as CSV for a German spreadsheet: UTF-8, a header line
/// "Ausgang;Schritt;Sollwert;Gemessen;Abweichung;Ergebnis;Toleranz;Zeit", one line per step, ";"
/// between fields, decimal comma, lines ended by "\r\n". Currents in mA, frequencies and their
/// deviations in Hz, current deviations in % of span; an empty field where there is no reading.
/// An output's hand-back follows its last step: "Messwert" as the expected value and no step number.
std::string loopCheckCsv(const LoopCheck& check);

/// The file name of a check's record beside the configuration history:
/// "2026-12-15 22-40-05 Schleifenprüfung.csv" (serial 2 and on add " (n)" as history entries do).
std::string loopCheckFileName(const HistoryTime& time, int serial = 1);

/// Keeps a check in the records: a newer one replaces the older of its phase, except that an
/// incomplete check never displaces a complete one; it is then listed as not printed. A check in which
/// no step ended is not kept; false then.
bool keepLoopCheck(LoopCheckRecords& records, LoopCheck check);

} // namespace config
