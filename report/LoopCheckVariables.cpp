/*
 * Resolves report variables named by a prefix and a part. "Schleife_vor_" selects the as-found
 * record and "Schleife_nach_" the as-left record, each with its list of checks that were not
 * printed. The part is one of ten texts. loopCheckVariableValue splits the name, and partValue
 * builds the text from the record's steps, one line per step joined with CR LF, using fixedNumber
 * for numbers and loopCheckTime for timestamps. The 20 names are built once into static strings,
 * and loopCheckVariableNames hands out views into them.
 */
#include "report/LoopCheckVariables.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cctype>
#include <vector>

namespace report {
namespace {
using config::LoopCheck;
using config::LoopStep;
using config::LoopStepResult;
using config::TestOutput;

constexpr std::string_view kCrLf = "\r\n";
// Shown where there is no value: a missing record's time and result, an unmeasured step's values,
// or a non-finite number.
constexpr std::string_view kNone = "—";
constexpr std::string_view kBefore = "Schleife_vor_";
constexpr std::string_view kAfter = "Schleife_nach_";

/* The parts every phase has, in the order they are listed. */
constexpr std::array<std::string_view, 10> kParts{"Zeit",       "Ergebnis",  "Ausgang",  "Schritt",  "Soll",
                                                  "Gemessen",   "Abweichung", "Bewertung", "Toleranz", "Hinweise"};

const std::vector<std::string>& nameTexts()
{
    // Built once on first use: all ten parts with the first prefix, then all ten with the second.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (std::string_view prefix : {kBefore, kAfter})
            for (std::string_view part : kParts)
                out.push_back(std::string(prefix) + std::string(part));
        return out;
    }();
    return names;
}

// Both analog outputs are currents; only the relay is a frequency.
bool analog(TestOutput o) { return o != TestOutput::Relay; }
std::string_view unitOf(TestOutput o) { return analog(o) ? " mA" : " Hz"; }
/* Currents to the hundredth of a mA, frequencies to the tenth of a Hz, deviations in % to the hundredth. */
int decimalsOf(TestOutput o) { return analog(o) ? 2 : 1; }

const std::string& outputName(TestOutput o, const LoopCheckTexts& t)
{
    switch (o) {
    case TestOutput::Analog1: return t.analog1;
    case TestOutput::Analog2: return t.analog2;
    case TestOutput::Relay: break;
    }
    // The relay, and any value outside the enumerators, falls through to the relay text.
    return t.relay;
}

const std::string& resultName(LoopStepResult r, const LoopCheckTexts& t)
{
    switch (r) {
    case LoopStepResult::Pass: return t.passed;
    case LoopStepResult::Fail: return t.failed;
    case LoopStepResult::NotChecked: return t.notChecked;
    case LoopStepResult::Skipped: break;
    }
    return t.skipped;
}

const std::string& overallName(const LoopCheck& c, const LoopCheckTexts& t)
{
    switch (config::overallResult(c)) {
    case config::LoopOverall::Pass: return t.passed;
    case config::LoopOverall::Fail: return t.failed;
    case config::LoopOverall::Incomplete: break;
    }
    return t.incomplete;
}

// For example, an expected 4 on an analog output gives "4,00 mA".
std::string expectedText(const LoopStep& s) { return fixedNumber(s.expected, decimalsOf(s.output)) + std::string(unitOf(s.output)); }

std::string measuredText(const LoopStep& s)
{
    return s.measured ? fixedNumber(*s.measured, decimalsOf(s.output)) + std::string(unitOf(s.output)) : std::string(kNone);
}

std::string deviationText(const LoopStep& s)
{
    if (!s.measured)
        return std::string(kNone);
    // Deviations are signed. For example, 0.5 on an analog output gives "+0,50 %", and -3 on the
    // relay gives "-3,0 Hz".
    return analog(s.output) ? fixedNumber(s.deviation, 2, true) + " %" : fixedNumber(s.deviation, 1, true) + " Hz";
}

std::string toleranceText(const LoopStep& s)
{
    return "±" + (analog(s.output) ? fixedNumber(s.tolerance, 2) + " %" : fixedNumber(s.tolerance, 1) + " Hz");
}

/* One line per step; an empty check gives an empty text. */
template <typename Line>
std::string column(const LoopCheck& c, Line line)
{
    std::string out;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        if (i > 0)
            out += kCrLf;
        // Lines are separated, not terminated, so the text has no trailing CR LF.
        out += line(c.steps[i]);
    }
    return out;
}

/* "Analogausgang 1, Schritt 2: <reason>" for each step that could not be checked. */
std::string notes(const LoopCheck& c, const LoopCheckTexts& t)
{
    std::string out;
    for (const LoopStep& s : c.steps) {
        if (s.result != LoopStepResult::NotChecked)
            continue;
        if (!out.empty())
            out += kCrLf;
        // Only steps that were not checked produce a line, and the reason is appended after a dash
        // when one is given.
        out += outputName(s.output, t) + ", " + t.step + " " + std::to_string(s.step) + ": " + t.notChecked;
        if (!s.reason.empty())
            out += " – " + s.reason;
    }
    return out;
}

std::string timeText(const LoopCheck& c)
{
    std::string text = loopCheckTime(c.started);
    if (c.finished.empty())
        return text;
    const std::string end = loopCheckTime(c.finished);
    /* "16.12.2026 02:00:01 (UTC+01:00)": the same day and offset give only the end's clock time. */
    if (text.size() == 31 && end.size() == 31 && text.compare(0, 11, end, 0, 11) == 0 && text.compare(19, 12, end, 19, 12) == 0)
        return text.substr(0, 19) + " – " + end.substr(11);
    return text + " – " + end;
}

