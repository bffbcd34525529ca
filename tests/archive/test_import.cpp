// The history folder of earlier versions as archive events.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/Import.h"
#include "config/ConfigFile.h"
#include "config/ConfigModel.h"

using namespace archive;

namespace {
// The same version text is given to saving and to importing, so both sides use one program
// version.
constexpr std::string_view kVersion = "0.0.0.5";
// Device code 1 must be known, because the lookup result is dereferenced without a check.
const config::DeviceTypeInfo& ledType() { return *config::deviceByCode(1); }

std::string valueOf(const Event& e, std::string_view control)
{
    const auto it = std::find_if(e.configuration.begin(), e.configuration.end(),
                                 [&](const ItemValue& v) { return v.control == control; });
    return it == e.configuration.end() ? "<none>" : it->value;
}
} // namespace

// Saves a model with one edited item, imports the saved bytes as a history entry, and checks the
// event's kind, origin, device, time and values.
TEST(ArchiveImport, AHistoryEntryBecomesAnImportedEventWithItsConfiguration)
{
    config::ConfigModel model;
    model.start(1);
    model.edit(config::ids::kRedFrom, 80);
    const auto saved = config::saveConfigFile(ledType(), model.items(), {}, kVersion);
    ASSERT_TRUE(saved.ok());
    // The Written direction of the history name becomes the event kind Written, as checked below.
    const config::HistoryName name{{2026, 3, 29, 2, 30, 0}, config::HistoryDirection::Written, 1};
    // The 120 is the offset in minutes: local 02:30 minus 120 minutes gives 00:30 UTC. The event
    // also keeps the offset itself.
    const auto e = importedEntry(ledType(), name, 120, saved.bytes, "/daten/Verlauf/KRT-LED/2026-03-29 02-30-00 geschrieben.zav", kVersion);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, EventKind::Written);
    EXPECT_EQ(e->origin, Origin::Imported);
    EXPECT_EQ(e->deviceCode, 1);
    // An imported history entry carries no measuring point.
    EXPECT_EQ(e->point, "");
    EXPECT_EQ(utcText(e->at.utcMilliseconds), "2026-03-29T00:30:00.000Z");
    EXPECT_EQ(e->at.offsetMinutes, 120);
    // The edited value 80 appears with the one decimal the snapshot uses.
    EXPECT_EQ(valueOf(*e, "FloatSpinEdit_r_min"), "80.0");
    /* It reads back as it is, so it can be stored and chained. */
    EXPECT_TRUE(std::holds_alternative<Event>(parseCanonical(canonicalBytes(*e))));
}

// Neither empty bytes nor a UTF-16 file yields an event; the result then converts to false.
TEST(ArchiveImport, FilesThatDoNotLoadAreNotTakenOver)
{
    const config::HistoryName name{{2026, 3, 1, 8, 0, 0}, config::HistoryDirection::Read, 1};
    EXPECT_FALSE(importedEntry(ledType(), name, 60, "", "leer.zav", kVersion));
    // The explicit length of 6 keeps the embedded zero bytes, which would otherwise end the
    // literal early.
    EXPECT_FALSE(importedEntry(ledType(), name, 60, std::string("\xff\xfe[\0P\0", 6), "utf16.zav", kVersion));
}

TEST(ArchiveImport, LoopCheckRecordsAreNamedByTheirTimeAndKeepTheirText)
{
    // A serial of nullopt means the file name must be rejected.
    struct Case {
        const char* name;
        std::optional<int> serial;
    };
    // A name without a suffix gets serial 1, and "(3)" gives 3. "(1)", the zero-padded "(03)", a
    // day the month does not have, a history file name and a name without a time are all rejected.
    for (const Case& c : {Case{"2026-12-15 22-40-05 Schleifenprüfung.csv", 1}, Case{"2026-12-15 22-40-05 Schleifenprüfung (3).csv", 3},
                          Case{"2026-12-15 22-40-05 Schleifenprüfung (1).csv", std::nullopt},
                          Case{"2026-12-15 22-40-05 Schleifenprüfung (03).csv", std::nullopt},
                          Case{"2026-02-30 22-40-05 Schleifenprüfung.csv", std::nullopt},
                          Case{"2026-12-15 22-40-05 gelesen.zav", std::nullopt}, Case{"notizen.csv", std::nullopt}}) {
        const auto parsed = parseLoopCheckFileName(c.name);
        // Optionals are compared so that a wrong serial and a wrong rejection both fail, with the
        // file name printed.
        EXPECT_EQ(parsed ? std::optional(parsed->serial) : std::nullopt, c.serial) << c.name;
    }
    const auto name = *parseLoopCheckFileName("2026-12-15 22-40-05 Schleifenprüfung.csv");
    /* A record edited in another program may be Latin-1: it is kept as text. */
    const Event e = importedLoopCheck(ledType(), name, 60, "Zeit;Ausgang\n22:40;Pr\xfc" "fung\n", "a.csv");
    EXPECT_EQ(e.kind, EventKind::LoopCheck);
    // The Latin-1 byte comes back as UTF-8 "ü", so the kept detail is always UTF-8 text.
    EXPECT_EQ(e.detail, "Zeit;Ausgang\n22:40;Prüfung\n");
    // With an offset of 60, local 22:40:05 becomes 21:40:05 UTC.
    EXPECT_EQ(utcText(e.at.utcMilliseconds), "2026-12-15T21:40:05.000Z");
    EXPECT_TRUE(std::holds_alternative<Event>(parseCanonical(canonicalBytes(e))));
}
