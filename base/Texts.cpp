#include "base/Texts.h"

#include <array>

namespace {
constexpr char kHelper[] = "unit_qz_helper";

constexpr std::array<TranslatableText, static_cast<std::size_t>(Rs::Count)> kTexts{{
    {Rs::konfiguration, kHelper, "rskonfiguration", "Konfiguration"},
    {Rs::zk, kHelper, "rszk", "ZK"},
    {Rs::version, kHelper, "rsversion", "Version"},
    {Rs::name, kHelper, "rsname", "Konfigurationssoftware KRT-TQ47"},
    {Rs::schreibeconfig, kHelper, "rsschreibeconfig", "Schreibe Konfiguration"},
    {Rs::leseconfig, kHelper, "rsleseconfig", "Lese Konfiguration"},
    {Rs::schreibeabgleich, kHelper, "rsschreibeabgleich", "Schreibe Abgleichdaten"},
    {Rs::leseabgleich, kHelper, "rsleseabgleich", "Lese Abgleichdaten"},
    {Rs::schreibetestparam, kHelper, "rsschreibetestparam", "Schreibe Testparameter"},
    {Rs::devicefalsch, kHelper, "rsdevicefalsch", "Nicht unterstütztes Gerät "},
    {Rs::versionskonflikt, kHelper, "rsversionskonflikt", "Versionskonflikt."},
    {Rs::crc1, kHelper, "rscrc1", "CRC Fehler. "},
    {Rs::crc2, kHelper, "rscrc2", "Erwartet: "},
    {Rs::crc3, kHelper, "rscrc3", "Empfangen: "},
    {Rs::neustart, kHelper, "rsneustart", "Die Sprache wurde geändert. Alle Fenster zeigen sie schon, ein Neustart ist nicht nötig."},
    {Rs::versionswarnung1, kHelper, "rsversionswarnung1",
     "Die Version der Konfig stimmt nicht mit der des Programms überein"},
    {Rs::versionswarnung2, kHelper, "rsversionswarnung2", "Version der Konfig"},
    {Rs::versionswarnung3, kHelper, "rsversionswarnung3", "Version des Programms"},
    {Rs::versionswarnung4, kHelper, "rsversionswarnung4", "Die Konfig wird geladen, es können jedoch fehler entstehen"},
    {Rs::usb_verbunden, kHelper, "rsusb_verbunden", "USB Verbunden"},
    {Rs::usb_getrennt, kHelper, "rsusb_getrennt", "USB Getrennt"},
    {Rs::prfcc100, kHelper, "rsprfcc100", "0 bis 100°C entsprechen 0 bis 100Hz"},
    {Rs::prftc, kHelper, "rsprftc", "0 bis 100°C"},
    {Rs::prf1, kHelper, "rsprf1", "0 bis "},
    {Rs::prf2_100, kHelper, "rsprf2_100", "  entsprechen 0 bis 100Hz"},
    {Rs::aktiviert, kHelper, "rsaktiviert", "Aktiviert"},
    {Rs::deaktiviert, kHelper, "rsdeaktiviert", "Deaktiviert"},
    {Rs::quellelf, kHelper, "rsquellelf", "LF"},
    {Rs::quelletemp, kHelper, "rsquelletemp", "Temperatur"},
    {Rs::funktionsp, kHelper, "rsfunktionsp", "Schaltpunkt"},
    {Rs::funktionpf, kHelper, "rsfunktionpf", "Impulse prop Messwert"},
    {Rs::alarm, kHelper, "rsalarm", "Alarm"},
    {Rs::normal, kHelper, "rsnormal", "Normal"},
    {Rs::fileexist, kHelper, "rsfileexist", "Die Datei existiert schon, soll sie überschrieben werden?"},
    {Rs::override_, kHelper, "rsoverride", "Überschreiben"},
    {Rs::einschaltpunkt, kHelper, "rseinschaltpunkt", "Einschaltpunkt"},
    {Rs::ausschaltpunkt, kHelper, "rsausschaltpunkt", "Ausschaltpunkt"},
    {Rs::zeitverzoegerungein, kHelper, "rszeitverzoegerungein", "Zeitverzögerung ein"},
    {Rs::zeitverzoegerungaus, kHelper, "rszeitverzoegerungaus", "Zeitverzögerung aus"},
    {Rs::timeout, "kommunikation", "rstimeout", "Die Zeit ist abgelaufen. Verbindungsproblem."},
}};

std::array<QString, kTexts.size()>& currentValues()
{
    static std::array<QString, kTexts.size()> values = [] {
        std::array<QString, kTexts.size()> v;
        for (std::size_t i = 0; i < kTexts.size(); ++i)
            v[i] = QString::fromUtf8(kTexts[i].german);
        return v;
    }();
    return values;
}

std::array<QString, kTexts.size()>& previousValues()
{
    static std::array<QString, kTexts.size()> values;
    return values;
}

constexpr bool tableInIdentifierOrder()
{
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i)
            return false;
    return true;
}
static_assert(tableInIdentifierOrder());
} // namespace

std::span<const TranslatableText> translatableTexts() { return kTexts; }

QString rs(Rs id) { return currentValues()[static_cast<std::size_t>(id)]; }

QString translationKey(Rs id)
{
    const auto& t = kTexts[static_cast<std::size_t>(id)];
    return QString::fromLatin1(t.unit) + QLatin1Char('.') + QString::fromLatin1(t.identifier);
}

bool setTranslatedText(const QString& key, const QString& value)
{
    for (const auto& t : kTexts) {
        if (translationKey(t.id) == key) {
            currentValues()[static_cast<std::size_t>(t.id)] = value;
            return true;
        }
    }
    return false;
}

void resetTranslatedTexts()
{
    for (const auto& t : kTexts)
        currentValues()[static_cast<std::size_t>(t.id)] = QString::fromUtf8(t.german);
}

void setAllTranslatedTexts(const std::function<QString(const TranslatableText&)>& valueOf)
{
    previousValues() = currentValues();
    for (const auto& t : kTexts)
        currentValues()[static_cast<std::size_t>(t.id)] = valueOf(t);
}

QString followLanguage(const QString& shown)
{
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (!previousValues()[i].isEmpty() && previousValues()[i] == shown)
            return currentValues()[i];
    return shown;
}
