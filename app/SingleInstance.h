#pragma once
/// One running program per user: a second start hands its command line to the running one and ends.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

/// What one hand-over may be: its size and number of arguments, the time it may take to arrive, and
/// how many may be under way at once.
struct HandOverLimits {
    qsizetype maxBytes = 64 * 1024;
    int maxArguments = 16;
    int timeoutMs = 2000;
    int maxConnections = 8;
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// key names the instance; the user id is added, and the socket lies in the user's private runtime
    /// folder, so that users neither see nor reach each other.
    /// limits: what one hand-over may be (tests shorten the time).
    explicit SingleInstance(const QString& key, HandOverLimits limits = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True when this process is to run: it is the first instance and now listens for later ones, or
    /// the name is unusable or held by someone else (one warning; nothing is handed over). False when an
    /// instance of this user runs and took the arguments: this process should end.
    bool start(const QStringList& arguments);

    /// The socket's full path (empty before start, or when no private folder could be had).
    QString serverName() const { return m_path; }
    bool isListening() const { return m_listenFd >= 0; }

signals:
    /// A later start of the same user handed over its command line.
    void otherInstance(const QStringList& arguments);

private:
    enum class Claim { Listening, Running, Refused };
    Claim claimName(QLocalSocket& socket, QString* why);
    bool listenNow(QString* why);
    void stopListening();
    void closeListener();
    bool runAlone(const QString& why) const;
    void acceptPending();
    void acceptFailed(int error);
    void admit(int fd);
    struct Incoming;
    void readFrom(QLocalSocket* socket, Incoming* in);
    void finish(QLocalSocket* socket, Incoming* in);
    void drop(QLocalSocket* socket, Incoming* in, const char* why);

    QString m_key;
    QString m_path;
    HandOverLimits m_limits;
    int m_listenFd = -1;
    /// The socket file this instance made: only that one is removed at the end.
    quint64 m_device = 0, m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    int m_open = 0;
    bool m_refusalLogged = false;
};

/// The key of this program: KONFIG_INSTANCE_KEY when set (tests), else "konfigsoftware".
QString defaultInstanceKey();

/// The socket's file name for key: the key and the user id ("konfigsoftware-1000").
QString instanceSocketName(const QString& key);

/// One hand-over as it travels: its length, the number of arguments, then each argument's length and
/// UTF-8 bytes (all lengths 32-bit, most significant byte first).
QByteArray encodeHandOver(const QStringList& arguments);
/// The arguments of one message body (what follows the length), or nothing when it is malformed or holds
/// more than maxArguments.
std::optional<QStringList> decodeHandOver(const QByteArray& body, int maxArguments);
