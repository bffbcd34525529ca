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
