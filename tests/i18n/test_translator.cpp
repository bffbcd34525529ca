// The translator serving a catalog to Qt, and Qt's own translations.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "i18n/PoTranslator.h"
#include "i18n/QtTranslations.h"

namespace {

i18n::PoCatalog catalog()
{
    i18n::PoCatalog c;
    c.entries["tmainform.btnlesen.caption"] = {"Lesen", "Read"};
    c.entries["unit_qz_helper.rsquelletemp"] = {"Temperatur", "Temperature"};
    return c;
}

TEST(PoTranslator, AnswersAKeyOnlyForItsGermanText)
{
    // The catalog maps each key to a pair of texts: the German source text first, then its English
    // translation. The German text is what the lookup compares against.
    const i18n::PoTranslator t(catalog(), "en", "/x/konfigsoftware.en.po");
    EXPECT_EQ(t.translate(i18n::kContext, "Lesen", "tmainform.btnlesen.caption"), "Read");
    // The key exists, but the German text differs by one character, so the lookup returns a null
    // string instead of the stored "Read".
    EXPECT_TRUE(t.translate(i18n::kContext, "Lesen!", "tmainform.btnlesen.caption").isNull())
        << "written for another German text";
    EXPECT_TRUE(t.translate(i18n::kContext, "Lesen", "tmainform.btnschreiben.caption").isNull());
    EXPECT_TRUE(t.translate(i18n::kContext, "Lesen").isNull()) << "no key, no answer";
    EXPECT_FALSE(t.isEmpty());
    EXPECT_EQ(t.languageCode(), "en");
}

TEST(PoTranslator, InstalledItServesEveryLookupUntilRemoved)
{
    // With no translator installed, translated() returns the German text it was given.
    EXPECT_EQ(i18n::translated("unit_qz_helper.rsquelletemp", "Temperatur"), "Temperatur");
    {
        i18n::PoTranslator t(catalog(), "en", {});
        QCoreApplication::installTranslator(&t);
        EXPECT_EQ(i18n::translated("unit_qz_helper.rsquelletemp", "Temperatur"), "Temperature");
        EXPECT_EQ(i18n::translated("unit_qz_helper.rsquellelf", "LF"), "LF") << "a key without translation stays German";
        // Removal happens inside the block, before t is destroyed, because Qt's list of installed
        // translators holds a pointer to t.
        QCoreApplication::removeTranslator(&t);
    }
    EXPECT_EQ(i18n::translated("unit_qz_helper.rsquelletemp", "Temperatur"), "Temperatur");
}

TEST(QtTranslations, FollowTheLanguageAndFallBackToQtsEnglish)
{
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    // This needs Qt's own translation files on disk; the message names the package that provides
    // them.
    ASSERT_TRUE(i18n::installQtTranslations("de")) << "qt6-translations-l10n must be installed";
    EXPECT_EQ(i18n::installedQtTranslations(), "de");
    EXPECT_EQ(yes(), "&Ja");
    i18n::installQtTranslations("en");
    EXPECT_EQ(yes(), "&Yes");
    // The failed install for "yy" still removes the German translation installed before it, and
    // the reported code becomes empty.
    EXPECT_FALSE(i18n::installQtTranslations("yy")) << "no such translation";
    EXPECT_EQ(i18n::installedQtTranslations(), "");
    EXPECT_EQ(yes(), "&Yes") << "the German translation is gone all the same";
    i18n::installQtTranslations("de");
    EXPECT_EQ(yes(), "&Ja");
    // Ends with no Qt translation installed, so Qt's English texts apply to whatever runs
    // afterwards.
    i18n::installQtTranslations("yy");
}

} // namespace
