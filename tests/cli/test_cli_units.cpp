// konfigsoftware-cli with several simulated units: list, --unit and the refusal without it, gang over
// a tray of units with faults among them, Ctrl+C during a gang, and gang --watch.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>
#include <map>

#include "cli/Cli.h"
#include "sim/SimHidPort.h"

namespace {

// Exit code (-1 until run sets it) and the captured output and message text of one run.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

/// The fields of each data line of a gang log, by port.
std::map<QString, QStringList> logLines(const QString& file)
{
    // A missing or unreadable log gives an empty map, which then fails the tests' size checks.
    QFile f(file);
    std::map<QString, QStringList> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QList<QByteArray> rows = f.readAll().split('\n');
    // Row 0 is the header and is skipped, as are empty rows such as the one after the final
    // newline.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows[i].isEmpty())
            continue;
        /* The reasons hold commas inside quotes: the port is the second field, the result after the code. */
        QStringList fields;
        QString field;
        bool quoted = false;
        // Quote characters toggle quoted mode and are dropped: the row t,SIM 2,8,"a, b" yields the
        // fields t, SIM 2, 8 and "a, b" without quotes.
        for (const QChar c : QString::fromUtf8(rows[i])) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(',') && !quoted)
                fields << std::exchange(field, QString());
            else
                field += c;
        }
        fields << field;
        // Keyed by port; a second line for the same port replaces the first, and a line with no
        // second field is stored under an empty key.
        lines[fields.value(1)] = fields;
    }
    return lines;
}

class CliUnits : public ::testing::Test {
public:
    // qputenv changes the whole process, so both variables are cleared after every test to keep
    // them out of later tests.
    void TearDown() override
    {
        qunsetenv("KONFIG_SIM_FAULTS");
        qunsetenv("KONFIG_SIMULATOR");
    }

