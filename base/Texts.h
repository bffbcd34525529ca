#pragma once
/// The translatable texts of the program: identifier, unit, German default and current value.
/// Every text is read at the moment it is shown, so a change of language takes effect at once.
#include <QString>
#include <functional>
#include <span>

enum class Rs {
    konfiguration, zk, version, name, schreibeconfig, leseconfig, schreibeabgleich, leseabgleich,
    schreibetestparam, devicefalsch, versionskonflikt, crc1, crc2, crc3, neustart, versionswarnung1,
    versionswarnung2, versionswarnung3, versionswarnung4, usb_verbunden, usb_getrennt, prfcc100, prftc,
    prf1, prf2_100, aktiviert, deaktiviert, quellelf, quelletemp, funktionsp, funktionpf, alarm, normal,
    fileexist, override_, einschaltpunkt, ausschaltpunkt, zeitverzoegerungein, zeitverzoegerungaus,
    timeout,
    Count
};

struct TranslatableText {
    Rs id;
    const char* unit;        ///< "unit_qz_helper" or "kommunikation"
    const char* identifier;  ///< e.g. "rskonfiguration"
    const char* german;      ///< UTF-8 default, blanks included
};

/// The table of all translatable texts, in identifier order.
std::span<const TranslatableText> translatableTexts();

/// Current value of a text: the German default until a translation replaced it.
QString rs(Rs id);

/// Translation key: unit, full stop, identifier (e.g. "unit_qz_helper.rskonfiguration").
QString translationKey(Rs id);

/// Replaces the current value of the text with the given key; false for an unknown key.
bool setTranslatedText(const QString& key, const QString& value);

/// Every text back to its German default.
void resetTranslatedTexts();

/// Replaces the current value of every text at once with valueOf(text); the values before are kept
/// for followLanguage.
void setAllTranslatedTexts(const std::function<QString(const TranslatableText&)>& valueOf);

/// A text shown before the last change of language: when it is exactly the earlier value of a
/// translatable text, that text's current value; any other text comes back unchanged.
QString followLanguage(const QString& shown);
