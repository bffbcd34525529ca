#pragma once
/// Number texts in the program's format: decimal ",", thousands ".".
#include <QLocale>
#include <QString>

/// The program's locale (German separators); installed as the process default at start.
const QLocale& programLocale();
/// Makes the program's separators the default for every widget and conversion of the process.
void installProgramNumberFormat();

/// Fixed-point with the given decimals and a thousands separator every three digits: 123456.7 -> "123.456,700".
QString formatFixed(double value, int decimals);
/// Shortest general form with up to 15 significant digits, no grouping: 23.4 -> "23,4", 25 -> "25".
QString formatGeneral(double value);

/// The allowed range of a number field for its tooltip: rangeHint(0, 100, 1, "µS") -> "0,0 … 100,0 µS".
QString rangeHint(double minimum, double maximum, int decimals, const QString& unit);

/// A tick label of the live chart's conductivity axis. value and step are in nS per cm; the unit is
/// the largest of mS, µS and nS in which the axis' largest magnitude (extent, nS) reaches 1, and the
/// number carries as many decimals as the tick step needs: 8e7 with extent 1e8 -> "80 mS",
/// 80000 with step 20000 and extent 1e5 -> "80 µS", 1500 with step 500 and extent 2500 -> "1,5 µS".
QString formatConductivityTick(double valueNs, double stepNs, double extentNs);
/// A tick label with a unit: the number in the program's format with as many decimals as step needs.
QString formatTick(double value, double step, const QString& unit);