    // Hooks are taken by value; without a simulator of the caller's own, the fixture's single-unit
    // simulator one is used.
    Outcome run(const QStringList& args, cli::Hooks hooks = {})
    {
        hooks.languageFolder = QStringLiteral(KONFIG_LANGUAGES);
        if (!hooks.simulator)
            hooks.simulator = &one;
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(args, out, err, hooks);
        return r;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    /// A configuration file of a KRT-2x Analog (code 8) that differs from a fresh unit's, and what a
    /// unit stores once it is written.
    void makeFile()
    {
        // A fresh unit's configuration, read from one.
        ASSERT_EQ(run({"read", path("fresh.zav"), "--sim", "8"}).code, 0);
        QFile in(path("fresh.zav"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        // Exactly one CRLF-terminated "LinWert=0" line must exist, so the replacement makes
        // exactly one change.
        ASSERT_EQ(text.count("\nLinWert=0\r\n"), 1);
        text.replace("\nLinWert=0\r\n", "\nLinWert=25\r\n");
        QFile out(path("tray.zav"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        // Writing tray.zav to one and then reading its stored payload gives the bytes a correctly
        // written unit of code 8 holds.
        ASSERT_EQ(run({"write", path("tray.zav"), "--sim", "8"}).code, 0);
        one.withDevice([&](sim::SimTransmitter& t) { written = t.storedConfig(8); });
        // Guards against a file that would leave a unit unchanged, which would make "was written"
        // and "was not written" indistinguishable.
        ASSERT_NE(written, sim::SimTransmitter(8).storedConfig(8));
    }
    // Stored configuration of the given unit for a device code; units are numbered from 1,
    // matching ports SIM 1, SIM 2 and so on.
    static std::vector<std::uint8_t> stored(sim::SimHidPort& port, std::size_t unit, std::uint8_t code)
    {
        std::vector<std::uint8_t> payload;
        port.unit(unit).withDevice([&](sim::SimTransmitter& t) { payload = t.storedConfig(code); });
        return payload;
    }

    sim::SimHidPort one;
    // Payload set by makeFile; later checks compare units against it.
    std::vector<std::uint8_t> written;
    QTemporaryDir dir;
};

TEST_F(CliUnits, ListNamesEachUnitByPortCodeAndProduct)
{
    // Units take ports SIM 1 to SIM 3 in the order of the code list.
    sim::SimHidPort tray({8, 8, 1});
    cli::Hooks hooks;
    hooks.simulator = &tray;
    const Outcome text = run({"list", "--sim", "8,8,1"}, hooks);
    EXPECT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_EQ(text.out,
              "SIM 1: Gerätecode 8 (KRT-2x Analog), KRT Simulator (simulierter Transmitter)\n"
              "SIM 2: Gerätecode 8 (KRT-2x Analog), KRT Simulator (simulierter Transmitter)\n"
              "SIM 3: Gerätecode 1 (KRT-LED), KRT Simulator (simulierter Transmitter)\n");
    const Outcome json = run({"list", "--sim", "8,8,1", "--json"}, hooks);
    ASSERT_EQ(json.code, 0);
    const QJsonArray units = QJsonDocument::fromJson(json.out.toUtf8()).object().value("units").toArray();
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[2].toObject().value("port").toString(), "SIM 3");
    EXPECT_EQ(units[2].toObject().value("code").toInt(), 1);
    EXPECT_EQ(units[2].toObject().value("name").toString(), "KRT-LED");
}

TEST_F(CliUnits, UnitPicksOneOfSeveralAndNoneIsGuessed)
{
    makeFile();
    struct Case {
        const char* name;
        QStringList args;
        int exit;
        const char* says; ///< in the output (exit 0) or the messages
    };
    const QString log = path("picked.csv");
    // None of these may write anything: the loop below checks that both code-8 units still hold a
    // fresh configuration, and the --units case must not create its log.
    const std::vector<Case> cases{
        {"info without --unit", {"info", "--sim", "8,8,1"}, 2, "Mehrere Geräte angeschlossen (SIM 1, SIM 2, SIM 3)"},
        {"read without --unit", {"read", path("x.zav"), "--sim", "8,8,1"}, 2, "bitte eines mit --unit ANSCHLUSS wählen"},
        {"write without --unit", {"write", path("tray.zav"), "--type", "8", "--sim", "8,8,1"}, 2, "Mehrere Geräte"},
        {"info on the third", {"info", "--sim", "8,8,1", "--unit", "SIM 3"}, 0, "Gerätecode: 1 (KRT-LED)"},
        {"a port with no unit", {"info", "--sim", "8,8,1", "--unit", "SIM 9"}, 2,
         "An „SIM 9“ ist kein Gerät angeschlossen; angeschlossen: SIM 1, SIM 2, SIM 3"},
        {"--unit without a port", {"info", "--sim", "8,8,1", "--unit"}, 2, "--unit braucht einen Anschluss"},
        {"--units naming no unit", {"gang", path("tray.zav"), "--sim", "8,8,1", "--units", "SIM 1,SIM 7", "--log", log}, 2,
         "An „SIM 7“ ist kein Gerät angeschlossen; angeschlossen: SIM 1, SIM 2, SIM 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tray for each case, so one case cannot affect the next.
        sim::SimHidPort tray({8, 8, 1});
        cli::Hooks hooks;
        hooks.simulator = &tray;
        const Outcome r = run(c.args, hooks);
        EXPECT_EQ(r.code, c.exit) << r.err.toStdString();
        EXPECT_TRUE((c.exit == 0 ? r.out : r.err).contains(QString::fromUtf8(c.says))) << r.out.toStdString() << r.err.toStdString();
        for (std::size_t k = 1; k <= 2; ++k)
            EXPECT_EQ(stored(tray, k, 8), sim::SimTransmitter(8).storedConfig(8)) << "unit " << k << " was written";
    }
    EXPECT_FALSE(QFile::exists(log)) << "a usage fault opens no log";

    /* Written to the second unit alone: its frames, not the first's. */
    sim::SimHidPort tray({8, 8, 1});
    cli::Hooks hooks;
    hooks.simulator = &tray;
    const Outcome w = run({"write", path("tray.zav"), "--type", "8", "--sim", "8,8,1", "--unit", "SIM 2", "--verify"}, hooks);
    EXPECT_EQ(w.code, 0) << w.err.toStdString();
    EXPECT_EQ(stored(tray, 2, 8), written);
    EXPECT_EQ(stored(tray, 1, 8), sim::SimTransmitter(8).storedConfig(8));
    // Starts at 1 so the check fails if withDevice never called the lambda.
    std::uint32_t framesOfFirst = 1;
    tray.unit(1).withDevice([&](sim::SimTransmitter& t) { framesOfFirst = t.framesReceived(); });
    EXPECT_EQ(framesOfFirst, 0u);
}

TEST_F(CliUnits, GangProgramsEveryUnitAndOnlyTheFaultyOnesFail)
{
    makeFile();
    sim::SimHidPort tray({8, 8, 8, 8, 8, 8, 8, 1});
    // Unit 2 is made silent and fails at the checksum step without its configuration changing.
    qputenv("KONFIG_SIM_FAULTS", "2:silent");
    cli::Hooks hooks;
    hooks.simulator = &tray;
    /* Unit 5 is pulled out the moment its configuration went out. */
    hooks.afterWriteSent = [&tray](int unit) {
        if (unit == 5)
            tray.unit(5).setPlugged(false);
    };
    // Eight units: silent unit 2, unit 5 pulled out after sending, and unit 8 with code 1 fail,
    // leaving 1, 3, 4, 6 and 7 OK; any failure makes the exit code 1.
    const Outcome r = run({"gang", path("tray.zav"), "--sim", "8,8,8,8,8,8,8,1", "--units", "all", "--verify", "--log",
                           path("out.csv")},
                          hooks);
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("5 von 8 Geräten OK.")) << r.out.toStdString();
    const auto lines = logLines(path("out.csv"));
    ASSERT_EQ(lines.size(), 8u) << "one line per unit";
    const std::map<QString, QString> failures{
        {"SIM 2", "Prüfsummen: keine Antwort des Transmitters."},
        {"SIM 5", "Konfiguration schreiben: der Transmitter wurde getrennt."},
        {"SIM 8", "Falsche Hardware: angeschlossen ist Gerätecode 1, verlangt 8."},
    };
    for (std::size_t k = 1; k <= 8; ++k) {
        const QString port = QStringLiteral("SIM %1").arg(k);
        SCOPED_TRACE(port.toStdString());
        ASSERT_TRUE(lines.count(port));
        const QStringList& line = lines.at(port);
        // Field layout: 0 time, 1 port, 2 device code, 3 result, 5 duration in seconds.
        ASSERT_GE(line.size(), 6);
        // ISO time with a zone: a trailing Z, a '+' offset, or a negative offset, which adds a
        // third '-' to the two in the date (…T10:00:00-05:00).
        EXPECT_TRUE(line[0].contains('T') && (line[0].endsWith('Z') || line[0].contains('+') || line[0].count('-') > 2))
            << "time with offset: " << line[0].toStdString();
        bool seconds = false;
        line[5].toDouble(&seconds);
        EXPECT_TRUE(seconds) << line[5].toStdString();
        if (failures.count(port)) {
            EXPECT_EQ(line[3], failures.at(port));
        } else {
            EXPECT_EQ(line[2], "8");
            EXPECT_EQ(line[3], "OK");
            EXPECT_EQ(stored(tray, k, 8), written) << "written and verified";
        }
    }
    EXPECT_EQ(stored(tray, 2, 8), sim::SimTransmitter(8).storedConfig(8)) << "the silent unit kept its configuration";
    EXPECT_EQ(stored(tray, 8, 1), sim::SimTransmitter(1).storedConfig(1)) << "the other type was not written";
}

TEST_F(CliUnits, GangOverTheSimulatorOfTheEnvironmentRefusesTheUnitOfAnotherType)
{
    makeFile();
    // No --sim and no simulator in the hooks: the expected four log lines show that the tray
    // described by KONFIG_SIMULATOR is the one programmed.
    qputenv("KONFIG_SIMULATOR", "8,8,8,1");
    const Outcome r = run({"gang", path("tray.zav"), "--units", "all", "--verify", "--log", path("plant.csv")});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const auto lines = logLines(path("plant.csv"));
    ASSERT_EQ(lines.size(), 4u);
    for (const char* port : {"SIM 1", "SIM 2", "SIM 3"})
        EXPECT_EQ(lines.at(port).value(3), "OK") << port;
    EXPECT_EQ(lines.at("SIM 4").value(3), "Falsche Hardware: angeschlossen ist Gerätecode 1, verlangt 8.");
    // A value the tool refuses makes even list a usage fault with exit 2, and the message names
    // the variable.
    qputenv("KONFIG_SIMULATOR", "8,5");
    const Outcome bad = run({"list"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains("KONFIG_SIMULATOR")) << bad.err.toStdString();
}

TEST_F(CliUnits, InterruptedGangStartsNoWriteAndLogsEveryUnitAsNotDone)
{
    makeFile();
    sim::SimHidPort tray({8, 8, 8});
    cli::Hooks hooks;
    hooks.simulator = &tray;
    /* Ctrl+C the moment the first worker starts. */
    hooks.unitState = [](const QString& port, const QString& state) {
        if (port == "SIM 1" && state == "writing")
            std::raise(SIGINT);
    };
    const Outcome r = run({"gang", path("tray.zav"), "--sim", "8,8,8", "--log", path("stopped.csv")}, hooks);
    EXPECT_EQ(r.code, 1);
    const auto lines = logLines(path("stopped.csv"));
    // Interrupted units are still logged, one line each with the "not done" result, and the exit
    // code is 1.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& [port, line] : lines) {
        SCOPED_TRACE(port.toStdString());
        EXPECT_EQ(line.value(3), "nicht ausgeführt (abgebrochen)");
    }
    for (std::size_t k = 1; k <= 3; ++k)
        EXPECT_EQ(stored(tray, k, 8), sim::SimTransmitter(8).storedConfig(8)) << "unit " << k;
}

TEST_F(CliUnits, WatchProgramsUnitsAsTheyArePluggedInUntilCtrlC)
{
    makeFile();
    sim::SimHidPort tray({8, 8, 8, 8});
    // All four units start unplugged and only the first is plugged in, so watch waits for each one
    // to appear.
    for (std::size_t k = 1; k <= 4; ++k)
        tray.unit(k).setPlugged(false);
    tray.unit(1).setPlugged(true);
    cli::Hooks hooks;
    hooks.simulator = &tray;
    QStringList seen;
    /* Each unit is plugged once the one before it passed; after the third, Ctrl+C. The fourth stays out. */
    hooks.unitState = [&](const QString& port, const QString& state) {
        seen << port + QLatin1Char(' ') + state;
        if (state != "ok")
            return;
        // Port "SIM 2" gives k = 2 and plugs unit 3; once "SIM 3" is OK, SIGINT ends the watch.
        const int k = port.mid(4).toInt();
        if (k < 3)
            tray.unit(static_cast<std::size_t>(k) + 1).setPlugged(true);
        else
            std::raise(SIGINT);
    };
    const Outcome r = run({"gang", path("tray.zav"), "--sim", "8,8,8,8", "--watch", "--verify", "--log", path("watch.csv")}, hooks);
    // Ending watch with Ctrl+C after only successes gives exit 0, unlike the interrupted gang
    // above.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Each unit goes through waiting, writing and ok in turn, and the next is only plugged in
    // after the one before it passed.
    EXPECT_EQ(seen, QStringList({"SIM 1 waiting", "SIM 1 writing", "SIM 1 ok", "SIM 2 waiting", "SIM 2 writing", "SIM 2 ok",
                                 "SIM 3 waiting", "SIM 3 writing", "SIM 3 ok"}));
    EXPECT_TRUE(r.out.contains("SIM 2: schreibt …\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("SIM 3: OK\n")) << r.out.toStdString();
    const auto lines = logLines(path("watch.csv"));
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(lines.at(QStringLiteral("SIM %1").arg(k)).value(3), "OK");
        EXPECT_EQ(stored(tray, k, 8), written);
    }
    // Unit 4 was never plugged in and keeps its fresh configuration.
    EXPECT_EQ(stored(tray, 4, 8), sim::SimTransmitter(8).storedConfig(8));
}

} // namespace
