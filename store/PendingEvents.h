#pragma once
/// Events that could not be stored yet (the database damaged, locked, read-only, the disk full), kept
/// in a file beside the archive and stored at the next chance. Each is written and synced before the
/// program goes on, so it is never dropped.
#include <optional>
#include <string>
#include <vector>

#include "archive/Event.h"

namespace store {

class PendingEvents {
public:
    /// The journal of the archive `archiveFile`: the same name with ".pending" added.
    explicit PendingEvents(const std::string& archiveFile);

    const std::string& file() const { return m_file; }
    /// Adds an event at the end and syncs the file; the reason when it cannot.
    std::optional<std::string> add(const archive::Event& event);
    /// The kept events in the order they were added. A record cut off at the end (a crash while it
    /// was written) is left out and counted in `damaged`.
    std::vector<archive::Event> read(std::size_t* damaged = nullptr) const;
    bool empty() const;
    /// Removes the journal once its events are stored; the reason when it cannot.
    std::optional<std::string> clear();

private:
    std::string m_file;
};

} // namespace store
