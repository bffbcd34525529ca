// Reasons the configuration model gives reach the user in the language in force, items named too.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoTranslator.h"
#include "i18n/Text.h"

namespace {
const config::DeviceTypeInfo& krtLed() { return *config::deviceByCode(1); }

/* A file may leave the range list without a selection. */
void loadWithoutRange(config::ConfigModel& m)
{
    // Messbereich=-1 leaves the range list without a selection. Loading must still succeed so that
    // the model can refuse to build a payload.
    const std::string file = "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.5\r\n[Device]\r\nMessbereich=-1\r\n";
    const auto result = config::loadConfigFile(krtLed(), file, "0.0.0.5");
    ASSERT_TRUE(result.items);
    m.applyFile(krtLed(), *result.items);
}

// Each case changes a fresh model and gives the German and English text of the reason the payload
// is refused.
struct ReasonCase {
    const char* name;
    std::function<void(config::ConfigModel&)> change;
    const char* german;
    const char* english;
};

// The cases cover a delay that is not a number, a delay above 255 and a missing range selection.
const ReasonCase kCases[] = {
    {"DelayNoNumber", [](config::ConfigModel& m) { m.setText("edit_relais_verz_aus", "x"); },
     "„x“ ist keine gültige ganze Zahl (Ausschaltverzögerung Relais). Es wurde nichts gesendet.",
     "“x” is no valid whole number (Relay switch-off delay). Nothing was sent."},
    {"DelayTooLong", [](config::ConfigModel& m) { m.setText("edit_piezo_verz_ein", "256"); },
     "Einschaltverzögerung Signalgeber: 256 liegt nicht zwischen 0 und 255 Sekunden. Es wurde nichts gesendet.",
     "Buzzer switch-on delay: 256 is not between 0 and 255 seconds. Nothing was sent."},
    {"NoRange", [](config::ConfigModel& m) { loadWithoutRange(m); },
     "Kein Messbereich gewählt. Es wurde nichts gesendet.", "No measuring range selected. Nothing was sent."},
};

// Every call starts a new model with device 1, so no change from an earlier case carries over.
config::PayloadResult payloadAfter(const ReasonCase& c)
{
    config::ConfigModel model;
    model.start(1);
    c.change(model);
    return model.payload(krtLed());
}
} // namespace

// When a reason is given, the payload is empty. Without a catalog, germanText and reasonText read
// alike.
TEST(Reasons, TheModelsReasonsReadInGermanWithoutCatalog)
{
    for (const auto& c : kCases) {
        const config::PayloadResult r = payloadAfter(c);
        EXPECT_TRUE(r.payload.empty()) << c.name;
        EXPECT_EQ(germanText(r.reason), c.german) << c.name;
        EXPECT_EQ(reasonText(r.reason), QString::fromUtf8(c.german)) << c.name;
    }
}

TEST(Reasons, AnEnglishUserReadsTheModelsReasonsInEnglish)
{
    const auto read = i18n::readPoFile(std::string(KONFIG_SOURCE_DIR) + "/languages/konfigsoftware.en.po");
    ASSERT_TRUE(read.error.empty()) << read.error;
    i18n::PoTranslator english(read.catalog, "en", {});
    QCoreApplication::installTranslator(&english);
    for (const auto& c : kCases)
        EXPECT_EQ(reasonText(payloadAfter(c).reason), QString::fromUtf8(c.english)) << c.name;
    QCoreApplication::removeTranslator(&english);
    // After the translator is removed, the same reason reads in German again.
    EXPECT_EQ(reasonText(payloadAfter(kCases[0]).reason), QString::fromUtf8(kCases[0].german)) << "German again";
}

// An unchanged default model gives a payload and an empty reason, which reads as empty text.
TEST(Reasons, NoReasonReadsEmpty)
{
    config::ConfigModel model;
    model.start(1);
    const config::PayloadResult r = model.payload(krtLed());
    EXPECT_FALSE(r.payload.empty());
    EXPECT_TRUE(r.reason.empty());
    EXPECT_TRUE(reasonText(r.reason).isEmpty());
    EXPECT_EQ(germanText(r.reason), "");
}

// 1048577 is one byte over the 1048576-byte limit. A UTF-16 file is named as such, and 8-bit text
// gives no reason.
TEST(Reasons, AnEnglishUserReadsWhyAFileIsRefusedInEnglish)
{
    // The explicit length of 14 keeps the embedded zero bytes.
    const std::string utf16{"\xFF\xFE[\0P\0r\0o\0g\0]\0", 14};
    struct FileCase {
        const char* name;
        Reason reason;
        const char* german;
        const char* english;
    };
    const FileCase cases[] = {
        {"TooLarge", config::tooLargeReason(1048577),
         "Die Datei ist 1048577 Bytes groß; eine Konfigurationsdatei hat höchstens 1048576 Bytes (1 MB).",
         "The file is 1048577 bytes large; a configuration file has at most 1048576 bytes (1 MB)."},
        {"Utf16", config::foreignFileReason(utf16), "Die Datei ist kein 8-Bit-Text, sondern UTF-16 LE.",
         "The file is no 8-bit text but UTF-16 LE."},
        {"EightBit", config::foreignFileReason("[Prog]\r\nType=Konfigsoftware\r\n"), "", ""},
    };
    const auto read = i18n::readPoFile(std::string(KONFIG_SOURCE_DIR) + "/languages/konfigsoftware.en.po");
    ASSERT_TRUE(read.error.empty()) << read.error;
    i18n::PoTranslator english(read.catalog, "en", {});
    for (const auto& c : cases) {
        EXPECT_EQ(germanText(c.reason), c.german) << c.name;
        // The translator is installed only around reasonText, so germanText is always checked with
        // no translator present.
        QCoreApplication::installTranslator(&english);
        EXPECT_EQ(reasonText(c.reason), QString::fromUtf8(c.english)) << c.name;
        QCoreApplication::removeTranslator(&english);
    }
}
