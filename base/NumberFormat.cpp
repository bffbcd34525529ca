/*
 * Formats numbers with German separators through one shared locale, which
 * installProgramNumberFormat also makes the process default. The tick formatters pick their
 * decimals from the tick step, so every label shows the step exactly.
 */
#include "base/NumberFormat.h"

#include <cmath>

const QLocale& programLocale()
{
    // A function-local static is built once on first use and lives to the end of the process, so
    // callers may keep the returned reference.
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

void installProgramNumberFormat() { QLocale::setDefault(programLocale()); }

QString formatFixed(double value, int decimals) { return programLocale().toString(value, 'f', decimals); }

QString formatGeneral(double value)
{
    QLocale plain = programLocale();
    // Grouping is switched off on a copy, so the shared locale keeps its thousands separator for
    // the other formatters.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

namespace {
/* Decimals that show a tick step exactly enough: step 0,25 needs 2, step 5 needs none. */
int decimalsFor(double step)
{
    step = std::abs(step);
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    int decimals = 0;
    // The tolerance grows with the scaled step, so floating-point error in steps such as 0.1
    // doesn't add decimals. For step 0.25: 0.25 and 2.5 are not whole, 25 is, so 2 decimals; the
    // loop stops at 6.
    while (decimals < 6 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                               1e-6 * step * std::pow(10.0, decimals))
        ++decimals;
    return decimals;
}
} // namespace

QString formatTick(double value, double step, const QString& unit)
{
    const int decimals = decimalsFor(step);
    double shown = value;
    // Half of the last shown digit is the bound: with 1 decimal, -0.04 is shown as 0.
    if (std::abs(shown) < std::pow(10.0, -decimals) / 2)
        shown = 0; // no "-0"
    QString text = programLocale().toString(shown, 'f', decimals);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString formatConductivityTick(double valueNs, double stepNs, double extentNs)
{
    struct Unit {
        double factor;
        const char16_t* name;
    };
    static constexpr Unit kUnits[] = {{1e6, u"mS"}, {1e3, u"µS"}, {1.0, u"nS"}};
    const double extent = std::abs(extentNs);
    // nS is kept when the extent is below 1, including 0.
    const Unit* unit = &kUnits[2];
    // The units run from largest to smallest, so the first one the extent reaches is the largest
    // that fits.
    for (const Unit& u : kUnits)
        if (extent >= u.factor) {
            unit = &u;
            break;
        }
    return formatTick(valueNs / unit->factor, stepNs / unit->factor, QString::fromUtf16(unit->name));
}

QString rangeHint(double minimum, double maximum, int decimals, const QString& unit)
{
    QString hint = formatFixed(minimum, decimals) + QStringLiteral(" … ") + formatFixed(maximum, decimals);
    if (!unit.isEmpty())
        hint += QLatin1Char(' ') + unit;
    return hint;
}
