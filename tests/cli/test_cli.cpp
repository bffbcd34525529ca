// konfigsoftware-cli in-process against the simulated transmitter: every command, a batch with a
// unit pulled out mid-write, bad input with its exit codes, and read -> file -> write -> read.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "base/Settings.h"
#include "cli/Cli.h"
#include "config/DeviceTypes.h"
#include "sim/SimHidPort.h"

namespace {

// Result of one in-process run: the exit code and the text the tool wrote to its output and error
// streams. The code starts at -1, so a run that never sets it stands out.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

class Cli : public ::testing::Test {
public:
    // Clears the fault variable and the stored language, so one test's simulator faults or
    // language choice cannot reach the next test.
    void TearDown() override
    {
        qunsetenv("KONFIG_SIM_FAULTS");
        QSettings(settings::kOrganisation, settings::kApplication).remove(settings::kLang);
    }
    /// Stores the position of a language in the start window's list, as the program does.
    static void storeLanguage(int position)
    {
        // Uses the same organisation and application keys as the program, so the tool reads this
        // value back. sync flushes it before the run starts.
        QSettings store(settings::kOrganisation, settings::kApplication);
        store.setValue(settings::kLang, position);
        store.sync();
    }

    /// Runs the tool with the shipped catalogs (unless hooks name other ones).
    Outcome run(const QStringList& args, cli::Hooks hooks = {})
    {
        // An empty languageFolder falls back to the build's catalog folder, and a null simulator
        // falls back to this fixture's simulator. Every run in a test therefore talks to the same
        // simulated unit.
        if (hooks.languageFolder.isEmpty())
            hooks.languageFolder = QStringLiteral(KONFIG_LANGUAGES);
        if (!hooks.simulator)
            hooks.simulator = &simulator;
        // The two text streams write straight into the Outcome's strings and replace the console
        // for cli::run.
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(args, out, err, hooks);
        return r;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    /// The simulated transmitter --sim talks to; it keeps its state after the tool ends.
    sim::SimHidPort simulator;
    // Returns an empty array when the file cannot be opened, so a missing file compares unequal to
    // any real content.
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failing ASSERT here leaves only this helper, not the calling test, because gtest fatal
    // assertions return from the current function.
    static void put(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // The temporary directory is removed along with the fixture. Every path() name points inside
    // it.
    QTemporaryDir dir;
};

TEST_F(Cli, InfoNamesTheTypeTheStringsAndTheSixChecksums)
{
    const Outcome r = run({"info", "--sim", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Gerätecode: 1 (KRT-LED)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Hersteller: ZAV"));
    EXPECT_TRUE(r.out.contains("Produkt: KRT Simulator"));
    // Requires six four-digit uppercase hex checksums separated by single spaces, ending the line.
    EXPECT_TRUE(r.out.contains(QRegularExpression("Prüfsummen: ([0-9A-F]{4} ){5}[0-9A-F]{4}\n")));

    const Outcome j = run({"info", "--sim", "9", "--json"});
    ASSERT_EQ(j.code, 0);
    // Any parse failure leaves an empty object, which then fails the value checks below.
    const QJsonObject o = QJsonDocument::fromJson(j.out.toUtf8()).object();
    EXPECT_EQ(o.value("code").toInt(), 9);
    EXPECT_EQ(o.value("checksums").toArray().size(), 6);
    EXPECT_EQ(o.value("manufacturer").toString(), "ZAV");
}

TEST_F(Cli, ReadSavesAFileThatWriteWithVerifyAcceptsForEveryType)
{
    // For every known type: read the unit, write the file back with verification, read again, and
    // require the second file to equal the first byte for byte.
    for (const auto& type : config::kDeviceTypes) {
        SCOPED_TRACE(type.code);
        const QString code = QString::number(type.code);
        const Outcome read = run({"read", path("a.zav"), "--sim", code});
        ASSERT_EQ(read.code, 0) << read.err.toStdString();
        const QByteArray first = bytes(path("a.zav"));
        // The saved file must begin with its [Prog] section.
        ASSERT_TRUE(first.startsWith("[Prog]")) << first.constData();
        const Outcome write = run({"write", path("a.zav"), "--sim", code, "--verify"});
        ASSERT_EQ(write.code, 0) << write.err.toStdString();
        EXPECT_TRUE(write.out.contains("geprüft: OK"));
        ASSERT_EQ(run({"read", path("b.zav"), "--sim", code}).code, 0);
        EXPECT_EQ(bytes(path("b.zav")), first);
        // Both files are removed so the next type's read starts from nothing.
        QFile::remove(path("a.zav"));
        QFile::remove(path("b.zav"));
    }
}

TEST_F(Cli, AFileOfAnotherVersionIsWrittenWithTheWarningPrinted)
{
    ASSERT_EQ(run({"read", path("a.zav"), "--sim", "3"}).code, 0);
    QByteArray content = bytes(path("a.zav"));
    // Only the version line changes. The write must still succeed and report the difference as a
    // warning on the error stream.
    content.replace("Version=0.0.0.5", "Version=0.0.0.1");
    put(path("a.zav"), content);
    const Outcome r = run({"write", path("a.zav"), "--sim", "3", "--verify"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.contains("Version der Konfig: 0.0.0.1")) << r.err.toStdString();
}

TEST_F(Cli, ABatchOfThreeWithOneUnitPulledOutMidWriteLogsEveryUnit)
{
    ASSERT_EQ(run({"read", path("a.zav"), "--sim", "8"}).code, 0);
    cli::Hooks hooks;
    std::vector<int> written;
    // Runs after each unit's configuration has been sent. After unit 2 it makes the simulated unit
    // silent and unplugs it, so unit 2 ends with the disconnect message. The test then expects the
    // batch to go on and report unit 3 as OK.
    hooks.afterWriteSent = [&](int unit) {
        written.push_back(unit);
        if (unit == 2) {
            simulator.withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
            simulator.setPlugged(false);
        }
    };
    const Outcome r = run({"batch", path("a.zav"), "--count", "3", "--sim", "8", "--log", path("log.csv")}, hooks);
    // Exit code 1, because one unit of the three failed.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(written, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(r.out.contains("Gerät 1 von 3: OK"));
    EXPECT_TRUE(r.out.contains("Gerät 2 von 3: Konfiguration schreiben: der Transmitter wurde getrennt."));
    EXPECT_TRUE(r.out.contains("Gerät 3 von 3: OK"));
    const QStringList lines = QString::fromUtf8(bytes(path("log.csv"))).split('\n', Qt::SkipEmptyParts);
    // One header line plus one line for each of the three units.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Zeit,Gerätecode,Hersteller,Produkt,Ergebnis"));
    // The line ends with the result field followed by an empty last field.
    EXPECT_TRUE(lines[1].endsWith(",8,ZAV,KRT Simulator (simulierter Transmitter),OK,")) << lines[1].toStdString();
    /* The time says its offset from UTC. */
    EXPECT_TRUE(lines[1].contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d),")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("getrennt"));
    EXPECT_TRUE(lines[3].endsWith(",OK,"));

    /* A second batch appends below, without a second header. */
    ASSERT_EQ(run({"batch", path("a.zav"), "--count", "1", "--sim", "8", "--log", path("log.csv"), "--quiet"}).code, 0);
    // The header, three lines from the first batch and one from the second make five lines.
    EXPECT_EQ(QString::fromUtf8(bytes(path("log.csv"))).split('\n', Qt::SkipEmptyParts).size(), 5);
}

TEST_F(Cli, BadInputGetsAMessageAndItsExitCode)
{
    // A file read from the type-8 unit serves as the valid input for the cases that fail for other
    // reasons.
    ASSERT_EQ(run({"read", path("good.zav"), "--sim", "8"}).code, 0);
    put(path("broken.zav"), "kein Konfig\n");
    // Bytes that do not form a configuration text, expected to be refused as a foreign file.
    put(path("utf16.zav"), QByteArray("\xff\xfe[\0P\0", 6));
    // Valid content padded with 1<<20 = 1048576 spaces, which puts it over the 1 MB limit the case
    // expects.
    put(path("large.zav"), bytes(path("good.zav")) + QByteArray(1 << 20, ' '));
    struct Case {
        const char* name;
        QStringList args;
        const char* faults;
        int exit;
    };
    const QString good = path("good.zav");
    // Expected exit codes: 2 for usage errors, 3 for file problems, 1 for device, checksum or type
    // errors, and 4 for no reply or no device.
    const std::vector<Case> cases{
        {"no command", {}, "", 2},
        {"unknown command", {"flash"}, "", 2},
        {"unknown option", {"info", "--fast"}, "", 2},
        {"no device code", {"info", "--sim", "5"}, "", 2},
        {"count zero", {"batch", good, "--count", "0", "--sim", "8", "--log", path("l.csv")}, "", 2},
        {"batch without log", {"batch", good, "--sim", "8"}, "", 2},
        {"write without type", {"write", good}, "", 2},
        {"read without file", {"read", "--sim", "8"}, "", 2},
        {"missing file", {"write", path("none.zav"), "--sim", "8"}, "", 3},
        {"broken file", {"write", path("broken.zav"), "--sim", "8"}, "", 3},
        {"foreign file", {"write", path("utf16.zav"), "--sim", "8"}, "", 3},
        {"file above 1 MB", {"write", path("large.zav"), "--sim", "8"}, "", 3},
        {"broken file in a batch", {"batch", path("broken.zav"), "--sim", "8", "--log", path("l.csv")}, "", 3},
        {"unwritable log", {"batch", good, "--sim", "8", "--log", path("no/dir/l.csv")}, "", 3},
        {"unwritable read target", {"read", path("no/dir/a.zav"), "--sim", "8"}, "", 3},
        {"other type attached", {"write", good, "--sim", "1", "--type", "8"}, "", 1},
        {"device error", {"write", good, "--sim", "8"}, "error", 1},
        {"checksum error on read-back", {"read", path("c.zav"), "--sim", "8"}, "badconfigcrc", 1},
        {"frame checksum error", {"info", "--sim", "8"}, "badframecrc", 1},
        {"silent device", {"info", "--sim", "8"}, "silent", 4},
        {"no device", {"info", "--sim", "8", "--timeout", "1"}, "unplugged", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the fault variable anew, so the previous case's fault does not carry
        // over.
        qputenv("KONFIG_SIM_FAULTS", c.faults);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.exit) << r.out.toStdString() << r.err.toStdString();
        // Every failing case must also explain itself on the error stream.
        EXPECT_FALSE(r.err.trimmed().isEmpty());
    }
}

TEST_F(Cli, NothingIsWrittenToAUnitOfAnotherType)
{
    ASSERT_EQ(run({"read", path("good.zav"), "--sim", "8"}).code, 0);
    cli::Hooks hooks;
    int writes = 0;
    // Counts configuration writes. Both the write and the batch to a type-1 unit must stop with
    // code 1 before any write.
    hooks.afterWriteSent = [&](int) { ++writes; };
    EXPECT_EQ(run({"write", path("good.zav"), "--sim", "1", "--type", "8"}, hooks).code, 1);
    EXPECT_EQ(run({"batch", path("good.zav"), "--sim", "1", "--type", "8", "--log", path("l.csv")}, hooks).code, 1);
    EXPECT_EQ(writes, 0);
}

TEST_F(Cli, HelpShowsAnExamplePerCommandAndTheExitCodes)
{
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* word : {"konfigsoftware-cli info", "konfigsoftware-cli read", "konfigsoftware-cli write",
                             "konfigsoftware-cli batch", "4 Zeitüberschreitung", "--any-type"})
        EXPECT_TRUE(r.out.contains(word)) << word;
}

TEST_F(Cli, HelpListsEveryDeviceCodeWithItsName)
{
    const Outcome r = run({"--help"});
    ASSERT_EQ(r.code, 0);
    for (const auto& type : config::kDeviceTypes) {
        // Each type's line is two spaces, the code right-aligned in two characters, two spaces and
        // the list name, on a line of its own. For example, code 1 gives "\n   1  " followed by
        // the name.
        const QString line = QStringLiteral("\n  %1  %2\n").arg(type.code, 2).arg(QString::fromUtf8(type.listText.data(), type.listText.size()));
        EXPECT_TRUE(r.out.contains(line)) << line.toStdString() << " not in\n" << r.out.toStdString();
    }
}

/* A usage error is its reason and the pointer to --help on one line, not the whole help. */
TEST_F(Cli, AUsageErrorIsOneLineWithItsReasonAndThePointerToHelp)
{
    struct Case {
        const char* name;
        QStringList args;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"no command", {}, "Kein Befehl (info, read, write, batch)."},
        {"unknown command", {"flash"}, "Unbekannter Befehl flash."},
        {"unknown option", {"info", "--fast"}, "Unbekannte Option --fast."},
        {"write without type", {"write", path("a.zav")}, "write braucht --type CODE"},
        {"no device code", {"info", "--sim", "5"}, "--sim 5: kein Gerätecode (1, 8, 3, 7, 11, 9, 10)."},
        {"unknown language", {"info", "--lang", "xx"}, "Keine Übersetzung für die Sprache „xx“ (vorhanden: de, en)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args);
        // A usage error gives exit 2 and nothing on the output stream. The error stream holds the
        // reason first, the pointer to help last, and exactly one line break.
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.reason)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(" – konfigsoftware-cli --help zeigt die Aufrufe.\n")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

QString typeName(const config::DeviceTypeInfo& type)
{
    // The list text is a byte view with an explicit size, decoded here as UTF-8.
    return QString::fromUtf8(type.listText.data(), static_cast<qsizetype>(type.listText.size()));
}

/* A file as each device type saves it, read from the simulated unit of that type; for each, every unit of
   another type is refused before anything reaches it, the unit of its own type is written, and
   --any-type writes it to another type's unit. */
class CliFileType : public Cli, public ::testing::WithParamInterface<int> {
protected:
    // Dereferences deviceByCode's result directly, so the parameter must be a known device code.
    const config::DeviceTypeInfo& fileType() const { return *config::deviceByCode(GetParam()); }

    // Each test starts from a file read from the simulated unit of the parameter's type.
    void SetUp() override
    {
        file = path("type.zav");
        const Outcome read = run({"read", file, "--sim", QString::number(GetParam())});
        ASSERT_EQ(read.code, 0) << read.err.toStdString();
    }

    /// Runs the tool, counting the configuration writes that went out and the frames the unit received.
    Outcome runCounted(const QStringList& args)
    {
        // The counter is reset before each run, and the simulator's frame count is taken after it,
        // so both describe this run alone.
        writes = 0;
        cli::Hooks hooks;
        hooks.afterWriteSent = [this](int) { ++writes; };
        const Outcome r = run(args, hooks);
        frames = simulator.device().framesReceived();
        return r;
    }

    QString file;
    int writes = 0;
    std::uint32_t frames = 0;
};

TEST_P(CliFileType, AUnitOfAnotherTypeIsRefusedBeforeAnyFrameNamingBothTypes)
{
    for (const auto& unit : config::kDeviceTypes) {
        if (unit.code == GetParam())
            continue;
        SCOPED_TRACE(unit.code);
        const QString code = QString::number(unit.code);
        // The expected refusal names the file path, the file's type name and code, and the target
        // unit's type name and code, in that order.
        const QString expected = QStringLiteral("%1 ist eine Datei für %2 (Gerätecode %3), geschrieben wird %4 (Gerätecode %5): "
                                                "nichts geschrieben.")
                                     .arg(file, typeName(fileType()))
                                     .arg(fileType().code)
                                     .arg(typeName(unit))
                                     .arg(unit.code);
        // Three calls that must all be refused: a write to a simulated unit with verification, a
        // write naming the type with a one-second timeout, and a batch with a log.
        for (const QStringList& args : {QStringList{"write", file, "--sim", code, "--verify"},
                                        QStringList{"write", file, "--type", code, "--timeout", "1"},
                                        QStringList{"batch", file, "--sim", code, "--log", path("log.csv")}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const Outcome r = runCounted(args);
            // Refused with exit 3: no write sent, no frame received by the unit, and no log file
            // created.
            EXPECT_EQ(r.code, 3) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(expected)) << r.err.toStdString();
            EXPECT_EQ(writes, 0);
            EXPECT_EQ(frames, 0u) << "the unit was spoken to";
            EXPECT_FALSE(QFile::exists(path("log.csv"))) << "a refused batch starts no log";
        }
    }
}

TEST_P(CliFileType, TheUnitOfItsOwnTypeIsWrittenAndVerified)
{
    const QString code = QString::number(GetParam());
    const Outcome write = runCounted({"write", file, "--sim", code, "--verify"});
    EXPECT_EQ(write.code, 0) << write.err.toStdString();
    EXPECT_TRUE(write.out.contains("Geschrieben und geprüft: OK"));
    EXPECT_EQ(writes, 1);
    // runCounted resets the counter, so writes equal to 1 again means the batch of one unit sent
    // exactly one write.
    const Outcome batch = runCounted({"batch", file, "--sim", code, "--log", path("log.csv")});
    EXPECT_EQ(batch.code, 0) << batch.err.toStdString();
    EXPECT_EQ(writes, 1);
}

TEST_P(CliFileType, AnyTypeWritesItToEveryOtherType)
{
    for (const auto& unit : config::kDeviceTypes) {
        if (unit.code == GetParam())
            continue;
        SCOPED_TRACE(unit.code);
        // --any-type lifts the type check, so the file is written to and verified on each other
        // type's unit.
        const Outcome r = runCounted({"write", file, "--sim", QString::number(unit.code), "--verify", "--any-type"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Geschrieben und geprüft: OK"));
        EXPECT_EQ(writes, 1);
    }
}

// Runs each parameterized test once per listed device code, with test names Code1, Code8 and so
// on.
INSTANTIATE_TEST_SUITE_P(EveryType, CliFileType, ::testing::Values(1, 8, 3, 7, 11, 9, 10),
                         [](const auto& p) { return "Code" + std::to_string(p.param); });

/* --any-type loads the file as "Öffnen" does: what the unit's type lacks in it keeps its default, and the
   tool says which sections those are. */
TEST_F(Cli, AnyTypeSaysWhichSectionsTheFileLacks)
{
    // A file from the type-8 unit written to a type-1 unit with --any-type. The missing sections
    // must be named exactly once, and --quiet must silence that note entirely.
    ASSERT_EQ(run({"read", path("analog.zav"), "--sim", "8"}).code, 0);
    const Outcome r = run({"write", path("analog.zav"), "--sim", "1", "--any-type"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.count("Die Datei enthält keine Einstellungen für Relais und Akustischer Signalgeber; dort gelten Standardwerte."), 1)
        << r.err.toStdString();
    const Outcome quiet = run({"write", path("analog.zav"), "--sim", "1", "--any-type", "--quiet"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

/* A file that fits no single type (here a KRT-LED file saved over by a KRT-2x Analog unit: both types'
   sections) is written to either, as the program opens it in the type chosen. */
TEST_F(Cli, AFileThatFitsNoSingleTypeIsWrittenToTheTypeNamed)
{
    ASSERT_EQ(run({"read", path("both.zav"), "--sim", "1"}).code, 0);
    // The second read saves over the same path. The test then requires [RELAIS1] in the result, so
    // the file holds sections of both types.
    ASSERT_EQ(run({"read", path("both.zav"), "--sim", "8"}).code, 0);
    ASSERT_TRUE(bytes(path("both.zav")).contains("[RELAIS1]"));
    for (const char* code : {"1", "8"}) {
        SCOPED_TRACE(code);
        // Either type must accept the combined file and verify it.
        const Outcome r = run({"write", path("both.zav"), "--sim", code, "--verify"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Geschrieben und geprüft: OK"));
    }
}

TEST_F(Cli, LangEnglishPrintsEveryMessageInEnglish)
{
    ASSERT_EQ(run({"read", path("good.zav"), "--sim", "8"}).code, 0);
    put(path("broken.zav"), "kein Konfig\n");
    struct Case {
        const char* name;
        QStringList args;
        const char* faults;
        int exit;
        QStringList english; ///< texts in out or err
        QStringList german;  ///< texts in neither
    };
    const std::vector<Case> cases{
        {"info", {"info", "--sim", "1"}, "", 0,
         {"Device code: 1 (KRT-LED)", "Manufacturer: ZAV", "Checksums: "}, {"Gerätecode", "Hersteller", "Prüfsummen"}},
        {"write with verify", {"write", path("good.zav"), "--sim", "8", "--verify"}, "", 0,
         {"Written and verified: OK"}, {"geprüft"}},
        {"batch", {"batch", path("good.zav"), "--sim", "8", "--log", path("en.csv")}, "", 0,
         {"Unit 1 of 1: OK", "1 of 1 units OK."}, {"Gerät", "Geräten"}},
        {"broken file", {"write", path("broken.zav"), "--sim", "8"}, "", 3, {"Unsupported device"}, {"Nicht unterstützt"}},
        {"silent device", {"info", "--sim", "8"}, "silent", 4,
         {"Checksums: no reply from the transmitter."}, {"keine Antwort"}},
        {"checksum error on read-back", {"read", path("c.zav"), "--sim", "8"}, "badconfigcrc", 1,
         {"Read configuration: checksum error (expected "}, {"Prüfsummenfehler"}},
        {"unknown option", {"info", "--fast"}, "", 2, {"Unknown option --fast. – konfigsoftware-cli --help shows the calls."},
         {"Unbekannte Option", "zeigt die Aufrufe"}},
        {"file of another type", {"write", path("good.zav"), "--sim", "1"}, "", 3,
         {"is a file for KRT-2x Analog (device code 8), the unit written is KRT-LED (device code 1): nothing written."},
         {"Datei für", "nichts geschrieben"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("KONFIG_SIM_FAULTS", c.faults);
        // Appends --lang en to each case and checks the output and error text together.
        const Outcome r = run(c.args + QStringList{"--lang", "en"});
        const QString all = r.out + r.err;
        EXPECT_EQ(r.code, c.exit) << all.toStdString();
        for (const QString& e : c.english)
            EXPECT_TRUE(all.contains(e)) << "no \"" << e.toStdString() << "\" in " << all.toStdString();
        for (const QString& g : c.german)
            EXPECT_FALSE(all.contains(g)) << "German \"" << g.toStdString() << "\" in " << all.toStdString();
    }
    // The English batch log: a translated header and one unit line.
    const QStringList log = QString::fromUtf8(bytes(path("en.csv"))).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith("Time,Device code,Manufacturer,Product,Result")) << log[0].toStdString();
}

TEST_F(Cli, AnUnknownLanguageIsAUsageErrorNamingTheLanguagesThereAre)
{
    ASSERT_EQ(run({"read", path("good.zav"), "--sim", "8"}).code, 0);
    cli::Hooks hooks;
    int writes = 0;
    hooks.afterWriteSent = [&](int) { ++writes; };
    // The unknown language is refused with exit 2, and the write counter shows it happened before
    // anything was sent.
    const Outcome r = run({"write", path("good.zav"), "--sim", "8", "--lang", "xx"}, hooks);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith("Keine Übersetzung für die Sprache „xx“ (vorhanden: de, en).")) << r.err.toStdString();
    EXPECT_EQ(writes, 0) << "nothing is written under a mistyped language";

    // --lang as the last argument, with no code after it.
    const Outcome missing = run({"info", "--sim", "1", "--lang"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains("--lang braucht einen Sprachcode (de, en).")) << missing.err.toStdString();
}

TEST_F(Cli, WithoutLangTheLanguageTheProgramLastUsedHolds)
{
    struct Case {
        const char* name;
        int stored; ///< position in the start window's list; -1: nothing stored
        QStringList args;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", -1, {}, "Gerätecode: 1"},
        {"German stored", 0, {}, "Gerätecode: 1"},
        {"English stored", 1, {}, "Device code: 1"},
        {"a position without a language", 7, {}, "Gerätecode: 1"},
        {"--lang over the stored language", 1, {"--lang", "de"}, "Gerätecode: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a stored language and then stores its own position, if any. A
        // position with no language behind it falls back to German.
        QSettings(settings::kOrganisation, settings::kApplication).remove(settings::kLang);
        if (c.stored >= 0)
            storeLanguage(c.stored);
        const Outcome r = run(QStringList{"info", "--sim", "1"} + c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(c.expected)) << r.out.toStdString();
    }
    /* The catalog serves one run: the next one without --lang and without a stored language is German. */
    QSettings(settings::kOrganisation, settings::kApplication).remove(settings::kLang);
    // The English run must not leave English behind for the next run without --lang.
    ASSERT_EQ(run({"info", "--sim", "1", "--lang", "en"}).code, 0);
    EXPECT_TRUE(run({"info", "--sim", "1"}).out.startsWith("Gerätecode: 1"));
}

TEST_F(Cli, AnUnreadableCatalogLeavesGermanWithANote)
{
    // A language folder holding a copy of the German catalog and an English catalog made of one
    // unterminated string, so loading English fails.
    QDir(dir.path()).mkdir("languages");
    put(path("languages/konfigsoftware.de.po"), bytes(QStringLiteral(KONFIG_LANGUAGES "/konfigsoftware.de.po")));
    put(path("languages/konfigsoftware.en.po"), "msgid \"broken\n");
    cli::Hooks hooks;
    hooks.languageFolder = path("languages");
    // The run still succeeds with exit 0, prints in German and puts a note about the failed
    // catalog on the error stream.
    const Outcome r = run({"info", "--sim", "1", "--lang", "en"}, hooks);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith("Gerätecode: 1")) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith("Die Übersetzung „en“ kann nicht verwendet werden, die Meldungen bleiben deutsch: "))
        << r.err.toStdString();
}

} // namespace

/* Files that are no regular files, names that do not convert back, a file changed during a batch and
   a log that cannot be written: each refused with its exit code, nothing waited for, nothing replaced. */
TEST_F(Cli, FilesThatAreNoRegularFilesOrChangeOrCannotBeWrittenGetTheirExitCodes)
{
    ASSERT_EQ(run({"read", path("good.zav"), "--sim", "8"}).code, 0);
    QByteArray good = bytes(path("good.zav"));
    // Every case below starts from this edited content, rewritten before each case.
    good.replace("Messbereich=10", "Messbereich=3");
    put(path("good.zav"), good);
    const QString fifo = path("pipe.zav");
    // A named pipe. Opening it for reading blocks until a writer appears, so the cases check that
    // it is refused without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A symbolic link to a character device with endless content.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.zav")));
    // A link to the pipe, so the check has to look through links.
    ASSERT_TRUE(QFile::link(fifo, path("pipe-link.zav")));
    /* A name in Latin-1: its decoded text names another file, which holds a configuration too. */
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/ger\xe4t.zav";
    put(QFile::decodeName(latin1), good);
    // stat follows links and is true when the name is a character device.
    const auto isCharDevice = [](const char* name) {
        struct stat info {};
        return ::stat(name, &info) == 0 && S_ISCHR(info.st_mode);
    };
    // lstat does not follow links, so this confirms the pipe path is still a pipe and was not
    // replaced.
    const auto isFifo = [&fifo] {
        struct stat info {};
        return ::lstat(QFile::encodeName(fifo).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    };
    /* What a unit holds after the file was written to it alone. */
    ASSERT_EQ(run({"write", path("good.zav"), "--sim", "8"}).code, 0);
    std::vector<std::uint8_t> expected;
    // Records the unit's stored type-8 configuration after a plain write of the edited file, as
    // the reference for the cut-file case.
    simulator.withDevice([&](sim::SimTransmitter& t) { expected = t.storedConfig(8); });

    struct Case {
        const char* name;
        // Raw byte arguments that go through commandLine as a real argv would, so names that do
        // not convert come through unchanged.
        QList<QByteArray> argv;
        int exit;
        int written;   ///< units the configuration was sent to
        // after runs checks once the case has finished. duringWrite is called from afterWriteSent
        // with each unit's number.
        std::function<void()> after;
        std::function<void(int)> duringWrite;
    };
    const QByteArray good8 = QFile::encodeName(path("good.zav"));
    const QByteArray log = QFile::encodeName(path("log.csv"));
    // In the cut-file case the file shrinks to its first 60 bytes after unit 1. All three units
    // must still be written with exit 0. The last unit must hold the reference configuration, and
    // the log must carry the SHA-256 of the full content, showing the content is read once at the
    // start.
    const std::vector<Case> cases{
        {"pipe as input", {"write", QFile::encodeName(fifo), "--sim", "8"}, 3, 0, {}, {}},
        {"link to a pipe as input", {"write", QFile::encodeName(path("pipe-link.zav")), "--sim", "8"}, 3, 0, {}, {}},
        {"link to /dev/zero as input", {"write", QFile::encodeName(path("zero.zav")), "--sim", "8"}, 3, 0, {}, {}},
        {"pipe as batch input", {"batch", QFile::encodeName(fifo), "--sim", "8", "--log", log}, 3, 0, {}, {}},
        {"pipe as read target", {"read", QFile::encodeName(fifo), "--sim", "8"}, 3, 0, [&] { EXPECT_TRUE(isFifo()); }, {}},
        {"device as read target", {"read", "/dev/null", "--sim", "8"}, 3, 0,
         [&] { EXPECT_TRUE(isCharDevice("/dev/null")) << "the device node is not replaced"; }, {}},
        {"pipe as batch log", {"batch", good8, "--sim", "8", "--log", QFile::encodeName(fifo)}, 3, 0, [&] { EXPECT_TRUE(isFifo()); }, {}},
        {"batch log on a full disk", {"batch", good8, "--count", "2", "--sim", "8", "--log", "/dev/full"}, 3, 0, {}, {}},
        {"name that does not convert back", {"write", latin1, "--sim", "8"}, 2, 0, {}, {}},
        {"log name that does not convert back", {"batch", good8, "--sim", "8", "--log", latin1 + ".csv"}, 2, 0, {}, {}},
        {"file cut during a batch", {"batch", good8, "--count", "3", "--sim", "8", "--log", log}, 0, 3,
         [&] {
             std::vector<std::uint8_t> last;
             simulator.withDevice([&](sim::SimTransmitter& t) { last = t.storedConfig(8); });
             EXPECT_EQ(last, expected) << "the last unit got the bytes read at the start";
             const QByteArray logged = bytes(path("log.csv"));
             EXPECT_TRUE(logged.contains(QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex())) << logged.constData();
         },
         [&](int unit) {
             if (unit == 1)
                 put(path("good.zav"), good.left(60));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the file and removes the log before each case, since the cut-file case
        // truncates the file.
        put(path("good.zav"), good);
        QFile::remove(path("log.csv"));
        // The program name comes first, as main receives it.
        std::vector<char*> argv{const_cast<char*>("konfigsoftware-cli")};
        for (const QByteArray& a : c.argv)
            argv.push_back(const_cast<char*>(a.constData()));
        // commandLine reports the arguments it could not convert. run gets them as well, and the
        // two cases with such names expect exit 2.
        const cli::CommandLine line = cli::commandLine(static_cast<int>(argv.size()), argv.data());
        cli::Hooks hooks;
        hooks.languageFolder = QStringLiteral(KONFIG_LANGUAGES);
        int written = 0;
        hooks.afterWriteSent = [&](int unit) {
            ++written;
            if (c.duringWrite)
                c.duringWrite(unit);
        };
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(line.args, out, err, hooks, line.unconvertible);
        EXPECT_EQ(r.code, c.exit) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(written, c.written);
        // Every non-zero exit must come with a message.
        if (c.exit != 0)
            EXPECT_FALSE(r.err.trimmed().isEmpty());
        if (c.after)
            c.after();
    }
}

/* The disk fills after the header: the first unit's line cannot be written, and the batch stops there
   instead of programming units nobody can find in the log. */
TEST_F(Cli, ALogLineThatCannotBeWrittenStopsTheBatch)
{
    ASSERT_EQ(run({"read", path("a.zav"), "--sim", "8"}).code, 0);
    struct rlimit before {};
    // Saves the file-size limit so it can be restored after the run.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    cli::Hooks hooks;
    int written = 0;
    hooks.afterWriteSent = [&](int) {
        /* No file of this process may grow any more: a full disk for the log. */
        if (++written == 1) {
            struct rlimit full = before;
            // At the first write sent, the log holds only its header. Setting the soft limit to
            // the current size means the first unit's line cannot be appended.
            full.rlim_cur = static_cast<rlim_t>(QFileInfo(path("log.csv")).size());
            ::setrlimit(RLIMIT_FSIZE, &full);
        }
    };
    const Outcome r = run({"batch", path("a.zav"), "--count", "3", "--sim", "8", "--log", path("log.csv")}, hooks);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Limit and handler are restored right after the run, so later tests and gtest's own files can
    // grow again.
    std::signal(SIGXFSZ, oldHandler);
    // Exit 3 with one write only and the batch-halted message. The output still counts unit 1 as
    // OK, because its configuration was written.
    EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(written, 1) << "no unit after the one that could not be logged";
    EXPECT_TRUE(r.err.contains(QStringLiteral("Die Serie wurde angehalten"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 von 3 Geräten OK"))) << "the unit itself was written: " << r.out.toStdString();
}
