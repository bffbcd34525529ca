#pragma once
/// What a memo keeps: text lines, and records that become lines only when they are shown.
///
/// A log memo that polls for weeks would hold millions of lines. Most of them are made from a few
/// bytes (a received report becomes sixteen lines of hex dump and values), so the memo keeps those
/// bytes once and lets a MemoFormat make the lines when they are painted, copied or read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// How the lines of one kind of record are made. A format must outlive every memo that holds one
/// of its records and must always make the same lines from the same bytes.
class MemoFormat {
public:
    virtual ~MemoFormat() = default;
    /// Lines a record shows.
    virtual std::size_t lineCount(std::span<const std::uint8_t> record) const = 0;
    /// Line `index` (below lineCount) of a record, as UTF-8.
    virtual std::string line(std::span<const std::uint8_t> record, std::size_t index) const = 0;
    /// Characters of the longest line any record of this format shows.
    virtual std::size_t widestLine() const = 0;
};

/// The lines of a memo, appended at the end and read anywhere. Appending costs the same however
/// much the store holds; reading a line walks at most a few dozen entries from an index point, and
/// reading lines in order costs one step each. A record like the one before it (the same format and
/// length, as one live-value reply after the other) is kept as the bytes that changed.
class MemoStore {
public:
    /// Appends one line of UTF-8 text (line breaks in it are kept as characters).
    void addText(std::string_view utf8);
    /// Appends a record: its bytes are kept, its lines are made by `format` when they are read.
    void addRecord(const MemoFormat& format, std::span<const std::uint8_t> bytes);
    void clear();

    std::size_t lineCount() const noexcept { return m_lineCount; }
    /// Line `index` as UTF-8; empty past the end.
    std::string line(std::size_t index) const;
    /// Calls take(index, utf8) for the lines first .. last (inclusive, clipped to the lines held).
    template <typename Take>
    void forEachLine(std::size_t first, std::size_t last, Take&& take) const;

    /// Bytes held for the lines and their index.
    std::size_t heldBytes() const noexcept;
    /// Characters of the longest line held (for text lines their UTF-8 bytes).
    std::size_t widestLine() const noexcept { return m_widest; }

private:
    struct Chunk {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t size = 0;
        std::uint32_t used = 0;
    };
    /// Where an entry starts, and the number of its first line.
    struct Position {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::size_t firstLine = 0;
    };
    /// An entry read: where it is, its kind (0 text, else 1 + the index of its format), its bytes
    /// (a record's as added, also when it is kept as a change), and its lines.
    struct Cursor {
        Position at;
        std::size_t kind = 0;
        std::vector<std::uint8_t> bytes;
        std::uint32_t encodedSize = 0;
        std::size_t lines = 0;
    };

    void append(std::size_t kind, std::span<const std::uint8_t> bytes, std::size_t lines);
    std::size_t kindOf(const MemoFormat& format);
    /// Reads the entry at c.at; c.bytes must hold the entry before it when that one is in the same block.
    void read(Cursor& c) const;
    void advance(Cursor& c) const;
    std::string lineOf(const Cursor& c, std::size_t index) const;
    /// The entry that holds line `index` (which must exist).
    const Cursor& find(std::size_t index) const;

    std::vector<Chunk> m_chunks;
    std::vector<const MemoFormat*> m_formats;
    std::vector<Position> m_checkpoints;   ///< the first entry of every block of kEntriesPerCheckpoint
    std::size_t m_entries = 0;
    std::size_t m_lineCount = 0;
    std::size_t m_widest = 0;
    std::size_t m_lastKind = 0;               ///< kind of the last entry appended
    std::vector<std::uint8_t> m_lastBytes;    ///< bytes of the last record appended
    std::vector<std::uint8_t> m_change;       ///< room for the change of the next record
    mutable Cursor m_found;                   ///< where the last lookup ended, for reading in order
    mutable bool m_foundValid = false;
};

template <typename Take>
void MemoStore::forEachLine(std::size_t first, std::size_t last, Take&& take) const
{
    if (first >= m_lineCount || first > last)
        return;
    last = std::min(last, m_lineCount - 1);
    Cursor c = find(first);
    std::size_t index = first;
    while (true) {
        for (; index < c.at.firstLine + c.lines; ++index) {
            take(index, lineOf(c, index - c.at.firstLine));
            if (index == last)
                return;
        }
        advance(c);
    }
}
