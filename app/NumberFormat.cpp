/*
 * One German locale, built on first use and shared by every call; installProgramNumberFormat makes
 * it the process default.
 */
#include "app/NumberFormat.h"

const QLocale& programLocale()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

void installProgramNumberFormat() { QLocale::setDefault(programLocale()); }

QString formatFixed(double value, int decimals) { return programLocale().toString(value, 'f', decimals); }

QString formatGeneral(double value)
{
    // A copy, so dropping grouping here leaves the shared locale's thousands separator for
    // formatFixed.
    QLocale plain = programLocale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}
