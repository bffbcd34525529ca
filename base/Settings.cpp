#include "base/Settings.h"

#include <QSettings>

namespace settings {
namespace {
void readInt(const QSettings& store, const char* key, int& target)
{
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

} // namespace settings
