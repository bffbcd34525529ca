// Checking the hash chains.
#include "archive/Chain.h"

#include <charconv>

namespace archive {
namespace {

/* The value of a "key=value" line at the start of text, moving text past it; the value unescaped only as
   far as a header field needs (ids, workstations and numbers carry no escapes in this program's events). */
std::optional<std::string_view> headerLine(std::string_view& text, std::string_view key)
{
    // A last line without a line break yields nothing, so each of the three header fields must be
    // followed by a newline.
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view l = text.substr(0, end);
    // The view moves past the line even when the key does not match; eventHeader gives up at the
    // first failure anyway.
    text.remove_prefix(end + 1);
    // The length test guards the index after the key: "id=" passes with an empty value, while
    // "identity=x" fails because the character after "id" is not "=".
    if (l.size() <= key.size() || !l.starts_with(key) || l[key.size()] != '=')
        return std::nullopt;
    return l.substr(key.size() + 1);
}

} // namespace

std::optional<EventHeader> eventHeader(std::string_view canonical)
{
    // The first line, the form's header, is skipped unread here; ChainVerifier::add checks its
    // prefix itself.
    const std::size_t first = canonical.find('\n');
    if (first == std::string_view::npos)
        return std::nullopt;
    canonical.remove_prefix(first + 1);
    const auto id = headerLine(canonical, "id");
    const auto workstation = headerLine(canonical, "workstation");
    const auto sequence = headerLine(canonical, "sequence");
    // A backslash means an escape, whose unescaped value would not equal the raw text, so such
    // headers are refused rather than compared wrongly.
    if (!id || !workstation || !sequence || id->find('\\') != std::string_view::npos ||
        workstation->find('\\') != std::string_view::npos)
        return std::nullopt;
    std::uint64_t n = 0;
    // The end-pointer test rejects trailing text: "12" gives 12, while "12x" and "" give nothing.
    const auto [ptr, ec] = std::from_chars(sequence->data(), sequence->data() + sequence->size(), n);
    if (ec != std::errc() || ptr != sequence->data() + sequence->size())
        return std::nullopt;
    return EventHeader{std::string(*id), std::string(*workstation), n};
}

bool hashFits(const StoredEvent& event) { return chainHash(event.previous, event.canonical) == event.hash; }

bool ChainVerifier::fail(ChainProblem problem, const StoredEvent& event)
{
    // Only the first fault is stored, because add returns early once m_fault is set.
    m_fault = ChainFault{problem, std::string(event.id), std::string(event.workstation), event.sequence};
    return false;
}

bool ChainVerifier::add(const StoredEvent& event, std::optional<bool> knownFit)
{
    if (m_fault)
        return false;
    // Counted before the checks, so the event that fails is included in checked(), but no event
    // after it is.
    ++m_checked;
    const auto header = eventHeader(event.canonical);
    if (!header || !event.canonical.starts_with("konfig-event "))
        return fail(ChainProblem::Unreadable, event);
    if (header->id != event.id || header->workstation != event.workstation || header->sequence != event.sequence)
        return fail(ChainProblem::ColumnsDiffer, event);
    // A workstation seen for the first time gets the default Head, so its first event needs
    // sequence 1 and a previous hash equal to the default Hash.
    Head& head = m_heads[header->workstation];
    // With the head at 4, event 5 passes; 6 (5 removed) or 4 (swapped) fails here.
    if (event.sequence != head.sequence + 1)
        return fail(ChainProblem::SequenceGap, event);
    if (event.previous != head.hash)
        return fail(ChainProblem::PreviousMismatch, event);
    // A value from the caller skips the SHA-256 here; the hash is only judged once sequence and
    // previous hash fit.
    if (!(knownFit ? *knownFit : hashFits(event)))
        return fail(ChainProblem::HashMismatch, event);
    // Only a fitting event advances the head.
    head = {event.sequence, event.hash};
    return true;
}

std::optional<ChainVerifier::Head> ChainVerifier::head(std::string_view workstation) const
{
    const auto it = m_heads.find(std::string(workstation));
    if (it == m_heads.end())
        return std::nullopt;
    return it->second;
}

} // namespace archive
