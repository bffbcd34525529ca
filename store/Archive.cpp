// Recording into the archive, through the journal when the store cannot take an event.
#include "store/Archive.h"

namespace store {

Archive::Archive(std::string file) : m_file(std::move(file)), m_pending(m_file) { reopen(); }

bool Archive::reopen()
{
    if (m_store)
        return true;
    auto opened = ArchiveStore::open(m_file);
    if (auto* e = std::get_if<StoreError>(&opened)) {
        m_openProblem = *e;
        return false;
    }
    m_store = std::move(std::get<std::unique_ptr<ArchiveStore>>(opened));
    m_openProblem.reset();
    return true;
}

std::size_t Archive::pending() const { return m_pending.empty() ? 0 : m_pending.read().size(); }

std::optional<StoreError> Archive::storePending()
{
    if (m_pending.empty())
        return std::nullopt;
    /* In the order kept; one stored before a crash (its id already there) is not stored twice. */
    for (archive::Event& e : m_pending.read()) {
        if (m_store->contains(e.id))
            continue;
        auto stored = m_store->append(std::move(e));
        if (auto* err = std::get_if<StoreError>(&stored))
            return *err;
    }
    if (auto why = m_pending.clear())
        return StoreError{StoreProblem::ReadOnly, m_pending.file(), *why};
    return std::nullopt;
}

std::optional<StoreError> Archive::retry()
{
    if (!reopen())
        return m_openProblem;
    return storePending();
}

Recorded Archive::record(archive::Event event)
{
    Recorded out;
    if (event.id.empty())
        event.id = newId();
    if (reopen()) {
        /* Older events first, so that a point's events keep their order. */
        out.problem = storePending();
        if (!out.problem) {
            auto stored = m_store->append(event);
            if (auto* e = std::get_if<archive::Event>(&stored)) {
                out.stored = std::move(*e);
                return out;
            }
            out.problem = std::get<StoreError>(stored);
        }
    } else {
        out.problem = m_openProblem;
    }
    out.lost = m_pending.add(event);
    return out;
}

} // namespace store
