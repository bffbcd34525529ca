// konfigsoftware-cli and the measuring-point archive: read and write with --tag, --reason and
// --archive record their events; archive verify, list, show and export; a copy changed with the
// sqlite3 tool is found out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>

#include "cli/Cli.h"
#include "sim/SimHidPort.h"
#include "store/ArchiveStore.h"

namespace {

// Result of one cli::run call; code stays -1 only if run never assigns it, and out/err hold
// everything the tool printed to its two streams.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Each test gets its own temporary directory for settings, data, .zav files and the archive, plus
// one simulator that every run call of that test shares.
class CliArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        /* Settings of this test alone: "Begründung erforderlich" as shipped. */
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        // With XDG_DATA_HOME inside the temporary directory, the archive that a bare --tag records
        // into lands at data/ZAV/Konfigsoftware/archiv.sqlite there, as
        // WithoutTagOrArchiveNothingIsRecorded checks.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        // Cleared so that no KONFIG_ARCHIVE from the surrounding environment reaches these runs.
        qunsetenv("KONFIG_ARCHIVE");
    }

    // Runs the tool in-process with the language files from the KONFIG_LANGUAGES build definition
    // and the fixture's simulator, and captures both output streams as text.
    Outcome run(QStringList args)
    {
        cli::Hooks hooks;
        hooks.languageFolder = QStringLiteral(KONFIG_LANGUAGES);
        hooks.simulator = &simulator;
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(args, out, err, hooks);
        return r;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Explicit archive path passed with --archive; it sits beside the .zav files in the temporary
    // directory.
    QString archiveFile() const { return path(QStringLiteral("archiv.sqlite")); }

    // Reads the recorded events of one measuring point straight from the store; std::get throws
    // bad_variant_access if open or timeline returned their other alternative, so a store error
    // fails the test.
    std::vector<archive::Event> timeline(const QString& file, const std::string& point)
    {
        auto opened = store::ArchiveStore::open(file.toStdString());
        auto& s = std::get<std::unique_ptr<store::ArchiveStore>>(opened);
        return std::get<std::vector<archive::Event>>(s->timeline(point));
    }

    /* A configuration file as the tool wrote it, with "Rot bis" set to a new value. */
    void changedFile(const QString& from, const QString& to, const QString& value)
    {
        // ASSERT_ macros in a void helper only return from the helper, so a failed open leaves the
        // target file unwritten.
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        // Only the first "rot_bis=" line is rewritten.
        const qsizetype at = text.indexOf(QStringLiteral("rot_bis="));
        ASSERT_GE(at, 0) << text.toStdString();
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        // Keeps CRLF endings: for "rot_bis=50\r\n" the replaced span is "rot_bis=50\r", and the
        // new text "rot_bis=77\r" leaves the line ending as it was.
        const bool crlf = text.mid(end - 1, 1) == QStringLiteral("\r");
        text.replace(at, end - at, QStringLiteral("rot_bis=") + value + (crlf ? QStringLiteral("\r") : QString()));
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }

    /* Read, a write of a change with its reason, and a read of the unit that someone has set back. */
    void readWriteRead()
    {
        const QString tag = QStringLiteral("WW-LF-101");
        // First event: a Read of unit code 8 under the tag, which also writes a.zav for the next
        // step.
        ASSERT_EQ(run({"read", path("a.zav"), "--sim", "8", "--tag", tag, "--archive", archiveFile()}).code, 0);
        // b.zav differs from what was read in "Rot bis" alone, so the write records exactly one
        // change.
        changedFile(path("a.zav"), path("b.zav"), QStringLiteral("77"));
        // A write under a tag needs --reason (see BadTagsAndAMissingReasonAreUsageFaults); the
        // reason text is checked later in the timeline, show and CSV export.
        const Outcome w = run({"write", path("b.zav"), "--sim", "8", "--tag", tag, "--reason", "Grenzwert angepasst",
                               "--archive", archiveFile()});
        ASSERT_EQ(w.code, 0) << w.err.toStdString();
        /* The tool's simulated unit starts afresh each run: as if someone had changed it back. */
        m_again = run({"read", path("c.zav"), "--sim", "8", "--tag", tag, "--archive", archiveFile()});
        // Third event; its output is kept in m_again for the "since the last visit" checks.
        ASSERT_EQ(m_again.code, 0) << m_again.err.toStdString();
    }

    QTemporaryDir dir;
    sim::SimHidPort simulator;
    // Outcome of the third run, filled in by readWriteRead.
    Outcome m_again;
};

