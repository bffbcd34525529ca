#pragma once
/// Checking an archive's chains: each workstation's events, in their order, must each carry the hash
/// of their canonical bytes over their predecessor's hash, the predecessor's hash as their previous
/// one, and the next sequence number. A changed value, a removed event or two swapped events show as
/// the first event that does not fit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "archive/Event.h"

namespace archive {

/// An event as a store holds it: its canonical bytes and the columns kept beside them.
struct StoredEvent {
    std::string_view canonical;
    Hash previous{};
    Hash hash{};
    std::string_view id;
    std::string_view workstation;
    std::uint64_t sequence = 0;
};

enum class ChainProblem : std::uint8_t {
    Unreadable,         ///< the canonical bytes are no event of this form
    ColumnsDiffer,      ///< id, workstation or sequence beside the bytes are not those inside them
    SequenceGap,        ///< not the next sequence number of its workstation (removed or swapped events)
    PreviousMismatch,   ///< its previous hash is not its predecessor's hash
    HashMismatch,       ///< its hash is not the hash of its bytes (a changed value)
};

struct ChainFault {
    ChainProblem problem = ChainProblem::HashMismatch;
    std::string id;            ///< the event that does not fit
    std::string workstation;
    std::uint64_t sequence = 0;
};

/// Whether the event's hash is SHA-256 over its previous hash and its bytes.
bool hashFits(const StoredEvent& event);

/// The id, workstation and sequence number written inside canonical bytes (their second to fourth
/// lines), read without the whole event; nothing when they are not there in that form.
struct EventHeader {
    std::string id;
    std::string workstation;
    std::uint64_t sequence = 0;
};
std::optional<EventHeader> eventHeader(std::string_view canonical);

/// Takes the events of an archive one by one, each workstation's in sequence order (workstations may
/// interleave), and keeps the first fault.
class ChainVerifier {
public:
    /// Checks the next event; false once a fault was found (later events are not looked at).
    /// knownFit: whether the event's hash is that of its previous hash and bytes, when the caller
    /// already knows (computed in parallel); computed here otherwise.
    bool add(const StoredEvent& event, std::optional<bool> knownFit = std::nullopt);
    const std::optional<ChainFault>& fault() const { return m_fault; }
    std::uint64_t checked() const { return m_checked; }

    /// Where a workstation's chain stands: its last sequence number and hash (0 and kNoHash at first).
    struct Head {
        std::uint64_t sequence = 0;
        Hash hash{};
    };
    std::optional<Head> head(std::string_view workstation) const;

private:
    bool fail(ChainProblem problem, const StoredEvent& event);

    std::unordered_map<std::string, Head> m_heads;
    std::optional<ChainFault> m_fault;
    std::uint64_t m_checked = 0;
};

} // namespace archive
