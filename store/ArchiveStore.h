#pragma once
/// The measuring-point archive on an embedded SQLite database: events are appended, never changed or
/// removed (the database refuses UPDATE and DELETE on them), each chained to its workstation's previous
/// event by its hash. The file is opened in WAL mode with full sync, so a stored event survives a crash
/// or a power cut the moment append() returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/Chain.h"
#include "archive/Event.h"

struct sqlite3;

namespace store {

/// Why the archive cannot do what was asked; the edge words it with the file's name.
enum class StoreProblem : std::uint8_t {
    CannotOpen,     ///< the file cannot be opened or made (folder missing, no permission)
    NotADatabase,   ///< the file is no SQLite database
    Damaged,        ///< the database is damaged
    NewerSchema,    ///< made by a newer program; this one does not change it
    ReadOnly,       ///< the file or its folder cannot be written
    Locked,         ///< another program holds it locked
    DiskFull,       ///< the disk is full
    Failed,         ///< anything else SQLite reports
};

struct StoreError {
    StoreProblem problem = StoreProblem::Failed;
    std::string file;
    std::string detail;   ///< SQLite's own message, for the log
};

/// The schema version this program writes; older files are migrated when opened.
inline constexpr int kSchemaVersion = 2;

/// A point as the archive lists it: its texts and interval from its latest event, that event, and its
/// last loop check.
struct PointSummary {
    std::string tag;
    std::string plant;
    std::string location;
    int deviceCode = 0;
    int intervalMonths = 0;
    std::uint64_t events = 0;
    archive::EventKind lastKind = archive::EventKind::Note;
    archive::Moment lastAt;
    std::string lastUser;
    std::optional<archive::Moment> lastCheck;
};

/// An event as a point's timeline lists it, without its configuration.
struct TimelineEntry {
    std::string id;
    archive::EventKind kind = archive::EventKind::Note;
    archive::Moment at;
    std::string user;          ///< display name, or the login without one
    std::string reason;
    std::size_t changes = 0;   ///< items changed since the point's previous event
    std::string workstation;
};

/// What verify() found: the events checked and the first that does not fit.
struct VerifyResult {
    std::uint64_t checked = 0;
    std::optional<archive::ChainFault> fault;
};

class ArchiveStore {
public:
    /// Opens (or makes) the archive file and brings its schema up to date. A new file gets a workstation
    /// id of its own.
    static std::variant<std::unique_ptr<ArchiveStore>, StoreError> open(const std::string& file);
    ~ArchiveStore();
    ArchiveStore(const ArchiveStore&) = delete;
    ArchiveStore& operator=(const ArchiveStore&) = delete;

    const std::string& file() const { return m_file; }
    /// This archive's workstation: the chain its own events go into.
    const std::string& workstation() const { return m_workstation; }
    int schemaVersion() const;

    /// Stores an event as this workstation's next one: its workstation, sequence number and id (when
    /// it has none) are set here; the event as stored comes back. Durable when it returns.
    std::variant<archive::Event, StoreError> append(archive::Event event);
    /// Whether an event with this id is stored.
    bool contains(std::string_view id);

    /// The points, by tag; "" is the point of events without one.
    std::variant<std::vector<PointSummary>, StoreError> points();
    /// A point's events in the order they were stored; the last `limit` only when limit > 0.
    std::variant<std::vector<archive::Event>, StoreError> timeline(std::string_view point, std::size_t limit = 0);
    /// The same as entries for a list, read without taking each event apart.
    std::variant<std::vector<TimelineEntry>, StoreError> entries(std::string_view point, std::size_t limit = 0);
    /// The point's last event of one of the kinds, or nothing.
    std::variant<std::optional<archive::Event>, StoreError> lastOf(std::string_view point,
                                                                   std::initializer_list<archive::EventKind> kinds);
    /// One event by id.
    std::variant<std::optional<archive::Event>, StoreError> event(std::string_view id);

    /// Recomputes every chain in storage order; progress is called every 10,000 events.
    std::variant<VerifyResult, StoreError> verify(const std::function<void(std::uint64_t)>& progress = {});

    /// The database handle (tests that look behind the program's back).
    sqlite3* handle() const { return m_db; }

private:
    ArchiveStore(sqlite3* db, std::string file);
    StoreError error(int code) const;

    sqlite3* m_db = nullptr;
    std::string m_file;
    std::string m_workstation;
};

/// A new random event or workstation id (a version 4 UUID's text).
std::string newId();

/// Brings a database to `version` of the schema (tests make older files with it).
std::optional<StoreError> migrateTo(sqlite3* db, const std::string& file, int version);

} // namespace store
