#pragma once
/// The report variables of the loop check: for "Wie vorgefunden" (prefix `Schleife_vor_`) and
/// "Wie hinterlassen" (prefix `Schleife_nach_`) the time of the check, its overall result, the
/// columns of its table and the reasons of the steps that were not checked. A phase prints its last
/// complete check; incomplete checks made after it are only noted, with their times.
///
/// The engine fills a field with text, so a table is a row of cells whose fields give one line per
/// step each (`Ausgang`, `Schritt`, `Soll`, `Gemessen`, `Abweichung`, `Bewertung`, `Toleranz`): the
/// cells' lines stand side by side, and the text export puts them side by side with tabs. Without a
/// record the columns and the notes are empty and time and result print "—".
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/LoopCheck.h"

namespace report {

/// The translatable words of the loop check's variables, German by default.
struct LoopCheckTexts {
    std::string analog1 = "Analogausgang 1";
    std::string analog2 = "Analogausgang 2";
    std::string relay = "Relais";
    std::string step = "Schritt";
    std::string passed = "bestanden";           ///< a step's and the whole check's result
    std::string failed = "nicht bestanden";
    std::string incomplete = "unvollständig";   ///< the whole check only
    std::string notChecked = "nicht geprüft";   ///< a step only
    std::string skipped = "übersprungen";       ///< a step only
    /// A later incomplete check, noted under the complete one printed; %1 is its time.
    std::string notPrinted = "Abgebrochene Prüfung %1 nicht gedruckt (Aufzeichnung im Verlauf)";
};

/// The names of the loop check's variables: the "Wie vorgefunden" ones, then the "Wie hinterlassen" ones.
std::span<const std::string_view> loopCheckVariableNames() noexcept;

/// The text of a loop check variable, or nothing when the name is none of them.
std::optional<std::string> loopCheckVariableValue(std::string_view name, const config::LoopCheckRecords& records,
                                                  const LoopCheckTexts& texts);

/// A time as the loop check records it ("2026-12-16T02:00:01+01:00") as the report shows it:
/// "16.12.2026 02:00:01 (UTC+01:00)"; a text of another form is shown as it is.
std::string loopCheckTime(std::string_view recorded);

/// A number with a fixed count of decimals, decimal comma, no grouping, never "-0"; with `sign` a
/// positive number gets a "+".
std::string fixedNumber(double value, int decimals, bool sign = false);

} // namespace report
