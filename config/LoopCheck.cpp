// The loop check's plan, its judging of readings, and its record as a spreadsheet file.
#include "config/LoopCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace config {
namespace {
// Only a space or a tab counts as blank; other whitespace makes the number parsers reject the
// input.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

/* A plain decimal number: digits with at most one decimal comma or point, an optional sign in front;
   no exponent, no thousands separators. */
std::optional<double> parseDecimal(std::string_view s)
{
    // Trims blanks, then takes one sign. For example, "-1,25" gives whole 1, fraction 0.2 + 0.05,
    // and so -1.25. A lone "," or "+" has no digits and is rejected, while ",5" gives 0.5.
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double whole = 0, fraction = 0, scale = 1;
    bool digits = false, separator = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (separator) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if ((c == ',' || c == '.') && !separator) {
            // A second separator reaches the else branch, so "1.2.3" is rejected.
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    // A very long run of digits can grow whole to infinity, which is rejected here.
    if (!digits || !std::isfinite(whole))
        return std::nullopt;
    const double value = whole + fraction;
    return negative ? -value : value;
}

std::string decimalComma(double value, int decimals)
{
    // Any value that would round to zero at this precision is set to 0. For example, -0.0004 with
    // 3 decimals is below 0.0005, so it becomes "0,000".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0; // no "-0,00"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // The text is formatted with a point and then given a decimal comma, which keeps it apart from
    // the ";" field separator.
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

/* A field as spreadsheets read it: quoted when it holds the separator, a quote or a line break. */
std::string csvField(std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // Each quote is doubled inside the quoted field, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

/* After the last step of each output, the request that hands it back. */
std::vector<LoopPlanStep> withHandBacks(std::vector<LoopPlanStep> steps)
{
    std::vector<LoopPlanStep> plan;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        plan.push_back(steps[i]);
        // A hand-back is added at the end of each run of consecutive steps with the same output.
        // For example, A1, A1, Relay gives A1, A1, hand-back A1, Relay, hand-back Relay. An output
        // that appears in two separate runs gets two hand-backs.
        if (i + 1 == steps.size() || steps[i + 1].output != steps[i].output) {
            // A hand-back has step 0, expected value 0 and span 0, and its request is
            // measuredValueRequest.
            LoopPlanStep back{steps[i].output, 0, 0.0, 0.0, measuredValueRequest(steps[i].output)};
            back.handBack = true;
            plan.push_back(back);
        }
    }
    return plan;
}

std::string handBackText(const LoopHandBack& h)
{
    if (h.acknowledged)
        return "an Messwert zurückgegeben";
    return h.reason.empty() ? "nicht zurückgegeben" : "nicht zurückgegeben (" + h.reason + ")";
}

std::string resultText(const LoopStep& s)
{
    switch (s.result) {
    case LoopStepResult::Pass: return "bestanden";
    case LoopStepResult::Fail: return "nicht bestanden";
    case LoopStepResult::Skipped: return "übersprungen";
    case LoopStepResult::NotChecked: return s.reason.empty() ? "nicht geprüft" : "nicht geprüft (" + s.reason + ")";
    }
    return {};
}
} // namespace

std::optional<AnalogSignal> analogSignalOfIndex(int itemIndex) noexcept
{
    switch (itemIndex) {
    case 0: return AnalogSignal::From0To20;
    case 1: return AnalogSignal::From4To20;
    default: return std::nullopt;
    }
}

std::vector<std::uint8_t> analogCheckLevels(AnalogSignal signal)
{
    // A 4–20 signal starts at the second level and any other signal at the first; both then share
    // the last two levels, giving three levels.
    const std::uint8_t low = signal == AnalogSignal::From4To20 ? kAnalogLevels[1] : kAnalogLevels[0];
    return {low, kAnalogLevels[2], kAnalogLevels[3]};
}

// The span is 16 for 4–20 and 20 otherwise; deviations are reported as a percentage of this span.
double analogSpan(AnalogSignal signal) noexcept { return signal == AnalogSignal::From4To20 ? 16.0 : 20.0; }

std::optional<std::vector<int>> parseFrequencyList(std::string_view text)
{
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Blanks, ";" and "," all separate numbers, so "50; 100,200" gives {50, 100, 200}.
        if (isBlank(text[i]) || text[i] == ';' || text[i] == ',') {
            ++i;
            continue;
        }
        int value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
            value = std::min(value * 10 + (text[i] - '0'), 100000);
        // A number followed directly by any other character is rejected, as in "50Hz". A sign also
        // has no digits, so "-5" is rejected too.
        if (digits == 0 || (i < text.size() && !isBlank(text[i]) && text[i] != ';' && text[i] != ','))
            return std::nullopt;
        if (value < kRelayFrequencyMin || value > kRelayFrequencyMax)
            return std::nullopt;
        out.push_back(value);
    }
    // Input with no numbers is rejected. Duplicate frequencies are kept in order.
    if (out.empty())
        return std::nullopt;
    return out;
}

std::string frequencyListText(std::span<const int> hertz)
{
    std::string out;
    for (int f : hertz) {
        // Numbers are joined with "; ", which parseFrequencyList reads back as the same list.
        if (!out.empty())
            out += "; ";
        out += std::to_string(f);
    }
    return out;
}

std::vector<LoopPlanStep> loopCheckPlan(std::span<const LoopOutput> outputs)
{
    std::vector<LoopPlanStep> plan;
    for (const LoopOutput& o : outputs) {
        // Step numbers start again at 1 for each output.
        int step = 1;
        if (o.output == TestOutput::Relay) {
            for (int f : o.frequencies)
                if (const auto payload = relayFrequencyTest(f))
                    plan.push_back({o.output, step++, static_cast<double>(f), 0.0, *payload});
            continue;
        }
        // Analog1 drives output 1, and every other non-relay output drives output 2.
        const std::uint8_t number = o.output == TestOutput::Analog1 ? 1 : 2;
        for (std::uint8_t level : analogCheckLevels(o.signal))
            plan.push_back({o.output, step++, level / 10.0, analogSpan(o.signal), analogOutputTest(number, level)});
    }
    return withHandBacks(std::move(plan));
}

double loopDeviation(double expected, double measured, double span) noexcept
{
    const double difference = measured - expected;
    // With a span, the deviation is a percentage of that span: expected 4, measured 4.08 and span
    // 16 give 0.08 / 16 × 100 = 0.5. Relay steps have span 0, so their deviation is the plain
    // difference in hertz.
    return span > 0 ? difference / span * 100.0 : difference;
}

bool withinTolerance(double deviation, double tolerance) noexcept
{
    /* 4.08 mA against 4 mA is 0.5 % of 16 mA, though in binary it comes out a hair above. */
    const double slack = 1e-9 * std::max(1.0, std::fabs(tolerance));
    return std::fabs(deviation) <= tolerance + slack;
}

LoopStep judgedStep(const LoopPlanStep& plan, double measured, double tolerance, std::string time)
{
    LoopStep s;
    s.output = plan.output;
    s.step = plan.step;
    s.expected = plan.expected;
    s.measured = measured;
    s.deviation = loopDeviation(plan.expected, measured, plan.span);
    s.result = withinTolerance(s.deviation, tolerance) ? LoopStepResult::Pass : LoopStepResult::Fail;
    s.tolerance = tolerance;
    s.time = std::move(time);
    return s;
}

ReadingResult parseReading(std::string_view text, bool frequency)
{
    const auto value = parseDecimal(text);
    if (!value)
        return {std::nullopt, ReadingError::NotANumber};
    const double limit = frequency ? static_cast<double>(kRelayFrequencyMax) : kMaxCurrentReading;
    // Negative readings and readings above the limit are out of range. The limit is the top relay
    // frequency for frequency readings and kMaxCurrentReading for current readings.
    if (*value < 0 || *value > limit)
        return {std::nullopt, ReadingError::OutOfRange};
    // "-0" parses as -0.0 and passes the range check, so it is stored here as +0.
    return {*value == 0 ? 0.0 : *value, ReadingError::NotANumber};
}

std::optional<double> parseTolerance(std::string_view text)
{
    const auto value = parseDecimal(text);
    // Zero, negative values and values above 100 are rejected.
    if (!value || !(*value > 0) || *value > 100)
        return std::nullopt;
    return value;
}

std::string_view loopOutputName(TestOutput output) noexcept
{
    switch (output) {
    case TestOutput::Analog1: return "Analogausgang 1";
    case TestOutput::Analog2: return "Analogausgang 2";
    case TestOutput::Relay: return "Relais";
    }
    return {};
}

std::string loopCheckCsv(const LoopCheck& check)
{
    std::string out = "Ausgang;Schritt;Sollwert;Gemessen;Abweichung;Ergebnis;Toleranz;Zeit\r\n";
    // Each hand-back is marked once it has been written, so none is written twice.
    std::vector<bool> written(check.handBacks.size(), false);
    const auto handBackLine = [&](std::size_t i) {
        written[i] = true;
        const LoopHandBack& h = check.handBacks[i];
        // A hand-back row keeps the eight columns, with "Messwert" under Sollwert and the
        // hand-back text under Ergebnis.
        out += csvField(loopOutputName(h.output)) + ";;Messwert;;;" + csvField(handBackText(h)) + ";;" + csvField(h.time)
               + "\r\n";
    };
    /* An output's hand-back follows the last of its steps in a row. */
    const auto handBackOf = [&](TestOutput output) {
        // Writes the first hand-back of this output that has not been written yet, then stops.
        for (std::size_t i = 0; i < check.handBacks.size(); ++i)
            if (!written[i] && check.handBacks[i].output == output)
                return handBackLine(i);
    };
    for (std::size_t k = 0; k < check.steps.size(); ++k) {
        const LoopStep& s = check.steps[k];
        const bool relay = s.output == TestOutput::Relay;
        // Relay rows show one decimal; analog rows show three, except the tolerance, which shows
        // two.
        const int decimals = relay ? 1 : 3;
        out += csvField(loopOutputName(s.output));
        out += ';' + std::to_string(s.step);
        out += ';' + decimalComma(s.expected, decimals);
        // A step with no measured value leaves both the measured and the deviation fields empty.
        out += ';' + (s.measured ? decimalComma(*s.measured, decimals) : std::string());
        out += ';' + (s.measured ? decimalComma(s.deviation, relay ? 1 : 3) : std::string());
        out += ';' + csvField(resultText(s));
        out += ';' + decimalComma(s.tolerance, relay ? 1 : 2);
        out += ';' + csvField(s.time);
        out += "\r\n";
        if (k + 1 == check.steps.size() || check.steps[k + 1].output != s.output)
            handBackOf(s.output);
    }
    // Hand-backs whose output had no steps are written at the end, in their stored order.
    for (std::size_t i = 0; i < check.handBacks.size(); ++i)
        if (!written[i])
            handBackLine(i);
    return out;
}

std::string loopCheckFileName(const HistoryTime& t, int serial)
{
    char stamp[32];
    // The name starts with the time as year-month-day, then hour-minute-second, joined by "-", so
    // file names sort by time.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string name = stamp;
    name += "Schleifenprüfung";
    // A serial of 1 or less adds nothing; a serial of 2 adds " (2)".
    if (serial > 1)
        name += " (" + std::to_string(serial) + ")";
    return name + ".csv";
}

bool keepLoopCheck(LoopCheckRecords& records, LoopCheck check)
{
    // A check with no steps is not kept, and false is returned.
    if (check.steps.empty())
        return false;
    const bool left = check.phase == LoopCheckPhase::AsLeft;
    auto& slot = left ? records.asLeft : records.asFound;
    auto& notPrinted = left ? records.asLeftNotPrinted : records.asFoundNotPrinted;
    // An incomplete check never replaces a complete one in the same phase. It is queued as not
    // printed instead, and true is still returned.
    if (!check.complete && slot && slot->complete) {
        notPrinted.push_back(std::move(check));
        return true;
    }
    // Any other check replaces the slot and clears the queue of checks not printed for that phase.
    slot = std::move(check);
    notPrinted.clear();
    return true;
}

} // namespace config
