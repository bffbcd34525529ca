// The built program as a user starts it: single instance, closing by signal, simulator choice.
#include "support/CaseNames.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each test gets its own config and runtime folders, and an instance key made unique by this
// process's id.
class Program : public ::testing::Test {
protected:
    QTemporaryDir configHome;
    QTemporaryDir runtime;
    QString key = QStringLiteral("konfig-test-%1").arg(QCoreApplication::applicationPid());

    // Runs offscreen, keeps settings and the instance socket inside the temporary folders, and
    // chooses the simulated units through KONFIG_SIMULATOR.
    QProcessEnvironment environment(const QString& simulator = "1") const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", configHome.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("KONFIG_INSTANCE_KEY", key);
        env.insert("KONFIG_SIMULATOR", simulator);
        return env;
    }

    void start(QProcess& p, const QString& simulator = "1", const QStringList& args = {}) const
    {
        p.setProcessEnvironment(environment(simulator));
        p.start(KONFIG_PROGRAM, args);
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    /* The first instance listens once its window exists; poll its server the way a second start would. */
    bool waitUntilListening(const QProcess& first) const
    {
        // The server name the program listens on is the runtime folder joined with the key and the
        // effective user id.
        const QString name = runtime.filePath(key + '-' + QString::number(::geteuid()));
        QElapsedTimer t;
        t.start();
        // Gives up after 10 s, or at once if the first program has ended.
        while (t.elapsed() < 10000 && first.state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(name);
            if (probe.waitForConnected(100))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QString settingsFile() const { return configHome.path() + "/ZAV/Konfigsoftware.conf"; }
};

// An ASSERT failure here returns only from this helper, and the calling test goes on.
void stop(QProcess& p, int signal)
{
    ::kill(static_cast<pid_t>(p.processId()), signal);
    ASSERT_TRUE(p.waitForFinished(10000));
}

} // namespace

TEST_F(Program, SecondStartHandsOverAndEndsWhileTheFirstKeepsRunning)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilListening(first));

    QProcess second;
    // The second start passes a file name, hands it over to the first and ends with code 0.
    start(second, "1", {"datei.zav"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    stop(first, SIGTERM);
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
}

/* Idle connections as many as a flood leaves open: the running program closes what it cannot take and
   keeps listening, so a normal second start still hands over and ends. */
TEST_F(Program, AThousandIdleConnectionsLeaveASecondStartThatHandsOver)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilListening(first));
    // The same socket path that waitUntilListening probes, as a raw Unix socket address.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(runtime.filePath(key + '-' + QString::number(::geteuid())));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    std::vector<int> idle;
    while (idle.size() < 1000) {
        // A non-blocking connect to a Unix socket fails with EAGAIN while the listen backlog is
        // full, so the loop waits 1 ms and tries again; any other error fails the test.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            idle.push_back(fd);
            continue;
        }
        ::close(fd);
        ASSERT_EQ(errno, EAGAIN) << "the program stopped listening";
        QThread::msleep(1);
    }
    QProcess second;
    start(second, "1", {"datei.zav"});
    ASSERT_TRUE(second.waitForFinished(10000));
    // The idle sockets stay open until the second start has finished.
    for (int fd : idle)
        ::close(fd);
    const QByteArray err = second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 0);
    // The second start still reports on standard error that the program is already running.
    EXPECT_TRUE(err.contains("läuft bereits")) << err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first, SIGTERM);
}

struct SignalCase {
    const char* name;
    int signal;
};

class ClosingBySignal : public Program, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ClosingBySignal, WritesTheSettingsLikeClosingTheWindow)
{
    QProcess p;
    start(p);
    ASSERT_TRUE(waitUntilListening(p));
    // The settings file does not exist before the program ends.
    EXPECT_FALSE(QFile::exists(settingsFile())) << "nothing is stored before the window closes";
    stop(p, GetParam().signal);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QSettings stored(settingsFile(), QSettings::IniFormat);
    // A signal writes the settings with these values, just as closing the window does.
    EXPECT_EQ(stored.value("last").toString(), "0");
    EXPECT_EQ(stored.value("lang").toString(), "0");
}

INSTANTIATE_TEST_SUITE_P(Signals, ClosingBySignal,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Int", SIGINT}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Program, ASimulatorValueThatIsNoDeviceCodeIsReported)
{
    QProcess p;
    // 5 is not a device code the program accepts, so it reports the value on standard error and
    // still starts.
    start(p, "5");
    ASSERT_TRUE(waitUntilListening(p));
    stop(p, SIGTERM);
    EXPECT_TRUE(p.readAllStandardError().contains("KONFIG_SIMULATOR=5"));
}

TEST_F(Program, WithoutADisplayItExplainsHowToStartInsteadOfAborting)
{
    QProcess p;
    auto env = environment();
    // With no display variables and no platform set, the program ends with code 1 and prints the
    // message with the start command.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(KONFIG_PROGRAM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains("Kein Bildschirm gefunden")) << err.toStdString();
    EXPECT_TRUE(err.contains("xvfb-run -a ./run.sh")) << err.toStdString();
}
