#include "app/SingleInstance.h"
#include "app/LogCategory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

/* DESIGN: the socket is a file in the user's runtime folder (mode 0700, owned by the user), named by
   user id; an abstract name would have no file permissions and could be taken or reached by any user.
   Both sides check the peer's user id. "Connect, else remove a stale file and listen" runs under an
   flock() on a lock file in the same folder, so two starts never both become the first instance, and an
   ending instance removes only the socket file it made, under the same lock. */

namespace {
constexpr char Ack = '\x06';
constexpr int HeaderBytes = 4;
/* How long a start waits for the lock, and for a running instance to take its hand-over. */
constexpr int LockWaitMs = 3000;
constexpr int HandOverWaitMs = 3000;

QByteArray local(const QString& path) { return QFile::encodeName(path); }

bool isPrivateFolder(const QString& path, bool followLink)
{
    struct stat st {};
    const QByteArray p = local(path);
    if ((followLink ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

/* The user's runtime folder (Qt creates XDG_RUNTIME_DIR's folder 0700 and checks its owner); without one,
   a folder of the program's own in the temporary folder, made 0700. Either only when it is a folder of
   this user that nobody else may enter: a shared place is never used as it is. */
QString privateFolder(QString* why)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && isPrivateFolder(runtime, true))
            return runtime;
    }
    const QString own = QDir::tempPath() + QStringLiteral("/konfigsoftware-%1").arg(::geteuid());
    ::mkdir(local(own).constData(), 0700);
    if (isPrivateFolder(own, false))
        return own;
    *why = QStringLiteral("kein privater Ordner für die Übergabe: %1 gehört nicht allein diesem Benutzer").arg(own);
    return {};
}

/* Held while a start decides between handing over and listening, and while an instance removes its socket. */
class FolderLock {
public:
    explicit FolderLock(const QString& path)
        : m_fd(::open(local(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        QElapsedTimer clock;
        clock.start();
        while (m_fd >= 0 && !m_held) {
            m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
            if (!m_held && clock.elapsed() > LockWaitMs)
                break;
            if (!m_held)
                QThread::msleep(10);
        }
    }
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_held; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_held = false;
    }

private:
    int m_fd;
    bool m_held = false;
};

/* The user id of the process at the other end of a Unix socket, or -1. */
long long peerUid(qintptr fd)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (fd < 0 || ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return -1;
    return cred.uid;
}

/* Sends the hand-over and waits for the running instance to confirm it has it whole. */
bool handOver(QLocalSocket& socket, const QStringList& arguments)
{
    socket.write(encodeHandOver(arguments));
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(1000))
        return false;
    while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(HandOverWaitMs)) {
    }
    char reply = 0;
    const bool taken = socket.getChar(&reply) && reply == Ack;
    socket.disconnectFromServer();
    return taken;
}

} // namespace

/* What one connection has sent so far, and its time to finish; lives as a child of its socket. */
struct SingleInstance::Incoming : QObject {
    using QObject::QObject;
    QByteArray data;
    qsizetype expected = HeaderBytes;
    bool headerRead = false;
    QTimer timer;
};

QString defaultInstanceKey()
{
    const QString key = qEnvironmentVariable("KONFIG_INSTANCE_KEY");
    return key.isEmpty() ? QStringLiteral("konfigsoftware") : key;
}

QString instanceSocketName(const QString& key) { return key + QLatin1Char('-') + QString::number(::geteuid()); }

QByteArray encodeHandOver(const QStringList& arguments)
{
    QByteArray body;
    const auto put = [&body](quint32 n) {
        char bytes[4];
        qToBigEndian(n, bytes);
        body.append(bytes, 4);
    };
    put(static_cast<quint32>(arguments.size()));
    for (const QString& a : arguments) {
        const QByteArray utf8 = a.toUtf8();
        put(static_cast<quint32>(utf8.size()));
        body += utf8;
    }
    char length[4];
    qToBigEndian(static_cast<quint32>(body.size()), length);
    return QByteArray(length, 4) + body;
}

