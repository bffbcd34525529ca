#pragma once
/// The archive as the program records into it: the store when it can be written, else the journal
/// beside it, whose events go into the store first at the next chance. An event is never dropped.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "store/ArchiveStore.h"
#include "store/PendingEvents.h"

namespace store {

/// What became of a recorded event.
struct Recorded {
    std::optional<archive::Event> stored;   ///< as stored, with its sequence number; unset: kept in the journal
    std::optional<StoreError> problem;      ///< why it was not stored (or why older kept events still wait)
    std::optional<std::string> lost;        ///< the journal could not be written either: the reason
};

class Archive {
public:
    /// Opens the archive file; when it cannot be opened, events go to the journal until it can.
    explicit Archive(std::string file);

    const std::string& file() const { return m_file; }
    /// The store, or nothing while the file cannot be opened (openProblem says why).
    ArchiveStore* store() const { return m_store.get(); }
    const std::optional<StoreError>& openProblem() const { return m_openProblem; }
    /// Events waiting in the journal.
    std::size_t pending() const;

    /// Stores the event (after any still waiting), or keeps it in the journal.
    Recorded record(archive::Event event);
    /// Tries to open the file again and store what waits; the problem when it still cannot.
    std::optional<StoreError> retry();

private:
    bool reopen();
    std::optional<StoreError> storePending();

    std::string m_file;
    std::unique_ptr<ArchiveStore> m_store;
    std::optional<StoreError> m_openProblem;
    PendingEvents m_pending;
};

} // namespace store
