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

/// A whole (or partly done) check of one device.
struct LoopCheck {
    LoopCheckPhase phase = LoopCheckPhase::AsFound;
    std::string started;               ///< local time with UTC offset, as LoopStep::time
    std::string finished;              ///< empty while running or when it was cancelled before any step ended
    bool complete = false;             ///< every planned step ended (Pass, Fail, NotChecked or Skipped)
    std::vector<LoopStep> steps;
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

/// The checks the configuration window keeps for the report: the last one before a configuration
/// write and the last one after it.
struct LoopCheckRecords {
    std::optional<LoopCheck> asFound;
    std::optional<LoopCheck> asLeft;
    bool empty() const { return !asFound && !asLeft; }
};

} // namespace config