std::optional<QStringList> decodeHandOver(const QByteArray& body, int maxArguments)
{
    qsizetype at = 0;
    const auto take = [&body, &at](quint32* n) {
        if (body.size() - at < 4)
            return false;
        *n = qFromBigEndian<quint32>(body.constData() + at);
        at += 4;
        return true;
    };
    quint32 count = 0;
    if (!take(&count) || count > static_cast<quint32>(maxArguments))
        return std::nullopt;
    QStringList arguments;
    for (quint32 i = 0; i < count; ++i) {
        quint32 size = 0;
        if (!take(&size) || size > static_cast<quint64>(body.size() - at))
            return std::nullopt;
        const QByteArray utf8 = body.mid(at, size);
        at += size;
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(utf8);
        if (decode.hasError() || utf8.contains('\0'))
            return std::nullopt;
        arguments << text;
    }
    if (at != body.size())
        return std::nullopt;
    return arguments;
}

SingleInstance::SingleInstance(const QString& key, HandOverLimits limits, QObject* parent)
    : QObject(parent), m_key(key), m_limits(limits)
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
    qDeleteAll(findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly));
}

bool SingleInstance::runAlone(const QString& why) const
{
    qCWarning(lcApp,
              "Die Prüfung auf ein schon laufendes Programm ist fehlgeschlagen (%s); es läuft ohne sie weiter "
              "und übergibt nichts.",
              qPrintable(why));
    return true;
}

bool SingleInstance::start(const QStringList& arguments)
{
    QString why;
    const QString folder = privateFolder(&why);
    if (folder.isEmpty())
        return runAlone(why);
    m_path = folder + QLatin1Char('/') + instanceSocketName(m_key);
    if (local(m_path).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        return runAlone(QStringLiteral("der Name %1 ist zu lang").arg(m_path));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        FolderLock lock(m_path + QStringLiteral(".lock"));
        if (!lock.held())
            return runAlone(QStringLiteral("%1.lock ist nicht zu sperren").arg(m_path));
        QLocalSocket socket;
        switch (claimName(socket, &why)) {
        case Claim::Listening:
            return true;
        case Claim::Refused:
            return runAlone(why);
        case Claim::Running:
            break;
        }
        lock.release();
        if (handOver(socket, arguments))
            return false;
        /* The running instance is busy with as many hand-overs as it takes at once, or ending: try again. */
        if (clock.elapsed() > HandOverWaitMs)
            return runAlone(QStringLiteral("das laufende Programm unter %1 nimmt keine Übergabe an").arg(m_path));
        QThread::msleep(100);
    }
}

SingleInstance::Claim SingleInstance::claimName(QLocalSocket& socket, QString* why)
{
    const QByteArray path = local(m_path);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT) {
            *why = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
            return Claim::Refused;
        }
        return listenNow(why) ? Claim::Listening : Claim::Refused;
    }
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        *why = QStringLiteral("der Name %1 ist belegt, aber nicht von einem Programm dieses Benutzers").arg(m_path);
        return Claim::Refused;
    }
    socket.connectToServer(m_path);
    if (socket.waitForConnected(1000)) {
        if (const long long uid = peerUid(socket.socketDescriptor()); uid != ::geteuid()) {
            *why = QStringLiteral("unter %1 läuft ein Programm des Benutzers %2").arg(m_path).arg(uid);
            return Claim::Refused;
        }
        return Claim::Running;
    }
    if (socket.error() != QLocalSocket::ConnectionRefusedError && socket.error() != QLocalSocket::ServerNotFoundError) {
        *why = QStringLiteral("%1: %2").arg(m_path, socket.errorString());
        return Claim::Refused;
    }
    /* Left by an instance that crashed: nobody listens. The lock keeps other starts out meanwhile. */
    ::unlink(path.constData());
    return listenNow(why) ? Claim::Listening : Claim::Refused;
}

bool SingleInstance::listenNow(QString* why)
{
    const QByteArray path = local(m_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    struct stat st {};
    /* The folder is private; the file is made the owner's alone as well. */
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 64) != 0 || ::lstat(path.constData(), &st) != 0) {
        *why = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void SingleInstance::stopListening()
{
    if (m_listenFd < 0)
        return;
    FolderLock lock(m_path + QStringLiteral(".lock"));
    closeListener();
}

void SingleInstance::closeListener()
{
    const QByteArray path = local(m_path);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(path.constData());
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
}

void SingleInstance::acceptPending()
{
    /* A few at a time, so that a flood of connections leaves the main loop its turn. */
    for (int i = 0; i < 64 && m_listenFd >= 0; ++i) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            admit(fd);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        else if (errno != EINTR && errno != ECONNABORTED)
            return acceptFailed(errno);
    }
}

