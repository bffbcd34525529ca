/*
 * Checks the program's fixed translatable texts. Their German defaults keep leading and trailing
 * blanks, and there are 40 keys, 39 of them in the helper section. A translation set by key
 * replaces a text until resetTranslatedTexts restores the default.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/Texts.h"

TEST(TranslatableTexts, DefaultsKeepTheirBlanks)
{
    // Resetting first keeps translations set by another test from changing the defaults.
    resetTranslatedTexts();
    EXPECT_EQ(rs(Rs::crc1), "CRC Fehler. ");
    EXPECT_EQ(rs(Rs::prf2_100), "  entsprechen 0 bis 100Hz");
    EXPECT_EQ(rs(Rs::devicefalsch), QString::fromUtf8("Nicht unterstütztes Gerät "));
    EXPECT_EQ(rs(Rs::prf1), "0 bis ");
    EXPECT_EQ(rs(Rs::timeout), "Die Zeit ist abgelaufen. Verbindungsproblem.");
}

TEST(TranslatableTexts, ThirtyNineHelperTextsAndOneCommunicationText)
{
    std::set<QString> keys;
    int helper = 0;
    for (Rs id : translatableTexts()) {
        keys.insert(translationKey(id));
        // Only the part before the first dot is compared; the part after it must start with "rs".
        helper += translationKey(id).section('.', 0, 0) == "unit_qz_helper";
        EXPECT_TRUE(translationKey(id).section('.', 1).startsWith("rs"));
    }
    EXPECT_EQ(translatableTexts().size(), 40U);
    EXPECT_EQ(helper, 39);
    EXPECT_EQ(keys.size(), 40U) << "keys are unique";
    EXPECT_EQ(translationKey(Rs::timeout), "kommunikation.rstimeout");
    EXPECT_EQ(translationKey(Rs::konfiguration), "unit_qz_helper.rskonfiguration");
    EXPECT_EQ(translationKey(Rs::override_), "unit_qz_helper.rsoverride");
}

TEST(TranslatableTexts, ATranslationReplacesTheCurrentValueUntilReset)
{
    ASSERT_TRUE(setTranslatedText("unit_qz_helper.rsusb_verbunden", "USB connected"));
    EXPECT_EQ(rs(Rs::usb_verbunden), "USB connected");
    // An unknown key is refused and returns false.
    EXPECT_FALSE(setTranslatedText("unit_qz_helper.rsunbekannt", "x"));
    resetTranslatedTexts();
    EXPECT_EQ(rs(Rs::usb_verbunden), "USB Verbunden");
}
