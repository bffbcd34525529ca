#pragma once
/// One event of a measuring point's life, as the archive keeps it: what happened (a configuration read,
/// written, loaded from a file, a loop check, a note, an event hidden), to which point and unit, when,
/// by whom and why, the whole configuration at that moment and the items that changed since the
/// point's previous event.
///
/// An event is stored as its canonical bytes: a versioned UTF-8 text of `key=value` lines in a fixed
/// order, values escaped so that every event has exactly one form. Its hash is SHA-256 over the
/// previous event's hash (of the same workstation) followed by those bytes, so a later change to any
/// event breaks the chain from there on.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace archive {

enum class EventKind : std::uint8_t {
    Read,        ///< a configuration read with a fitting checksum
    Written,     ///< a configuration write the unit acknowledged
    Loaded,      ///< a configuration loaded from a file
    LoopCheck,   ///< a loop check ended
    Note,        ///< a free note
    Hidden,      ///< another event is hidden from the lists (it stays stored)
    Point,       ///< the point's plant, location or check interval set
};

/// Where an event came from.
enum class Origin : std::uint8_t {
    Program,    ///< made by this program as it happened
    Imported,   ///< taken over from the history folder of earlier versions
};

/// The key of a kind or an origin in the canonical form, and back.
std::string_view kindKey(EventKind kind);
std::optional<EventKind> kindOfKey(std::string_view key);
std::string_view originKey(Origin origin);
std::optional<Origin> originOfKey(std::string_view key);

/// An item's value as the configuration window shows it, as text ("120.0", "3", "1", "5").
struct ItemValue {
    std::string control;   ///< the item's control name
    std::string value;

    friend bool operator==(const ItemValue&, const ItemValue&) = default;
};

/// An item whose shown value differs from the point's previous event.
struct ItemChange {
    std::string control;
    std::string before;
    std::string after;

    friend bool operator==(const ItemChange&, const ItemChange&) = default;
};

/// Longest check interval, in months (ten years).
inline constexpr int kMaxIntervalMonths = 120;

/// A moment: milliseconds since 1970 in UTC, and the workstation's offset from UTC then.
struct Moment {
    std::int64_t utcMilliseconds = 0;
    int offsetMinutes = 0;

    friend bool operator==(const Moment&, const Moment&) = default;
};

struct Event {
    std::string id;               ///< globally unique (a UUID's text)
    std::string workstation;      ///< the workstation's id; each has its own chain
    std::uint64_t sequence = 0;   ///< place in its workstation's chain, from 1
    EventKind kind = EventKind::Note;
    Origin origin = Origin::Program;
    std::string point;            ///< measuring point tag; empty: "ohne Messstelle"
    std::string plant;
    std::string location;
    int deviceCode = 0;
    int intervalMonths = 0;       ///< the point's check interval as set then; 0: none
    std::string port;             ///< the unit's port
    Moment at;
    std::string user;             ///< login name
    std::string userName;         ///< display name
    std::string host;             ///< workstation's host name
    std::string reason;
    std::string note;
    std::string fileName;         ///< the file loaded or written, if any
    std::string target;           ///< the id of the event a Hidden event hides
    std::string detail;           ///< a loop check's record
    std::vector<ItemValue> configuration;
    std::vector<ItemChange> changes;

    friend bool operator==(const Event&, const Event&) = default;
};

/// Version of the canonical form this program writes.
inline constexpr int kCanonicalVersion = 1;

/// The event's canonical bytes.
std::string canonicalBytes(const Event& event);

/// Why bytes are no canonical event.
enum class ParseProblem : std::uint8_t {
    NotAnEvent,       ///< the first line is not the form's header
    NewerVersion,     ///< written by a newer program
    BadLine,          ///< a line without "=", a bad escape, or a value that does not read
    UnknownKey,       ///< a key this version does not know
    OutOfOrder,       ///< keys out of the form's order, or twice
    NotCanonical,     ///< reads, but is not the one form the event has (so its hash would differ)
};
struct ParseError {
    ParseProblem problem = ParseProblem::BadLine;
    std::size_t line = 0;   ///< 1-based
};
/// How closely parseCanonical looks.
enum class FormCheck : std::uint8_t {
    Exact,      ///< only the one canonical form is taken (what a hash is checked against)
    Readable,   ///< bytes that read are taken (events a store has already checked, for listing)
};
/// The event of canonical bytes.
std::variant<Event, ParseError> parseCanonical(std::string_view bytes, FormCheck check = FormCheck::Exact);

using Hash = std::array<std::uint8_t, 32>;
/// The hash before a workstation's first event: all zero.
inline constexpr Hash kNoHash{};

/// SHA-256 over the previous hash followed by the canonical bytes.
Hash chainHash(const Hash& previous, std::string_view canonical);
/// Lower-case hex of a hash, and back (nothing for a text of another form).
std::string hashHex(const Hash& hash);
std::optional<Hash> hashOfHex(std::string_view hex);

/// Whether bytes are well-formed UTF-8; and the text of bytes that may not be (taken as Latin-1 then).
bool isUtf8(std::string_view bytes);
std::string asUtf8(std::string_view bytes);

/// "2026-12-18T03:45:12.345Z" for a UTC time in milliseconds, and back.
std::string utcText(std::int64_t utcMilliseconds);
std::optional<std::int64_t> utcOfText(std::string_view text);
/// "+01:00", "-05:30", and back (within ±18 hours).
std::string offsetText(int offsetMinutes);
std::optional<int> offsetOfText(std::string_view text);

} // namespace archive