void SingleInstance::acceptFailed(int error)
{
    qCWarning(lcApp, "Übergaben werden gerade nicht angenommen (%s); es geht gleich weiter.", std::strerror(error));
    /* Out of descriptors or memory passes: pause and take them again. Anything else: listen anew. */
    if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        m_notifier->setEnabled(false);
        QTimer::singleShot(200, this, [this] {
            if (m_notifier)
                m_notifier->setEnabled(true);
        });
        return;
    }
    FolderLock lock(m_path + QStringLiteral(".lock"));
    closeListener();
    QString why;
    if (!lock.held() || !listenNow(&why))
        qCWarning(lcApp, "Übergaben werden nicht mehr angenommen (%s).", qPrintable(why));
}

void SingleInstance::admit(int fd)
{
    if (m_open >= m_limits.maxConnections) {
        ::close(fd);
        if (!std::exchange(m_refusalLogged, true))
            qCWarning(lcApp, "Zu viele Übergaben auf einmal: weitere Verbindungen werden geschlossen.");
        return;
    }
    if (const long long uid = peerUid(fd); uid != ::geteuid()) {
        ::close(fd);
        qCWarning(lcApp, "Übergabe von Benutzer %lld abgelehnt: nur Starts desselben Benutzers werden angenommen.", uid);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        return;
    }
    ++m_open;
    m_refusalLogged = false;
    socket->setReadBufferSize(m_limits.maxBytes + HeaderBytes);
    auto* in = new Incoming(socket);
    /* Counted until it closes or goes, whichever comes first. */
    const auto release = [this, counted = std::make_shared<bool>(true)] {
        if (std::exchange(*counted, false))
            --m_open;
    };
    connect(socket, &QLocalSocket::disconnected, this, release);
    connect(socket, &QObject::destroyed, this, release);
    connect(socket, &QLocalSocket::readyRead, in, [this, socket, in] { readFrom(socket, in); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    in->timer.setSingleShot(true);
    connect(&in->timer, &QTimer::timeout, in, [this, socket, in] { drop(socket, in, "nicht rechtzeitig vollständig"); });
    in->timer.start(m_limits.timeoutMs);
    if (socket->bytesAvailable() > 0)
        readFrom(socket, in);
}

/* Reading and the timer end; the socket goes once it is closed. */
void SingleInstance::finish(QLocalSocket* socket, Incoming* in)
{
    in->timer.stop();
    socket->disconnect(in);
    in->deleteLater();
}

void SingleInstance::drop(QLocalSocket* socket, Incoming* in, const char* why)
{
    qCWarning(lcApp, "Übergabe abgelehnt (%s); die Verbindung ist geschlossen.", why);
    finish(socket, in);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::readFrom(QLocalSocket* socket, Incoming* in)
{
    /* Read piece by piece up to what the message announced; it never grows past the limit. */
    while (socket->bytesAvailable() > 0 && in->data.size() < in->expected) {
        in->data += socket->read(in->expected - in->data.size());
        if (in->headerRead || in->data.size() < HeaderBytes)
            continue;
        const quint32 length = qFromBigEndian<quint32>(in->data.constData());
        if (length > static_cast<quint64>(m_limits.maxBytes))
            return drop(socket, in, "zu lang");
        in->headerRead = true;
        in->expected = HeaderBytes + length;
    }
    if (!in->headerRead || in->data.size() < in->expected)
        return;
    const auto arguments = decodeHandOver(in->data.mid(HeaderBytes), m_limits.maxArguments);
    if (!arguments)
        return drop(socket, in, "fehlerhaft oder zu viele Argumente");
    finish(socket, in);
    /* The confirmation goes out now: the program may end before its event loop would send it, and the
       second start would then take itself for the first. */
    socket->putChar(Ack);
    socket->flush();
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
    emit otherInstance(*arguments);
}