/* One line per incomplete check that was not printed over the complete one. */
std::string notPrintedNotes(const std::vector<LoopCheck>& notPrinted, const LoopCheckTexts& t)
{
    std::string out;
    for (const LoopCheck& c : notPrinted) {
        if (!out.empty())
            out += kCrLf;
        std::string line = t.notPrinted;
        // A check with no start time shows the placeholder.
        const std::string time = c.started.empty() ? std::string(kNone) : timeText(c);
        // Only the first "%1" is replaced; a text without one is used unchanged.
        if (const auto at = line.find("%1"); at != std::string::npos)
            line.replace(at, 2, time);
        out += line;
    }
    return out;
}

std::string joinedLines(std::string first, const std::string& second)
{
    // The separator is added only when both sides have text, so an empty side leaves no blank
    // line.
    if (!first.empty() && !second.empty())
        first += kCrLf;
    return first + second;
}

std::string partValue(std::string_view part, const std::optional<LoopCheck>& record,
                      const std::vector<LoopCheck>& notPrinted, const LoopCheckTexts& t)
{
    // Without a record, the time and the result show the placeholder and every other part is
    // empty.
    if (!record)
        return part == "Zeit" || part == "Ergebnis" ? std::string(kNone) : std::string();
    const LoopCheck& c = *record;
    if (part == "Zeit")
        return c.started.empty() ? std::string(kNone) : timeText(c);
    if (part == "Ergebnis")
        return overallName(c, t);
    if (part == "Ausgang")
        return column(c, [&](const LoopStep& s) { return outputName(s.output, t); });
    if (part == "Schritt")
        return column(c, [](const LoopStep& s) { return std::to_string(s.step); });
    if (part == "Soll")
        return column(c, expectedText);
    if (part == "Gemessen")
        return column(c, measuredText);
    if (part == "Abweichung")
        return column(c, deviationText);
    if (part == "Bewertung")
        return column(c, [&](const LoopStep& s) { return resultName(s.result, t); });
    if (part == "Toleranz")
        return column(c, toleranceText);
    // "Hinweise" is the only part left here, because loopCheckVariableValue passes only names from
    // kParts.
    return joinedLines(notes(c, t), notPrintedNotes(notPrinted, t));
}

bool digits(std::string_view s, std::size_t from, std::size_t count)
{
    // An index past the end counts as a non-digit, so a string that is too short fails instead of
    // being read beyond its end.
    for (std::size_t i = from; i < from + count; ++i)
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}
} // namespace

std::span<const std::string_view> loopCheckVariableNames() noexcept
{
    // The views point into the static strings of nameTexts, which live until exit, so the returned
    // span stays valid.
    static const std::vector<std::string_view> views = [] {
        std::vector<std::string_view> out;
        for (const std::string& n : nameTexts())
            out.emplace_back(n);
        return out;
    }();
    return views;
}

std::optional<std::string> loopCheckVariableValue(std::string_view name, const config::LoopCheckRecords& records,
                                                  const LoopCheckTexts& texts)
{
    const std::optional<LoopCheck>* record = nullptr;
    const std::vector<LoopCheck>* notPrinted = nullptr;
    // Matching is case-sensitive. A name without either prefix, or with an unknown part, gives
    // nullopt.
    if (name.starts_with(kBefore)) {
        record = &records.asFound;
        notPrinted = &records.asFoundNotPrinted;
        name.remove_prefix(kBefore.size());
    } else if (name.starts_with(kAfter)) {
        record = &records.asLeft;
        notPrinted = &records.asLeftNotPrinted;
        name.remove_prefix(kAfter.size());
    } else {
        return std::nullopt;
    }
    for (std::string_view part : kParts)
        if (part == name)
            return partValue(part, *record, *notPrinted, texts);
    return std::nullopt;
}

std::string loopCheckTime(std::string_view t)
{
    /* 2026-12-16T02:00:01+01:00 */
    const bool offset = t.size() == 25 && (t[19] == '+' || t[19] == '-') && digits(t, 20, 2) && t[22] == ':' && digits(t, 23, 2);
    const bool utc = t.size() == 20 && t[19] == 'Z';
    if (!(offset || utc) || !digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2)
        || (t[10] != 'T' && t[10] != ' ') || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) || t[16] != ':'
        || !digits(t, 17, 2))
        return std::string(t);
    std::string out;
    out += t.substr(8, 2);
    out += '.';
    out += t.substr(5, 2);
    out += '.';
    out += t.substr(0, 4);
    out += ' ';
    out += t.substr(11, 8);
    out += " (UTC";
    // 'Z' is shown as the offset +00:00.
    out += utc ? std::string_view("+00:00") : t.substr(19, 6);
    out += ')';
    return out;
}

std::string fixedNumber(double value, int decimals, bool sign)
{
    if (!std::isfinite(value))
        return std::string(kNone);
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);
    /* a value that rounds to zero prints without its sign */
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    // The decimal point becomes a comma.
    for (char& c : text)
        if (c == '.')
            c = ',';
    // The plus sign goes only on nonzero positive values, so "0,00" stays unsigned and 0.5 becomes
    // "+0,50".
    if (sign && text.front() != '-' && text.find_first_not_of("0,") != std::string::npos)
        text.insert(0, "+");
    return text;
}

} // namespace report
