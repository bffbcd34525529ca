#pragma once
/// Settings kept between runs in the per-user store (Software\ZAV\Konfigsoftware on Windows).
#include <QString>
#include <QStringList>

namespace settings {
inline constexpr char kOrganisation[] = "ZAV";
inline constexpr char kApplication[] = "Konfigsoftware";
inline constexpr char kLang[] = "lang";  ///< item index of the chosen language
inline constexpr char kLast[] = "last";  ///< item index of the chosen device type, -1 for none
inline constexpr char kMarkNonDefault[] = "markNonDefault";  ///< the configuration window marks non-default values

struct StartSettings {
    int lang = 0;
    int last = 0;
};

/// Reads what is stored; missing or unreadable values keep their defaults. Creates nothing.
StartSettings read();
/// Writes both values (creating the store when missing).
void write(const StartSettings& s);

/// Whether the configuration window marks the values that differ from the device type's defaults (off
/// when never chosen).
bool markNonDefault();
/// Remembers that choice at once.
void setMarkNonDefault(bool on);

/// The loop check's tolerances and relay frequencies as last typed (texts as the fields show them);
/// empty when never set.
struct LoopCheckSettings {
    QString currentTolerance;    ///< % of span
    QString frequencyTolerance;  ///< Hz
    QString frequencies;         ///< "10; 50; 100"
};
LoopCheckSettings loopCheck();
void setLoopCheck(const LoopCheckSettings& s);

/// The name the archive's events carry beside the login name; empty until set.
QString displayName();
void setDisplayName(const QString& name);
/// Whether a write needs a reason ("Begründung erforderlich", on when never chosen).
bool reasonRequired();
void setReasonRequired(bool on);
/// The reasons given last, newest first; a reason given again moves to the front.
QStringList lastReasons();
void addReason(const QString& reason);
} // namespace settings
