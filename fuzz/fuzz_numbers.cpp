// The number encodings of configuration files and the conversions to device integers.
#include <charconv>
#include <cmath>
#include <limits>

#include "FuzzTarget.h"
#include "config/Conversion.h"
#include "config/IniFile.h"
#include "config/Rounding.h"

namespace {

std::string show(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

/// Every finite double is written so that it reads back exactly, in the file's form.
void checkDecimal(double v)
{
    const std::string text = config::formatDecimal(v);
    FUZZ_CHECK(text.find('.') == std::string::npos && text.find('+') == std::string::npos, text);
    if (!std::isfinite(v)) {
        FUZZ_CHECK(!config::parseDecimal(text), text);
        return;
    }
    const std::optional<double> back = config::parseDecimal(text);
    FUZZ_CHECK(back && (*back == v || (v == 0 && *back == 0)), show(v) + " written " + text);
    /* Fifteen digits where they suffice, so that what an older program wrote stays byte-identical;
       never more than the seventeen that always suffice. */
    char fifteen[40];
    const auto r = std::to_chars(fifteen, fifteen + sizeof fifteen, v, std::chars_format::general, 15);
    double fifteenBack = 0;
    std::from_chars(fifteen, r.ptr, fifteenBack);
    std::size_t digits = 0;
    bool leading = true;
    for (char c : text.substr(0, text.find('E'))) {
        if (c < '0' || c > '9' || (leading && c == '0'))
            continue;
        leading = false;
        ++digits;
    }
    FUZZ_CHECK(digits <= (fifteenBack == v ? 15u : 17u), text);
}

/// Any text: what parses is finite and writes to a text that parses to the same value.
void checkDecimalText(std::string_view text)
{
    const std::optional<double> v = config::parseDecimal(text);
    if (!v)
        return;
    FUZZ_CHECK(std::isfinite(*v), std::string(text));
    FUZZ_CHECK(config::parseDecimal(config::formatDecimal(*v)) == *v, std::string(text));
}

void checkInteger(std::string_view text, int v)
{
    FUZZ_CHECK(config::parseInteger(config::formatInteger(v)) == v, std::to_string(v));
    if (const auto parsed = config::parseInteger(text))
        FUZZ_CHECK(config::parseInteger(config::formatInteger(*parsed)) == parsed, std::string(text));
    FUZZ_CHECK(config::readBoolean(text, false) == (!text.empty() && text.front() == '1'), std::string(text));
}

void checkRounding(double x)
{
    const double r = config::roundHalfEvenToWhole(x);
    if (!std::isfinite(x)) {
        FUZZ_CHECK(std::isnan(x) ? std::isnan(r) : r == x, show(x));
        return;
    }
    FUZZ_CHECK(r == std::floor(r) && std::abs(r - x) <= 0.5, show(x));
    if (std::abs(r - x) == 0.5)
        FUZZ_CHECK(std::fmod(r, 2.0) == 0.0, "a half goes to the even neighbour: " + show(x));
    const long long i = config::roundHalfEven(x);
    if (std::abs(r) < 9.2e18)
        FUZZ_CHECK(static_cast<double>(i) == r, show(x));
}

/// A device integer shown in any range and read back from what is shown is the same integer.
void checkConversion(std::int32_t raw, std::uint8_t pick, double displayed)
{
    static constexpr int kUnitFactors[] = {1000000, 1000, 1};
    static constexpr int kCells[] = {1, 10, 100};
    const int unit = kUnitFactors[pick % 3];
    const int cell = kCells[(pick / 3) % 3];
    const config::HeaderForm form = pick & 0x80 ? config::HeaderForm::OneS : config::HeaderForm::Standard;
    const double shown = config::fromDeviceValue(raw, unit, form, cell);
    FUZZ_CHECK(config::toDeviceValue(shown, unit, form, cell) == raw,
               std::to_string(raw) + " unit " + std::to_string(unit) + " cell " + std::to_string(cell));
    /* Any displayed value, NaN and infinities included, gives an integer without undefined behaviour. */
    (void)config::toDeviceValue(displayed, unit, form, cell);
}

} // namespace

KONFIG_FUZZ_TARGET(numbers)
{
    fuzz::Reader in(data);
    const double v = in.value<double>();
    checkDecimal(v);
    checkRounding(v);
    checkConversion(in.value<std::int32_t>(), in.byte(), v);
    const int i = in.value<int>();
    const std::string_view text = fuzz::asText(in.rest());
    checkDecimalText(text);
    checkInteger(text, i);
}
