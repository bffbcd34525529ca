#include "app/SingleInstance.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QThread>

namespace {
QString userName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}
} // namespace

QString defaultInstanceKey()
{
    const QString key = qEnvironmentVariable("KONFIG_INSTANCE_KEY");
    return key.isEmpty() ? QStringLiteral("konfigsoftware") : key;
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_name(key + QLatin1Char('-') + userName())
{
    /* An abstract socket name cannot be stolen from a live server and leaves nothing behind after a crash. */
    m_server.setSocketOptions(QLocalServer::UserAccessOption | QLocalServer::AbstractNamespaceOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] { readFrom(s); });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (s->bytesAvailable() > 0)
                readFrom(s);
        }
    });
}

bool SingleInstance::handOver(const QStringList& arguments)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(1000))
        return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << arguments;
    socket.write(data);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::start(const QStringList& arguments)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (handOver(arguments))
            return false;
        if (m_server.listen(m_name))
            return true;
        /* Another start won the race for the name between our two steps: hand over to it. */
        QThread::msleep(50);
    }
    qWarning("Die Prüfung auf ein schon laufendes Programm ist fehlgeschlagen (%s); es läuft ohne sie weiter.",
             qPrintable(m_server.errorString()));
    return true;
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    QDataStream in(socket);
    in.startTransaction();
    QStringList arguments;
    in >> arguments;
    if (in.commitTransaction())
        emit otherInstance(arguments);
}
