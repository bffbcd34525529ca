// The single-instance server as later starts and other users meet it: its private socket, the peer's
// user id on both sides, and the bounds of one hand-over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ForeignSender.h"
#include "app/SingleInstance.h"

namespace {

using foreign::Nobody;

// Warnings seen by the installed handler. SetUp clears them so each test counts only its own, and
// several tests compare exact counts.
QStringList gWarnings;
// Keeps only warning-level texts. Other message types are dropped and are not passed on to the
// previous handler.
void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        gWarnings << text;
}

// Runs the Qt event loop in slices of up to 10 ms until done() is true or ms milliseconds have
// passed. done() is checked before each slice, so with ms 0 it still runs once. Nothing is
// returned, so callers test their own condition afterwards.
void runEventsUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Copies the file-system encoding of path into a zero-initialised address, so the bytes after the
// copied path stay NUL.
sockaddr_un addressOf(const QString& path)
{
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(a.sun_path, p.constData(), static_cast<size_t>(p.size()));
    return a;
}

/* A client connection as a raw descriptor (not blocking), retried while the server's queue is full. */
int connectTo(const QString& path)
{
    const sockaddr_un a = addressOf(path);
    // Tries up to 500 times. On a non-blocking Unix socket, EAGAIN from connect means the
    // listener's queue is full. The loop then gives the in-process server up to 5 ms of events to
    // accept, and retries with a fresh socket. Any other error returns -1 at once.
    for (int attempt = 0; attempt < 500; ++attempt) {
        // Non-blocking, so later sends and reads never stall this thread, which also has to drive
        // the server's event loop.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
            return fd;
        ::close(fd);
        if (errno != EAGAIN)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return -1;
}

// Sends every byte on a non-blocking descriptor and resumes at offset at after partial sends.
// Between tries it runs events so the server can drain the socket. It stops when all bytes are
// sent, on an error other than EAGAIN, or after 5 s. MSG_NOSIGNAL turns a send to a closed peer
// into an error instead of SIGPIPE.
void sendAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    runEventsUntil([&] {
        const auto n = ::send(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (n > 0)
            at += n;
        return at == bytes.size() || (n < 0 && errno != EAGAIN);
    });
}

// Open is also what replyOn returns when its deadline passes with neither a byte nor a close.
enum class Reply { Taken, Closed, Open };
/* What the server answers: its confirmation, closing without one, or nothing yet. */
Reply replyOn(int fd, int ms = 5000)
{
    // Reads at most one byte without waiting. One byte counts as the confirmation. A return of
    // zero counts as closed, and so does any error other than EAGAIN or EWOULDBLOCK, such as a
    // reset. With ms 0 this is a single check.
    Reply r = Reply::Open;
    runEventsUntil(
        [&] {
            char c = 0;
            const auto n = ::recv(fd, &c, 1, MSG_DONTWAIT);
            if (n > 0)
                r = Reply::Taken;
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                r = Reply::Closed;
            return r != Reply::Open;
        },
        ms);
    return r;
}

// Puts the body's size in front of it as four big-endian bytes, the framing encodeHandOver emits
// (checked in the first test). Frames whose body encodeHandOver would never produce are built this
// way.
QByteArray withLength(const QByteArray& body)
{
    char length[4];
    qToBigEndian(static_cast<quint32>(body.size()), length);
    return QByteArray(length, 4) + body;
}

// Points XDG_RUNTIME_DIR at a fresh temporary directory and sets a per-process instance key. This
// keeps each test's socket apart from every other run's.
class Instance : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    // The process id keeps the keys of concurrently running test binaries apart.
    QString key = QStringLiteral("konfig-single-%1").arg(QCoreApplication::applicationPid());
    // Argument lists delivered through otherInstance, in arrival order.
    QList<QStringList> received;
    std::unique_ptr<SingleInstance> server;
    /// The limits of the instances a test creates: a short time, so that a stalled hand-over ends soon.
    HandOverLimits limits{.timeoutMs = 300};
    // Handler that was active before SetUp; TearDown puts it back.
    QtMessageHandler previous = nullptr;

    void SetUp() override
    {
        // Set before any SingleInstance is built. listen() asserts that the server's name lies in
        // this directory.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("KONFIG_INSTANCE_KEY", key.toUtf8());
        gWarnings.clear();
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        // The server is destroyed before the old handler returns, so anything it logs while
        // closing still reaches collect.
        server.reset();
        qInstallMessageHandler(previous);
    }

    // The expected socket path: instanceSocketName(key) inside the temporary runtime directory.
    QString path() const { return runtime.filePath(instanceSocketName(key)); }

    // Starts the fixture's server and records every otherInstance list in received. A failing
    // ASSERT_ here returns only from this helper, not from the calling test.
    void listen()
    {
        server = std::make_unique<SingleInstance>(key, limits);
        QObject::connect(server.get(), &SingleInstance::otherInstance, [this](const QStringList& a) { received << a; });
        // A start that returns true and then listens is the one that became the running instance,
        // rather than one that handed over.
        ASSERT_TRUE(server->start({QStringLiteral("konfigsoftware")}));
        ASSERT_TRUE(server->isListening());
        ASSERT_EQ(server->serverName(), path());
    }

    /* A well-formed hand-over is still taken: the server listens and answers (tried again, as a start
       does, while the server still counts connections just closed). */
    void expectStillTaken()
    {
        // Starts at Closed so the loop runs at least once. Each try uses a fresh connection and
        // ends as soon as the server confirms instead of closing.
        Reply reply = Reply::Closed;
        for (int attempt = 0; attempt < 20 && reply == Reply::Closed; ++attempt) {
            const int fd = connectTo(path());
            ASSERT_GE(fd, 0);
            sendAll(fd, encodeHandOver({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/gut.zav")}));
            reply = replyOn(fd);
            ::close(fd);
        }
        EXPECT_EQ(reply, Reply::Taken);
        // The signal may come after the confirmation byte, so events keep running until a list is
        // recorded.
        runEventsUntil([this] { return !received.isEmpty(); });
        ASSERT_FALSE(received.isEmpty());
        // last(), since earlier hand-overs in the same test may already be in received.
        EXPECT_EQ(received.last(), QStringList({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/gut.zav")}));
    }
};

} // namespace

// decodeHandOver takes the body after the four length bytes plus the largest argument count
// allowed.
TEST(HandOverMessage, ComesBackAsSentAndRefusesWhatIsMalformed)
{
    // Non-ASCII characters, a space and an empty string all have to survive the round trip.
    const QStringList arguments{QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/Gerät ä.zav"), QString()};
    const QByteArray message = encodeHandOver(arguments);
    EXPECT_EQ(qFromBigEndian<quint32>(message.constData()), static_cast<quint32>(message.size() - 4));
    EXPECT_EQ(decodeHandOver(message.mid(4), 16), arguments);
    // Three arguments against a limit of two.
    EXPECT_EQ(decodeHandOver(message.mid(4), 2), std::nullopt) << "more arguments than allowed";
    // mid(4, size - 5) drops the body's last byte.
    EXPECT_EQ(decodeHandOver(message.mid(4, message.size() - 5), 16), std::nullopt) << "cut short";
    EXPECT_EQ(decodeHandOver(message.mid(4) + "x", 16), std::nullopt) << "bytes after the last argument";
    EXPECT_EQ(decodeHandOver(QByteArray("\0\0\0\1\0\0\0\2\xff\xfe", 10), 16), std::nullopt) << "no UTF-8";
    EXPECT_EQ(decodeHandOver(QByteArray("\0\0\0\1\0\0\0\2a\0", 10), 16), std::nullopt) << "a NUL in a name";
    EXPECT_EQ(decodeHandOver(QByteArray("\xff\xff\xff\xff", 4), 16), std::nullopt);
}

TEST_F(Instance, ListensInThePrivateFolderAndASecondStartOfTheUserHandsOver)
{
    listen();
    struct stat st {};
    // lstat, so a symbolic link at the path is not followed and taken for the socket.
    ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // No group or other permission bit may be set.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket file is the owner's alone";
    expectStillTaken();
    bool runs = true;
    // The second start runs on its own thread so this thread can keep processing the server's
    // events while that start waits for its answer.
    std::thread second([&] { runs = SingleInstance(key, limits).start({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/b.zav")}); });
    // Two lists are expected: the one from expectStillTaken and this one.
    runEventsUntil([&] { return received.size() == 2; });
    second.join();
    EXPECT_FALSE(runs) << "the second start ends";
    EXPECT_EQ(received.value(1), QStringList({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/b.zav")}));
    // Destroying the listening instance must take its socket file with it.
    server.reset();
    EXPECT_FALSE(QFile::exists(path())) << "the ending instance removes its socket";
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join('\n').toStdString();
}

// A socket that is bound and then closed leaves a socket file with no listener behind it, as a
// crash would. listen() has to succeed on that same path anyway.
TEST_F(Instance, ASocketLeftByACrashIsReplacedAndListenedOn)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = addressOf(path());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    listen();
    expectStillTaken();
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join('\n').toStdString();
}

// One malformed frame. Its name becomes the generated test's name and is what PrintTo shows.
struct BadMessage {
    const char* name;
    QByteArray bytes;
};
// Prints a case by its name instead of dumping its bytes.
void PrintTo(const BadMessage& c, std::ostream* os) { *os << c.name; }

class RefusedMessage : public Instance, public ::testing::WithParamInterface<BadMessage> {};

// For each bad frame, the server must close without the confirmation byte, deliver nothing and log
// exactly one matching warning. Afterwards it must still take a proper hand-over.
TEST_P(RefusedMessage, ClosesTheConnectionHandsNothingOnAndKeepsListening)
{
    listen();
    const int fd = connectTo(path());
    ASSERT_GE(fd, 0);
    sendAll(fd, GetParam().bytes);
    EXPECT_EQ(replyOn(fd), Reply::Closed);
    ::close(fd);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(gWarnings.filter(QStringLiteral("Übergabe abgelehnt")).size(), 1) << gWarnings.join('\n').toStdString();
    expectStillTaken();
}

// n distinct short arguments: a0, a1, and so on.
QStringList manyArguments(int n)
{
    QStringList a;
    for (int i = 0; i < n; ++i)
        a << QStringLiteral("a%1").arg(i);
    return a;
}

// Frames at the edges of the limits: a body one byte over 64 KiB, 1 MiB following an announced
// length, seventeen arguments, a body that is not UTF-8, a frame missing its last two bytes, and
// only half of a length prefix. The last two leave the server waiting for bytes that never come.
// Only the fixture's 300 ms timeout can close those within replyOn's 5 s.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusedMessage,
    ::testing::Values(BadMessage{"LongerThan64KiB", withLength(QByteArray(64 * 1024 + 1, 'x'))},
                      BadMessage{"EndlessAnnounced", QByteArray("\xff\xff\xff\xf0", 4) + QByteArray(1 << 20, 'x')},
                      BadMessage{"SeventeenArguments", encodeHandOver(manyArguments(17))},
                      BadMessage{"NoUtf8", withLength(QByteArray("\0\0\0\1\0\0\0\3a\xff\xfe", 11))},
                      BadMessage{"NeverFinished", encodeHandOver(manyArguments(3)).chopped(2)},
                      BadMessage{"OnlyHalfTheLength", QByteArray("\0\0", 2)}),
    [](const auto& p) { return std::string(p.param.name); });

// The largest frame that is still accepted: sixteen arguments and a body of exactly 64 KiB.
TEST_F(Instance, SixteenArgumentsAndNearly64KiBAreStillTaken)
{
    listen();
    QStringList arguments = manyArguments(15);
    // The body size with an empty sixteenth argument, taken from 64 KiB, leaves the room for that
    // argument. Filling it with rest ASCII characters, one UTF-8 byte each, brings the body to
    // exactly 65536 bytes.
    const qsizetype rest = 64 * 1024 - (encodeHandOver(arguments + QStringList{QString()}).size() - 4);
    arguments << QString(rest, QLatin1Char('x'));
    const QByteArray message = encodeHandOver(arguments);
    // Four length bytes plus a 65536-byte body.
    ASSERT_EQ(message.size(), 4 + 64 * 1024);
    const int fd = connectTo(path());
    sendAll(fd, message);
    EXPECT_EQ(replyOn(fd), Reply::Taken);
    ::close(fd);
    runEventsUntil([this] { return !received.isEmpty(); });
    EXPECT_EQ(received.value(0), arguments);
}

TEST_F(Instance, TakesEightConnectionsAtOnceAndClosesFurtherOnesAtOnce)
{
    // A 60 s timeout keeps the idle connections from expiring during the test. That way, only the
    // limit on concurrent hand-overs can close the ninth.
    limits.timeoutMs = 60000;
    listen();
    std::vector<int> idle;
    // Eight connections that never send anything.
    for (int i = 0; i < 8; ++i)
        idle.push_back(connectTo(path()));
    const int ninth = connectTo(path());
    // The ninth must be closed well within replyOn's 5 s.
    EXPECT_EQ(replyOn(ninth), Reply::Closed);
    for (int fd : idle)
        EXPECT_EQ(replyOn(fd, 0), Reply::Open);
    for (int fd : idle)
        ::close(fd);
    ::close(ninth);
    // Once all are closed, a regular hand-over must work again.
    expectStillTaken();
}

TEST_F(Instance, AThousandIdleConnectionsLeaveASecondStartThatStillHandsOver)
{
    listen();
    std::vector<int> idle;
    // Far more idle connections than the eight served at once. connectTo keeps the event loop
    // running, so the server accepts and then closes or times these out while the loop fills.
    for (int i = 0; i < 1000; ++i)
        idle.push_back(connectTo(path()));
    // Every one of the 1000 connects has to succeed within connectTo's retries.
    ASSERT_EQ(std::count(idle.begin(), idle.end(), -1), 0);
    bool runs = true;
    std::thread second([&] { runs = SingleInstance(key, limits).start({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/c.zav")}); });
    // 10 s, because the second start may have to wait until idle connections time out.
    runEventsUntil([&] { return !received.isEmpty(); }, 10000);
    second.join();
    EXPECT_FALSE(runs);
    EXPECT_EQ(received.value(0), QStringList({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/c.zav")}));
    for (int fd : idle)
        ::close(fd);
    EXPECT_TRUE(server->isListening());
}

/* The server runs out of descriptors while a start connects: it waits, then takes the hand-over. */
TEST_F(Instance, AnAcceptErrorDoesNotEndListening)
{
#ifdef __SANITIZE_ADDRESS__
    /* With every descriptor taken, the sanitizers' own pointer check cannot open its pipe and reports
       the listener's notifier as a bad object. */
    GTEST_SKIP() << "no descriptor is left for the sanitizers' own checks";
#endif
    listen();
    std::vector<int> filler;
    // Opens /dev/null until open fails, so this process has no free descriptor left. The server's
    // accept of the child's connection then fails.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    // A forked child inherits the fillers. It closes its copies to get descriptors for its own
    // socket, while the parent stays starved.
    const pid_t child = ::fork();
    if (child == 0) {
        for (int fd : filler)
            ::close(fd);
        const sockaddr_un a = addressOf(path());
        const QByteArray message = encodeHandOver({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/d.zav")});
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The blocking connect succeeds through the listen queue even while the server cannot
        // accept. Exit code 2 means connect or write failed, 0 means a byte arrived within 8 s,
        // and 1 means anything else.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0
            || ::write(fd, message.constData(), static_cast<size_t>(message.size())) != message.size())
            ::_exit(2);
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        ::_exit(::poll(&p, 1, 8000) == 1 && ::read(fd, &c, 1) == 1 ? 0 : 1);
    }
    // Waits up to 3 s for the server's warning about the failed accept. Then it frees the
    // descriptors so a later accept can take the queued connection.
    runEventsUntil([] { return !gWarnings.filter(QStringLiteral("nicht angenommen")).isEmpty(); }, 3000);
    for (int fd : filler)
        ::close(fd);
    int status = -1;
    // Reaps the child without blocking so the server's events keep running.
    runEventsUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(received.value(0), QStringList({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/d.zav")}));
    EXPECT_TRUE(server->isListening());
}

/* Another user reaches the socket (the folder opened for the test): the server refuses by user id. */
TEST_F(Instance, AHandOverFromAnotherUserIsRefused)
{
    // Sending as another user needs root privileges.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a sender as another user";
    listen();
    // 0711 lets the other user pass through the runtime folder and 0666 lets it connect to the
    // socket. This leaves the server's user-id check as the only thing that can refuse it.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0666), 0);
    const QByteArray message = encodeHandOver({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/fremd.zav")});
    const pid_t child = foreign::sendAsNobody(path(), message);
    int status = -1;
    runEventsUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000);
    // The sender must see its connection closed without the confirmation byte.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == foreign::ClosedUnconfirmed) << status;
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(gWarnings.filter(QStringLiteral("Übergabe von Benutzer 65534 abgelehnt")).size(), 1)
        << gWarnings.join('\n').toStdString();
    // Owner-only again before the regular hand-over is checked.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    expectStillTaken();
}

struct HeldName {
    const char* name;
    bool foreignServer;   ///< a server of another user listens under the name
    bool fileOursAgain;   ///< its socket file then handed to this user
};
void PrintTo(const HeldName& c, std::ostream* os) { *os << c.name; }

class NameHeldBySomeoneElse : public Instance, public ::testing::WithParamInterface<HeldName> {};

/* The start runs on its own with one warning and sends the other user nothing. */
TEST_P(NameHeldBySomeoneElse, StartsAnywayWithOneWarningAndHandsNothingOver)
{
    const HeldName& c = GetParam();
    const QByteArray folder = QFile::encodeName(runtime.path());
    const QByteArray name = QFile::encodeName(path());
    pid_t child = -1;
    int done[2] = {-1, -1};
    // Without a foreign server, the socket name is held by a regular file.
    if (!c.foreignServer) {
        QFile plain(path());
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("kein Socket");
    } else {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to run a server as another user";
        // 0777 lets the child bind in the folder after it drops to Nobody.
        ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
        // ready tells the parent that the child listens; done tells the child to exit.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        const sockaddr_un a = addressOf(path());
        child = ::fork();
        if (child == 0) {
            // The group is changed first, because once root is given up with setuid the group can
            // no longer be changed.
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0)
                ::_exit(2);
            [[maybe_unused]] const auto w = ::write(ready[1], "r", 1);
            /* Until told to end: 1 when anything arrives. */
            for (;;) {
                // A poll timeout just loops again. Readable done means exit 0. A peer that sends a
                // byte within 500 ms means exit 1. A silent peer is closed and the loop goes on.
                pollfd p[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
                ::poll(p, 2, 10000);
                if (p[1].revents)
                    ::_exit(0);
                if (p[0].revents) {
                    const int peer = ::accept(fd, nullptr, nullptr);
                    pollfd q{peer, POLLIN, 0};
                    char byte = 0;
                    if (::poll(&q, 1, 500) == 1 && ::read(peer, &byte, 1) == 1)
                        ::_exit(1);
                    ::close(peer);
                }
            }
        }
        char r = 0;
        // Blocks until the child's socket is bound and listening.
        ASSERT_EQ(::read(ready[0], &r, 1), 1);
        if (c.fileOursAgain) {
            // The socket file now belongs to this process's user, while the listener behind it
            // still runs as the other user.
            ASSERT_EQ(::chown(name.constData(), 0, 0), 0);
        }
        // Back to owner-only, so the start meets a private folder again.
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }
    SingleInstance start(key);
    // The start has to run on its own: start returns true without listening and with exactly one
    // warning.
    EXPECT_TRUE(start.start({QStringLiteral("konfigsoftware"), QStringLiteral("/tmp/geheim.zav")}));
    EXPECT_FALSE(start.isListening());
    EXPECT_EQ(gWarnings.size(), 1) << gWarnings.join('\n').toStdString();
    if (child > 0) {
        // Child exit status 0 means nothing ever reached the other user's server.
        [[maybe_unused]] const auto w = ::write(done[1], "d", 1);
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's server got something: " << status;
    } else {
        QFile plain(path());
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_EQ(plain.readAll(), "kein Socket") << "what holds the name is left alone";
    }
}

// Three holders: a plain file, another user's server, and that server behind a socket file handed
// to this user.
INSTANTIATE_TEST_SUITE_P(Holders, NameHeldBySomeoneElse,
                         ::testing::Values(HeldName{"AFileThatIsNoSocket", false, false},
                                           HeldName{"AnotherUsersServer", true, false},
                                           HeldName{"AnotherUsersServerBehindOurFile", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });
