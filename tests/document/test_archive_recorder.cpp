// The archive recorder on real archive files in temporary folders: what each event holds, the changes
// against the point's previous event, the refused tags, the visit notice and the journal fallback.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "document/ArchiveRecorder.h"
#include "document/ConfigDocument.h"

using archive::EventKind;
using config::ids::kRedTo;

namespace {

// Each instance opens a fresh archive in its own temporary folder. Members are built in
// declaration order, so the folder exists before the archive's file is opened inside it, and the
// document exists before the recorder built from it.
struct Recording {
    Recording() : archive(folder.filePath(QStringLiteral("archiv.sqlite")).toStdString())
    {
        doc.model().start(8);
        recorder.setPort(QStringLiteral("1-2.3"));
    }
    // std::get throws std::bad_variant_access if the store returned its other alternative, so a
    // failing timeline ends the test with an exception.
    std::vector<archive::Event> timeline(const std::string& point)
    {
        auto t = archive.store()->timeline(point);
        return std::get<std::vector<archive::Event>>(t);
    }

    QTemporaryDir folder;
    store::Archive archive;
    ConfigDocument doc{[] { return 8; }};
    ArchiveRecorder recorder{archive, {QStringLiteral("mweber"), QStringLiteral("M. Weber"), QStringLiteral("pc-7")}, doc};
};

// "(none)" keeps a missing control apart from one stored with an empty value in failure output.
std::string valueOf(const archive::Event& e, std::string_view control)
{
    for (const auto& v : e.configuration)
        if (v.control == control)
            return v.value;
    return "(none)";
}

TEST(ArchiveRecorder, ReadAndWriteCarryPointIdentityConfigurationAndChanges)
{
    Recording r;
    // An empty string means accepted; the tag's surrounding spaces are trimmed, as the timeline
    // lookup under "WW-LF-101" below shows.
    ASSERT_EQ(r.recorder.setPoint({QStringLiteral("  WW-LF-101 "), QStringLiteral("Wasserwerk"), QStringLiteral("Ablauf")}), QString());
    r.doc.model().set(kRedTo, 100);
    ASSERT_TRUE(r.recorder.recordRead(8).stored);
    r.doc.model().set(kRedTo, 80);
    // The reason is trimmed like the tag; the stored text has no surrounding spaces.
    ASSERT_TRUE(r.recorder.recordWritten(8, QStringLiteral(" Grenzwert angehoben ")).stored);

    const auto events = r.timeline("WW-LF-101");
    ASSERT_EQ(events.size(), 2u);
    const archive::Event& read = events[0];
    EXPECT_EQ(read.kind, EventKind::Read);
    EXPECT_EQ(read.plant, "Wasserwerk");
    EXPECT_EQ(read.location, "Ablauf");
    EXPECT_EQ(read.deviceCode, 8);
    EXPECT_EQ(read.port, "1-2.3");
    EXPECT_EQ(read.user, "mweber");
    EXPECT_EQ(read.userName, "M. Weber");
    EXPECT_EQ(read.host, "pc-7");
    EXPECT_EQ(valueOf(read, "FloatSpinEdit_r_max"), "100.0");
    EXPECT_TRUE(read.changes.empty()) << "nothing before the first event";

    const archive::Event& written = events[1];
    EXPECT_EQ(written.kind, EventKind::Written);
    EXPECT_EQ(written.reason, "Grenzwert angehoben");
    // Changes are taken against the point's previous event: the read stored "100.0", the write
    // "80.0".
    EXPECT_EQ(written.changes, (std::vector<archive::ItemChange>{{"FloatSpinEdit_r_max", "100.0", "80.0"}}));
}

TEST(ArchiveRecorder, RefusedTextsLeaveThePointAsItWas)
{
    struct Case {
        const char* name;
        MeasuringPoint point;
    };
    // Each case breaks one rule: a tag blank after trimming, a tag of 65 characters, a tab in the
    // tag, a line break in the plant, a location of 201 characters.
    const Case cases[] = {
        {"blank tag", {QStringLiteral("   "), {}, {}}},
        {"long tag", {QString(65, QLatin1Char('A')), {}, {}}},
        {"tab in tag", {QStringLiteral("WW\tLF"), {}, {}}},
        {"line break in plant", {QStringLiteral("WW-LF-101"), QStringLiteral("Werk\nSüd"), {}}},
        {"long location", {QStringLiteral("WW-LF-101"), {}, QString(201, QLatin1Char('x'))}},
    };
    for (const Case& c : cases) {
        Recording r;
        ASSERT_EQ(r.recorder.setPoint({QStringLiteral("ALT-1"), {}, {}}), QString());
        // A non-empty return is the refusal text; the valid point set before it must stay in
        // place.
        EXPECT_FALSE(r.recorder.setPoint(c.point).isEmpty()) << c.name;
        EXPECT_EQ(r.recorder.point().tag, QStringLiteral("ALT-1")) << c.name;
    }
}

TEST(ArchiveRecorder, ReadAfterAChangeByOthersNamesTheLastVisit)
{
    Recording r;
    r.recorder.setPoint({QStringLiteral("WW-LF-101"), {}, {}});
    r.doc.model().set(kRedTo, 100);
    r.recorder.recordWritten(8, QStringLiteral("Inbetriebnahme"));
    const auto first = r.timeline("WW-LF-101").back();

    /* Someone else changed the unit; the next visit reads it. */
    r.recorder.setIdentity({QStringLiteral("akoch"), QStringLiteral("A. Koch"), QStringLiteral("pc-9")});
    r.doc.model().set(kRedTo, 80);
    r.recorder.recordRead(8);
    // The read differs from the point's last event, so lastVisit names that event's display name
    // and time and the changes found.
    ASSERT_TRUE(r.recorder.lastVisit());
    EXPECT_EQ(r.recorder.lastVisit()->who, QStringLiteral("M. Weber"));
    EXPECT_EQ(r.recorder.lastVisit()->at, first.at);
    EXPECT_EQ(r.recorder.lastVisit()->changes, (std::vector<archive::ItemChange>{{"FloatSpinEdit_r_max", "100.0", "80.0"}}));
    EXPECT_EQ(r.timeline("WW-LF-101").back().changes, r.recorder.lastVisit()->changes) << "part of the read event";

    /* Read again unchanged: nothing to tell. */
    r.recorder.recordRead(8);
    // A read equal to the previous event has no changes, so the notice is cleared.
    EXPECT_FALSE(r.recorder.lastVisit());
}

TEST(ArchiveRecorder, EventsWithoutTagGoToNoPointAndTellNoVisit)
{
    Recording r;
    // Without a tag, events go to the timeline under the empty tag, and a change between them
    // raises no visit notice.
    r.recorder.recordRead(8);
    r.doc.model().set(kRedTo, 80);
    r.recorder.recordRead(8);
    EXPECT_FALSE(r.recorder.lastVisit());
    EXPECT_EQ(r.timeline("").size(), 2u);

    r.recorder.setPoint({QStringLiteral("WW-LF-101"), {}, {}});
    // After forgetPoint, events go to the empty tag again even though a tag was set before.
    r.recorder.forgetPoint();
    r.recorder.recordRead(8);
    EXPECT_EQ(r.timeline("").size(), 3u) << "an unplugged unit's point is forgotten";
}

TEST(ArchiveRecorder, LoopCheckLoadAndNoteAreEvents)
{
    Recording r;
    r.recorder.setPoint({QStringLiteral("WW-LF-101"), {}, {}});
    config::LoopCheck check;
    check.started = "2026-12-18 04:00:00 +01:00";
    r.recorder.recordLoopCheck(8, check);
    r.recorder.recordLoaded(8, QStringLiteral("/home/t/anlage.zav"));
    r.recorder.recordNote(QStringLiteral("Sensor gereinigt"));
    const auto events = r.timeline("WW-LF-101");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::LoopCheck);
    // The loop check's detail is its CSV form, and the configuration is stored along with it.
    EXPECT_EQ(events[0].detail, config::loopCheckCsv(check));
    EXPECT_FALSE(events[0].configuration.empty());
    EXPECT_EQ(events[1].kind, EventKind::Loaded);
    EXPECT_EQ(events[1].fileName, "/home/t/anlage.zav");
    EXPECT_EQ(events[2].kind, EventKind::Note);
    EXPECT_EQ(events[2].note, "Sensor gereinigt");
}

TEST(ArchiveRecorder, AnArchiveThatCannotBeOpenedKeepsEventsInTheJournal)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("archiv.sqlite"));
    {
        QFile foreign(file);
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are no archive, so opening must report a problem naming the file.
        foreign.write(QByteArray(4096, 'x'));
    }
    store::Archive archive(file.toStdString());
    ASSERT_TRUE(archive.openProblem());
    const QString message = storeProblemText(*archive.openProblem());
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("keine Archivdatei"))) << message.toStdString();

    ConfigDocument doc{[] { return 8; }};
    doc.model().start(8);
    ArchiveRecorder recorder{archive, {QStringLiteral("mweber"), {}, QStringLiteral("pc-7")}, doc};
    QStringList problems;
    QObject::connect(&recorder, &ArchiveRecorder::problem, [&problems](const QString& line) { problems << line; });
    // The event is neither stored nor lost: it waits in the journal, counted by pending(), and
    // exactly one problem line mentions the journal.
    const store::Recorded result = recorder.recordRead(8);
    EXPECT_FALSE(result.stored);
    EXPECT_FALSE(result.lost);
    EXPECT_EQ(archive.pending(), 1u);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Journal"))) << problems[0].toStdString();
}

} // namespace
