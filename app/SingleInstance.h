#pragma once
/// One running program per user: a second start hands its command line to the running one and ends.
#include <QLocalServer>
#include <QObject>
#include <QStringList>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// key names the instance; the user's name is added so that users do not see each other.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    /// True when this process is the first instance and now listens for later ones. False when another
    /// instance runs: arguments have then been handed to it and this process should end.
    bool start(const QStringList& arguments);

    QString serverName() const { return m_name; }

signals:
    /// A later start handed over its command line.
    void otherInstance(const QStringList& arguments);

private:
    bool handOver(const QStringList& arguments);
    void readFrom(class QLocalSocket* socket);
    QString m_name;
    QLocalServer m_server;
};

/// The key of this program: KONFIG_INSTANCE_KEY when set (tests), else "konfigsoftware".
QString defaultInstanceKey();
