/*
 * Reads and writes the program's persistent settings through QSettings under one organisation and
 * application name. Each function opens its own QSettings, so no value is cached between calls.
 * Most writers call sync to push a change to storage at once, while setLoopCheck leaves the write
 * to QSettings.
 */
#include "base/Settings.h"

#include <QSettings>

namespace settings {
namespace {
void readInt(const QSettings& store, const char* key, int& target)
{
    // A key that is absent or doesn't hold an integer leaves the default already in target.
    if (!store.contains(key))
        return;
    bool ok = false;
    const int v = store.value(key).toInt(&ok);
    if (ok)
        target = v;
}
} // namespace

StartSettings read()
{
    StartSettings s;
    const QSettings store(kOrganisation, kApplication);
    // StartSettings supplies the defaults that readInt keeps for absent or invalid keys.
    readInt(store, kLang, s.lang);
    readInt(store, kLast, s.last);
    return s;
}

void write(const StartSettings& s)
{
    QSettings store(kOrganisation, kApplication);
    store.setValue(kLang, s.lang);
    store.setValue(kLast, s.last);
    store.sync();
}
bool markNonDefault()
{
    // Absent means false.
    return QSettings(kOrganisation, kApplication).value(kMarkNonDefault, false).toBool();
}

void setMarkNonDefault(bool on)
{
    QSettings store(kOrganisation, kApplication);
    store.setValue(kMarkNonDefault, on);
    store.sync();
}

LoopCheckSettings loopCheck()
{
    const QSettings store(kOrganisation, kApplication);
    // Keys never written give empty strings.
    return {store.value(QStringLiteral("loopCheckCurrentTolerance")).toString(),
            store.value(QStringLiteral("loopCheckFrequencyTolerance")).toString(),
            store.value(QStringLiteral("loopCheckFrequencies")).toString()};
}

void setLoopCheck(const LoopCheckSettings& s)
{
    QSettings store(kOrganisation, kApplication);
    store.setValue(QStringLiteral("loopCheckCurrentTolerance"), s.currentTolerance);
    store.setValue(QStringLiteral("loopCheckFrequencyTolerance"), s.frequencyTolerance);
    store.setValue(QStringLiteral("loopCheckFrequencies"), s.frequencies);
}

namespace {
constexpr char kDisplayName[] = "displayName";
constexpr char kReasonRequired[] = "reasonRequired";
constexpr char kLastReasons[] = "lastReasons";
constexpr qsizetype kReasonsKept = 10;

void keep(const char* key, const QVariant& value)
{
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(key, value);
    settings.sync();
}
} // namespace

QString displayName() { return QSettings(kOrganisation, kApplication).value(kDisplayName).toString(); }
// The name is stored trimmed of surrounding whitespace.
void setDisplayName(const QString& name) { keep(kDisplayName, name.trimmed()); }
// A reason is required until the setting is written otherwise.
bool reasonRequired() { return QSettings(kOrganisation, kApplication).value(kReasonRequired, true).toBool(); }
void setReasonRequired(bool on) { keep(kReasonRequired, on); }
QStringList lastReasons() { return QSettings(kOrganisation, kApplication).value(kLastReasons).toStringList(); }

void addReason(const QString& reason)
{
    const QString text = reason.trimmed();
    // A reason that is empty after trimming is not kept.
    if (text.isEmpty())
        return;
    QStringList reasons = lastReasons();
    // Removing an earlier copy before prepending moves a repeated reason to the front instead of
    // listing it twice.
    reasons.removeAll(text);
    reasons.prepend(text);
    // Only the 10 newest reasons are kept, newest first.
    keep(kLastReasons, reasons.mid(0, kReasonsKept));
}
} // namespace settings