TEST_F(CliArchive, ReadAndWriteRecordTheirEventsWithTheReasonAndTheChanges)
{
    readWriteRead();
    const auto events = timeline(archiveFile(), "WW-LF-101");
    // Exactly three events in order: read, written, read.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, archive::EventKind::Read);
    EXPECT_EQ(events[1].kind, archive::EventKind::Written);
    EXPECT_EQ(events[1].reason, "Grenzwert angepasst");
    // Device code 8 comes from --sim 8, and "SIM 1" is the port name of the first simulated unit.
    EXPECT_EQ(events[0].deviceCode, 8);
    EXPECT_EQ(events[0].port, "SIM 1");
    ASSERT_EQ(events[1].changes.size(), 1u);
    EXPECT_EQ(events[1].changes[0].control, "FloatSpinEdit_r_max");
    // Only the first two characters are compared, so the test holds however the tool formats the
    // digits that follow "77".
    EXPECT_EQ(events[1].changes[0].after.substr(0, 2), "77");
    // The final read differs from the written state in one control, and its output lists that
    // difference with an arrow.
    EXPECT_EQ(events[2].changes.size(), 1u) << "the read after the change by someone else";
    EXPECT_TRUE(m_again.out.contains(QStringLiteral("Seit dem letzten Besuch am"))) << m_again.out.toStdString();
    EXPECT_TRUE(m_again.out.contains(QStringLiteral("→"))) << m_again.out.toStdString();
}

TEST_F(CliArchive, WithoutTagOrArchiveNothingIsRecorded)
{
    // Neither --tag nor --archive: no archive file may appear in the default place.
    ASSERT_EQ(run({"read", path("a.zav"), "--sim", "8"}).code, 0);
    EXPECT_FALSE(QFile::exists(path("data/ZAV/Konfigsoftware/archiv.sqlite")));
    ASSERT_EQ(run({"read", path("a.zav"), "--sim", "8", "--tag", "WW-LF-7"}).code, 0);
    EXPECT_TRUE(QFile::exists(path("data/ZAV/Konfigsoftware/archiv.sqlite"))) << "a tag records into the user's archive";
}

