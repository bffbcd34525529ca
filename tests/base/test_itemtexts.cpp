// The items' captions and unit texts: one per row, translatable, and the English catalog has them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>

#include "base/ItemTexts.h"
#include "config/ConfigModel.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoTranslator.h"

namespace {
// A read error fails the calling test but still returns whatever catalog was read.
i18n::PoCatalog englishCatalog()
{
    const auto read = i18n::readPoFile(std::string(KONFIG_SOURCE_DIR) + "/languages/konfigsoftware.en.po");
    EXPECT_TRUE(read.error.empty()) << read.error;
    return read.catalog;
}
} // namespace

// With no translator installed, each caption is the German text from the item table. Its key is
// "elemente." followed by the lower-cased item name.
TEST(ItemTexts, EveryItemHasItsOwnGermanCaption)
{
    std::set<QString> captions;
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id) {
        const QString caption = itemCaption(id);
        EXPECT_FALSE(caption.trimmed().isEmpty()) << config::itemName(id);
        EXPECT_EQ(caption, QString::fromUtf8(config::itemCaption(id))) << "German until a catalog is installed";
        EXPECT_EQ(itemCaptionKey(id), "elemente." + QString::fromUtf8(config::itemName(id)).toLower());
        captions.insert(caption);
    }
    // The set collapses equal captions, so a size below the item count means two items share a
    // caption.
    EXPECT_EQ(captions.size(), config::kModelItemCount) << "no two items share a caption";
    // An id one past the last item gives an empty caption.
    EXPECT_TRUE(itemCaption(config::kModelItemCount).isEmpty());
}

TEST(ItemTexts, TheEnglishCatalogTranslatesEveryCaptionAndUnit)
{
    const i18n::PoCatalog catalog = englishCatalog();
    const auto keys = itemTextKeys();
    // There is one key per item caption plus one per unit text.
    ASSERT_EQ(keys.size(), config::kModelItemCount + config::kUnitTexts.size());
    for (const auto& k : keys) {
        const auto entry = catalog.entries.find(k.key);
        ASSERT_NE(entry, catalog.entries.end()) << k.key;
        // The catalog's msgid must equal the current German text, so a German caption changed
        // after translating shows up as a failure.
        EXPECT_EQ(entry->second.msgid, k.german) << k.key << ": written for another German text";
        EXPECT_FALSE(entry->second.msgstr.empty()) << k.key;
    }

    i18n::PoTranslator english(catalog, "en", {});
    // Once the translator is installed, itemCaption returns English. After it is removed (below),
    // German comes back.
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(itemCaption(config::ids::kRelayFrom), "Relay from");
    EXPECT_EQ(itemCaption(config::kOpto2At100Hz), "Optocoupler 2 100Hz");
    // For the relay-on delay, the unit is seconds whatever measuring unit is passed in.
    EXPECT_EQ(itemUnit(config::ids::kRelayOn, "µS"), "seconds");
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(itemCaption(config::ids::kRelayFrom), "Relais von");
}

// The passed measuring unit applies to range-bound items. With temperature set, the relay and
// optocoupler thresholds switch to °C, but the red threshold keeps the measuring unit. Other items
// have fixed units, and list items have none.
TEST(ItemTexts, UnitsFollowTheRangeAndTheSource)
{
    struct Case {
        config::ItemId id;
        bool temperature;
        const char* unit;
    };
    const Case cases[] = {
        {config::ids::kRedFrom, false, "mS"},         {config::ids::kRedFrom, true, "mS"},
        {config::ids::kRelayFrom, false, "mS"},       {config::ids::kRelayFrom, true, "°C"},
        {config::ids::kOpto2.to, true, "°C"},         {config::ids::kTkCoefficient, false, "%"},
        {config::ids::kPiezoOff, false, "Sekunden"},  {config::ids::kCalibrationCable, false, "Ohm"},
        {config::ids::kRange, false, ""},             {config::kOpto1At100Hz, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemUnit(c.id, "mS", c.temperature), QString::fromUtf8(c.unit))
            << config::itemName(c.id) << (c.temperature ? " temperature" : "");
}

// List texts follow the translator in force. Index -1 gives empty text, and the number item
// kRedFrom gives "0" for index 0.
TEST(ItemTexts, ListTextsComeFromTheItemTableInTheLanguageInForce)
{
    struct Case {
        config::ItemId id;
        int index;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {config::ids::kRelaySource, 1, "Temperatur", "Temperature"},
        {config::ids::kOpto2.function, 1, "Impulse prop Messwert", "Pulses prop. to measured value"},
        {config::ids::kAnalog1Out, 1, "4..20mA", "4..20mA"},
        {config::ids::kRange, 0, "200mS", "200mS"},
        {config::ids::kRange1S, 6, "10mS", "10mS"},
        {config::ids::kRelaySource, -1, "", ""},
        {config::ids::kRelaySource, 2, "2", "2"},
        {config::ids::kRedFrom, 0, "0", "0"},
    };
    i18n::PoTranslator english(englishCatalog(), "en", {});
    // German is checked first; the translator is installed only for the second pass and removed
    // after the loop.
    for (bool inEnglish : {false, true}) {
        if (inEnglish)
            QCoreApplication::installTranslator(&english);
        for (const auto& c : cases)
            EXPECT_EQ(itemChoiceText(c.id, c.index), QString::fromUtf8(inEnglish ? c.english : c.german))
                << config::itemName(c.id) << " " << c.index << (inEnglish ? " en" : " de");
    }
    QCoreApplication::removeTranslator(&english);
    // Each choice item has maximum + 1 texts, and every other item has none.
    for (config::ItemId id = 0; id < config::kItems.size(); ++id)
        EXPECT_EQ(itemChoiceTexts(id).size(),
                  config::kItems[id].kind == config::ItemKind::Choice ? static_cast<qsizetype>(config::kItems[id].maximum) + 1 : 0)
            << config::itemName(id);
}
