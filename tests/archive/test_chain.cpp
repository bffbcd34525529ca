// Checking the hash chains of an archive: the tampering cases.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "archive/Chain.h"
#include "tests/archive/ArchiveFixtures.h"

using namespace archive;

namespace {

/* A stored event that owns its texts, as a store's row would. */
struct Row {
    // The event's canonical bytes. previous and hash are the chain links the verifier checks
    // against them.
    std::string canonical;
    Hash previous{};
    Hash hash{};
    // id, workstation and sequence are columns kept beside the bytes. Changing one without the
    // bytes is what the ColumnsDiffer case expects to be caught.
    std::string id;
    std::string workstation;
    std::uint64_t sequence = 0;

    StoredEvent view() const { return {canonical, previous, hash, id, workstation, sequence}; }
};

/* Two workstations' chains, interleaved as a store lists them by time: A1 B1 A2 A3 B2. */
std::vector<Row> archiveRows()
{
    std::vector<Row> rows;
    // For each workstation, the last sequence and hash. A new map entry starts both
    // value-initialised, so each chain's first row gets sequence 1 and a value-initialised Hash as
    // previous.
    std::map<std::string, std::pair<std::uint64_t, Hash>> heads;
    int n = 0;
    for (const char* ws : {"A", "B", "A", "A", "B"}) {
        Event e = fixtures::sampleEvent();
        // References into heads, so the updates below advance that workstation's chain.
        auto& [sequence, hash] = heads[ws];
        e.workstation = ws;
        e.sequence = ++sequence;
        e.id = "event-" + std::to_string(++n);
        // A different reason in each step makes every canonical form, and with it every hash,
        // distinct.
        e.reason = "Schritt " + std::to_string(n);
        Row r{canonicalBytes(e), hash, {}, e.id, e.workstation, e.sequence};
        r.hash = chainHash(r.previous, r.canonical);
        hash = r.hash;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Stops at the first rejected row, so fault() describes only the first event that does not fit.
std::optional<ChainFault> verify(const std::vector<Row>& rows)
{
    ChainVerifier v;
    for (const Row& r : rows)
        if (!v.add(r.view()))
            break;
    return v.fault();
}

} // namespace

TEST(ArchiveChain, AnUntouchedArchiveHolds)
{
    const auto rows = archiveRows();
    ChainVerifier v;
    for (const Row& r : rows)
        EXPECT_TRUE(v.add(r.view()));
    EXPECT_FALSE(v.fault());
    EXPECT_EQ(v.checked(), rows.size());
    // A holds rows 1, 3 and 4, so its head has sequence 3. B's head is the fifth row.
    EXPECT_EQ(v.head("A")->sequence, 3u);
    EXPECT_EQ(v.head("B")->hash, rows[4].hash);
    EXPECT_FALSE(v.head("C"));
}

TEST(ArchiveChain, EveryChangeBehindTheProgramsBackNamesTheFirstEventThatDoesNotFit)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<Row>&)> tamper;
        ChainProblem problem;
        const char* id;
    };
    // Replaces the first occurrence of from.
    const auto replace = [](std::string& s, std::string_view from, std::string_view to) {
        s.replace(s.find(from), from.size(), to);
    };
    // Traced on A1 B1 A2 A3 B2. Editing A2's bytes breaks its own hash (event-3). Recomputing that
    // hash moves the fault to A3, whose previous no longer matches (event-4). Removing A2, or
    // swapping A2 and A3, makes A jump from 1 to 3 at event-4. Writing "A" into B1's column makes
    // it differ from the bytes at event-2.
    const Case cases[] = {
        {"a value changed", [&](auto& r) { replace(r[2].canonical, "r_min=120.0", "r_min=150.0"); },
         ChainProblem::HashMismatch, "event-3"},
        {"a value changed and its hash made anew", [&](auto& r) {
             replace(r[2].canonical, "r_min=120.0", "r_min=150.0");
             r[2].hash = chainHash(r[2].previous, r[2].canonical);
         }, ChainProblem::PreviousMismatch, "event-4"},
        {"an event removed", [](auto& r) { r.erase(r.begin() + 2); }, ChainProblem::SequenceGap, "event-4"},
        {"two events swapped", [](auto& r) { std::swap(r[2], r[3]); }, ChainProblem::SequenceGap, "event-4"},
        {"a column changed beside the bytes", [](auto& r) { r[1].workstation = "A"; }, ChainProblem::ColumnsDiffer, "event-2"},
        {"the bytes replaced", [](auto& r) { r[0].canonical = "[Device]\n"; }, ChainProblem::Unreadable, "event-1"},
        {"the first event's previous hash set", [](auto& r) { r[0].previous[0] = 1; }, ChainProblem::PreviousMismatch, "event-1"},
    };
    for (const Case& c : cases) {
        // Each case tampers with a fresh copy of the archive.
        auto rows = archiveRows();
        c.tamper(rows);
        const auto fault = verify(rows);
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(fault->problem, c.problem) << c.name;
        EXPECT_EQ(fault->id, c.id) << c.name;
    }
}

TEST(ArchiveChain, HeaderFieldsAreReadWithoutTheWholeEvent)
{
    const auto header = eventHeader(canonicalBytes(fixtures::sampleEvent()));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->id, "0b6a4d1e-6f7e-4c1a-9a51-3c2f0e8d9b10");
    EXPECT_EQ(header->workstation, "ws-5f2c");
    EXPECT_EQ(header->sequence, 7u);
    // The first header lacks workstation and sequence; the second has a sequence that is not a
    // number.
    EXPECT_FALSE(eventHeader("konfig-event 1\nid=a\n"));
    EXPECT_FALSE(eventHeader("konfig-event 1\nid=a\nworkstation=w\nsequence=x\n"));
}