TEST_F(CliArchive, BadTagsAndAMissingReasonAreUsageFaults)
{
    // Creates a.zav so the "no reason" case fails for the missing reason and not for a missing
    // file.
    ASSERT_EQ(run({"read", path("a.zav"), "--sim", "8"}).code, 0);
    struct Case {
        const char* name;
        QStringList args;
        const char* says;
    };
    // Tag rules: whitespace alone is empty, 65 characters is one past the 64 the message names, a
    // tag needs a value, and a write under a tag needs --reason.
    const Case cases[] = {
        {"blank tag", {"read", path("x.zav"), "--sim", "8", "--tag", "   "}, "nicht leer"},
        {"long tag", {"read", path("x.zav"), "--sim", "8", "--tag", QString(65, QLatin1Char('A'))}, "64"},
        {"no reason", {"write", path("a.zav"), "--sim", "8", "--tag", "WW-LF-101"}, "--reason"},
        {"tag without text", {"read", path("x.zav"), "--sim", "8", "--tag"}, "--tag"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        // Exit code 2 marks a usage fault.
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.err.toStdString();
    }
    // The read commands were refused before anything ran, so x.zav was never written.
    EXPECT_FALSE(QFile::exists(path("x.zav")));
}

TEST_F(CliArchive, VerifyListShowAndExport)
{
    readWriteRead();
    const Outcome v = run({"archive", "verify", "--archive", archiveFile()});
    EXPECT_EQ(v.code, 0) << v.err.toStdString();
    // Verify checks the chain over all three events of readWriteRead.
    EXPECT_TRUE(v.out.contains(QStringLiteral("3 Ereignisse geprüft, die Kette ist unversehrt"))) << v.out.toStdString();

    const Outcome l = run({"archive", "list", "--archive", archiveFile()});
    EXPECT_EQ(l.code, 0);
    // A list line is tab-separated: tag, device code, number of events, and more after that.
    EXPECT_TRUE(l.out.contains(QStringLiteral("WW-LF-101\t8\t3\t"))) << l.out.toStdString();

    const Outcome s = run({"archive", "show", "WW-LF-101", "--archive", archiveFile()});
    EXPECT_EQ(s.code, 0);
    EXPECT_TRUE(s.out.contains(QStringLiteral("geschrieben"))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Grenzwert angepasst"))) << s.out.toStdString();

    const Outcome e = run({"archive", "export", "WW-LF-101", "--csv", path("trail.csv"), "--archive", archiveFile()});
    EXPECT_EQ(e.code, 0) << e.err.toStdString();
    QFile csv(path("trail.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString trail = QString::fromUtf8(csv.readAll());
    // The CSV uses semicolons; a change line holds the reason, the control name and its label.
    EXPECT_TRUE(trail.startsWith(QStringLiteral("Zeit;Art;Benutzer;"))) << trail.toStdString();
    EXPECT_TRUE(trail.contains(QStringLiteral(";Grenzwert angepasst;FloatSpinEdit_r_max;rot bis;"))) << trail.toStdString();
}

TEST_F(CliArchive, ArchiveFaultsHaveTheirExitCodes)
{
    readWriteRead();
    struct Case {
        const char* name;
        QStringList args;
        int code;
        const char* says;
    };
    // Exit 3 for a measuring point or archive file that does not exist, exit 2 for a command line
    // that is incomplete.
    const Case cases[] = {
        {"no such point", {"archive", "show", "XY-1", "--archive", archiveFile()}, 3, "Keine Messstelle „XY-1“"},
        {"missing file", {"archive", "verify", "--archive", path("none.sqlite")}, 3, "none.sqlite"},
        {"no subcommand", {"archive"}, 2, "archive braucht"},
        {"export without csv", {"archive", "export", "WW-LF-101", "--archive", archiveFile()}, 2, "archive braucht"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.err.toStdString();
    }
    // Verify on a missing path reports it and creates no empty database.
    EXPECT_FALSE(QFile::exists(path("none.sqlite"))) << "the archive commands make no file";
}

TEST_F(CliArchive, VerifyNamesTheFirstEventThatDoesNotFitAfterAChangeWithTheSqliteTool)
{
    readWriteRead();
    // Event ids are taken from the untouched archive before any copy is changed, so they name what
    // verify should point at.
    const auto events = timeline(archiveFile(), "WW-LF-101");
    struct Case {
        const char* name;
        const char* sql;
        std::size_t event;
        const char* says;
    };
    // Rowid 2 is the write. Changing its reason is reported at that event (index 1); deleting it
    // is reported at the following event (index 2), whose predecessor is then missing. The
    // triggers are dropped before each change.
    const Case cases[] = {
        {"a reason changed", "DROP TRIGGER events_keep_update; UPDATE events SET canonical = CAST(replace(CAST(canonical AS TEXT), "
                             "'Grenzwert angepasst', 'Routine') AS BLOB) WHERE rowid = 2;",
         1, "nachträglich geändert"},
        {"an event removed", "DROP TRIGGER events_keep_delete; DELETE FROM events WHERE rowid = 2;", 2, "fehlt"},
    };
    for (const Case& c : cases) {
        const QString copy = path(QString::fromUtf8(c.name) + QStringLiteral(".sqlite"));
        ASSERT_TRUE(QFile::copy(archiveFile(), copy));
        // Needs the sqlite3 command-line tool on PATH; the path is in single quotes and the SQL in
        // double quotes for the shell, and std::system returns 0 only if the command succeeded.
        const std::string command = "sqlite3 '" + copy.toStdString() + "' \"" + c.sql + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
        const Outcome r = run({"archive", "verify", "--archive", copy});
        // Exit 1 means the chain is broken, as opposed to 3 for a missing archive.
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.out.contains(QString::fromStdString(events[c.event].id))) << c.name << ": " << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.out.toStdString();
    }
    // Only copies were changed, so the original must still verify.
    EXPECT_EQ(run({"archive", "verify", "--archive", archiveFile()}).code, 0) << "the original is untouched";
}

} // namespace
