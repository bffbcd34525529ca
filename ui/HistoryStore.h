#pragma once
/// The configuration history on disk: each configuration read from the device or written to it, as
/// a configuration file in <data folder>/Verlauf/<device type>/ (config/History.h names them). A
/// configuration that repeats the entry of its type written last byte for byte is not stored again.
/// The folders are the user's alone (0700), the entries too (0600); a symbolic link in place of a
/// type's folder or of an entry is refused with one log line, nothing is written through it.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <map>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/History.h"
#include "config/Items.h"
#include "config/LoopCheck.h"

class HistoryStore : public QObject {
    Q_OBJECT
public:
    /// root: the folder holding one folder per device type; empty for the user's data folder
    /// (QStandardPaths::AppDataLocation + "/Verlauf").
    explicit HistoryStore(QString root = {}, QObject* parent = nullptr);

    QString root() const { return m_root; }
    void setRoot(const QString& root) { m_root = root; }

    enum class Outcome { Stored, Repeated, Failed };
    /// Stores a configuration of `type` as the window holds it. A failure says why in failed() and
    /// nothing else: reading and writing the device go on.
    Outcome record(const config::DeviceTypeInfo& type, const config::ItemStore& items,
                   config::HistoryDirection direction, const QDateTime& at = QDateTime::currentDateTime());

    /// Stores the record of a loop check as "<date time> Schleifenprüfung.csv" in the type's folder,
    /// whole or not at all. A failure says why in failed() and nothing else.
    Outcome recordLoopCheck(const config::DeviceTypeInfo& type, const config::LoopCheck& check,
                            const QDateTime& at = QDateTime::currentDateTime());
    /// The folder of a device type's entries.
    QString folderOf(const config::DeviceTypeInfo& type) const;

    /// Every entry of every device type, newest first.
    std::vector<config::HistoryEntry> entries() const;
    /// Deletes an entry's file; false when it could not be deleted.
    bool remove(const config::HistoryEntry& entry);

signals:
    /// A configuration could not be stored: one line for the log.
    void failed(const QString& logLine);
    /// An entry was added or deleted.
    void changed();

private:
    QString m_root;
    /// Per device code, the entry this store wrote last: what a new configuration is compared with.
    std::map<int, QString> m_lastWritten;
};
