// Archive events: canonical bytes from anywhere (a damaged database, a server's answer).
#include "FuzzTarget.h"
#include "archive/Chain.h"
#include "archive/Event.h"

KONFIG_FUZZ_TARGET(event)
{
    const std::string_view bytes = fuzz::asText(data);
    const auto parsed = archive::parseCanonical(bytes);
    if (const auto* event = std::get_if<archive::Event>(&parsed)) {
        /* Only the one form is taken, so what was taken writes back to the same bytes and hash. */
        FUZZ_CHECK(archive::canonicalBytes(*event) == bytes, std::string(bytes));
        const auto header = archive::eventHeader(bytes);
        const bool plainHeader = event->id.find_first_of("\\\n") == std::string::npos &&
                                 event->workstation.find_first_of("\\\n") == std::string::npos;
        FUZZ_CHECK(!plainHeader || (header && header->id == event->id && header->sequence == event->sequence),
                   std::string(bytes));
    }
    /* Whatever the bytes, the chain check ends with an answer, never a crash. */
    archive::ChainVerifier v;
    const archive::StoredEvent stored{bytes, {}, archive::chainHash({}, bytes), "x", "y", 1};
    (void)v.add(stored);
}
