#pragma once
/// Records the configuration document's life into the measuring-point archive: every read with a
/// fitting checksum, every acknowledged write, every loop check, every file loaded, and free notes,
/// each with the measuring point named for the unit in use, who recorded it and where, the whole
/// configuration and what changed since the point's previous event. Owns nothing global: whoever
/// runs the program hands it the archive, the identity and the document.
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "archive/Event.h"
#include "archive/Tag.h"
#include "config/ConfigModel.h"
#include "config/LoopCheck.h"
#include "store/Archive.h"

class ConfigDocument;

/// Who records: the login name, the display name set in the program's settings, the host name.
struct ArchiveIdentity {
    QString user;
    QString userName;
    QString host;
};
/// The identity of this session: login and host from the system, the display name as given.
ArchiveIdentity sessionIdentity(const QString& displayName);

/// The measuring point a unit belongs to; an empty tag is "ohne Messstelle".
struct MeasuringPoint {
    QString tag;
    QString plant;
    QString location;

    friend bool operator==(const MeasuringPoint&, const MeasuringPoint&) = default;
};

/// The sentence refusing a tag, plant or location text (empty when it may be used).
QString tagProblemText(const QString& tag);
QString placeProblemText(const QString& text);

/// The archive file: KONFIG_ARCHIVE, else archiv.sqlite in the user's data folder.
QString defaultArchiveFile();

/// What the point's last recorded configuration differs in from the one just read.
struct LastVisit {
    archive::Moment at;
    QString who;   ///< display name, or the login without one
    std::vector<archive::ItemChange> changes;
};

/// The caption of the item with this control name ("rot bis"); the name itself for no item.
QString itemCaptionOf(std::string_view control);
/// One change as the window shows it: "Rot bis 100.0 → 120.0 µS", the item by its caption, list items
/// by their texts, the unit from the configuration when there is one.
QString itemChangeText(const archive::ItemChange& change, const config::ConfigModel* model = nullptr);
/// "Seit dem letzten Besuch am 12.03.2026 (M. Weber) geändert: Rot bis 100.0 → 120.0 µS".
QString lastVisitText(const LastVisit& visit, const config::ConfigModel& model);

class ArchiveRecorder : public QObject {
    Q_OBJECT
public:
    ArchiveRecorder(store::Archive& archive, ArchiveIdentity identity, ConfigDocument& document, QObject* parent = nullptr);

    store::Archive& archive() const { return m_archive; }
    const ArchiveIdentity& identity() const { return m_identity; }
    void setIdentity(ArchiveIdentity identity) { m_identity = std::move(identity); }

    /// Names the point of the unit in use; the refusal's sentence when a text may not be used (the
    /// point stays as it was then).
    QString setPoint(const MeasuringPoint& point);
    /// The unit was unplugged: its events go to "ohne Messstelle" until a point is named again.
    void forgetPoint();
    const MeasuringPoint& point() const { return m_point; }
    /// The port of the unit in use.
    void setPort(const QString& port) { m_port = port; }

    /// A configuration was read from the unit: the point's last recorded read or write is compared
    /// with it (lastVisit), and the read is recorded with those differences.
    store::Recorded recordRead(int deviceCode);
    /// Differences found by the last read against the point's previous visit; unset for a point
    /// without tag, without earlier read or write, or when nothing differed.
    const std::optional<LastVisit>& lastVisit() const { return m_lastVisit; }
    store::Recorded recordWritten(int deviceCode, const QString& reason);
    store::Recorded recordLoopCheck(int deviceCode, const config::LoopCheck& check);
    store::Recorded recordLoaded(int deviceCode, const QString& fileName);
    store::Recorded recordNote(const QString& note);

signals:
    /// An event was stored or kept in the journal.
    void recorded(const archive::Event& event, bool stored);
    /// One line for the log: why an event was kept in the journal or lost.
    void problem(const QString& logLine);

private:
    archive::Event newEvent(archive::EventKind kind, int deviceCode) const;
    std::optional<archive::Event> previousOf(std::initializer_list<archive::EventKind> kinds) const;
    store::Recorded record(archive::Event event);

    store::Archive& m_archive;
    ArchiveIdentity m_identity;
    ConfigDocument& m_document;
    MeasuringPoint m_point;
    QString m_port;
    std::optional<LastVisit> m_lastVisit;
};

/// The sentence naming a store problem with the file and what to do.
QString storeProblemText(const store::StoreError& error);
