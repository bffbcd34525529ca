/*
 * Packs memo lines into memory: each added text line or formatted record becomes one entry, a
 * LEB128 tag and length followed by its bytes, written into chunks that only ever grow at the end.
 * Tag 0 marks a plain text line of exactly one line; any other tag is a 1-based index into the
 * list of MemoFormat pointers, and that format tells how many lines the record makes and produces
 * each one. Every 64th entry leaves a checkpoint holding chunk, offset and first line number, so
 * line() binary-searches the checkpoints and walks forward entry by entry from there or from the
 * last lookup. The formats are kept by pointer and used on every lookup, so they must outlive the
 * store or its next clear().
 */
#include "ui/MemoStore.h"

#include <algorithm>

namespace {
/* Chunks grow from small to 1 MiB, so short memos stay small and long ones allocate rarely. */
constexpr std::size_t kFirstChunkBytes = 4 << 10;
// Chunk sizes double from 4 KiB (8, 16, … KiB) and stop growing at 1 MiB; an entry bigger than
// that gets a chunk of exactly its own size.
constexpr std::size_t kChunkBytes = 1 << 20;
/* An index point every 64 entries costs a quarter of a byte per entry and bounds a lookup's walk. */
constexpr std::size_t kEntriesPerCheckpoint = 64;

/* An entry is its tag and its length, each as a LEB128 number, then its bytes. */
std::size_t varintSize(std::size_t v) noexcept
{
    // One byte per started group of 7 bits: 127 needs 1 byte, 128 and 300 need 2, 16384 needs 3.
    std::size_t n = 1;
    for (; v >= 0x80; v >>= 7)
        ++n;
    return n;
}

std::uint8_t* putVarint(std::uint8_t* out, std::size_t v) noexcept
{
    // Low 7 bits first, with the high bit set on every byte but the last; 300 is written as 0xAC
    // then 0x02.
    for (; v >= 0x80; v >>= 7)
        *out++ = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    *out++ = static_cast<std::uint8_t>(v);
    return out;
}

const std::uint8_t* getVarint(const std::uint8_t* in, std::size_t& v) noexcept
{
    // Reads bytes until one has its high bit clear; the caller must point at an entry that
    // putVarint wrote.
    v = 0;
    for (unsigned shift = 0;; shift += 7) {
        const std::uint8_t b = *in++;
        v |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return in;
    }
}

std::span<const std::uint8_t> bytesOf(std::string_view s) noexcept
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
} // namespace

void MemoStore::addText(std::string_view utf8)
{
    // Text is one line under tag 0, and its width is counted in bytes, not in characters.
    append(0, bytesOf(utf8), 1);
    m_widest = std::max(m_widest, utf8.size());
}

void MemoStore::addRecord(const MemoFormat& format, std::span<const std::uint8_t> bytes)
{
    // The format measures both the record's line count and its widest line; the store keeps only
    // the largest width it has seen.
    append(tagOf(format), bytes, format.lineCount(bytes));
    m_widest = std::max(m_widest, format.widestLine());
}

std::size_t MemoStore::tagOf(const MemoFormat& format)
{
    /* The newest format is the likeliest: a memo mostly receives one or two kinds of record. */
    for (std::size_t i = m_formats.size(); i-- > 0;)
        if (m_formats[i] == &format)
            return i + 1;
    // A new format's tag is its position plus one, so the first format gets tag 1 and tag 0 stays
    // free for plain text.
    m_formats.push_back(&format);
    return m_formats.size();
}

void MemoStore::append(std::size_t tag, std::span<const std::uint8_t> bytes, std::size_t lines)
{
    // The full encoded size, e.g. tag 1 with 200 bytes is 1 + 2 + 200 = 203 bytes.
    const std::size_t size = varintSize(tag) + varintSize(bytes.size()) + bytes.size();
    // An entry never straddles two chunks, which lets next() jump to the following chunk at offset
    // 0 once a chunk's used bytes are passed.
    if (m_chunks.empty() || m_chunks.back().used + size > m_chunks.back().size) {
        const std::size_t grown = m_chunks.empty() ? kFirstChunkBytes : std::min<std::size_t>(m_chunks.back().size * 2, kChunkBytes);
        const std::size_t chunkSize = std::max(grown, size);
        m_chunks.push_back({std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize), static_cast<std::uint32_t>(chunkSize), 0});
    }
    Chunk& c = m_chunks.back();
    // The checkpoint is taken before the entry is written, so it points at that entry's start and
    // its first line; the very first entry always gets one, which line lookups rely on.
    if (m_entries % kEntriesPerCheckpoint == 0)
        m_checkpoints.push_back({static_cast<std::uint32_t>(m_chunks.size() - 1), c.used, m_lineCount});
    std::uint8_t* out = putVarint(putVarint(c.bytes.get() + c.used, tag), bytes.size());
    std::copy(bytes.begin(), bytes.end(), out);
    c.used += static_cast<std::uint32_t>(size);
    ++m_entries;
    m_lineCount += lines;
}

void MemoStore::clear()
{
    // shrink_to_fit hands the memory back; dropping the cached lookup keeps find() from starting
    // at a position that no longer exists.
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_checkpoints.clear();
    m_checkpoints.shrink_to_fit();
    m_formats.clear();
    m_formats.shrink_to_fit();
    m_entries = 0;
    m_lineCount = 0;
    m_widest = 0;
    m_lastFoundValid = false;
}

MemoStore::Entry MemoStore::entryAt(const Position& p) const
{
    const std::uint8_t* start = m_chunks[p.chunk].bytes.get() + p.offset;
    Entry e;
    std::size_t length = 0;
    const std::uint8_t* data = getVarint(getVarint(start, e.tag), length);
    e.bytes = {data, length};
    // The size of tag, length and data together, so next() can step over the whole entry.
    e.encodedSize = static_cast<std::uint32_t>(data + length - start);
    return e;
}

std::size_t MemoStore::linesOf(const Entry& e) const
{
    return e.tag == 0 ? 1 : m_formats[e.tag - 1]->lineCount(e.bytes);
}

std::string MemoStore::lineOf(const Entry& e, std::size_t index) const
{
    if (e.tag == 0)
        return {reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size()};
    return m_formats[e.tag - 1]->line(e.bytes, index);
}

MemoStore::Position MemoStore::next(const Position& p, const Entry& e, std::size_t lines) const
{
    // Moves past the entry and its lines; at the end of a chunk's used bytes it continues at
    // offset 0 of the next chunk.
    Position n{p.chunk, p.offset + e.encodedSize, p.firstLine + lines};
    if (n.offset >= m_chunks[p.chunk].used) {
        ++n.chunk;
        n.offset = 0;
    }
    return n;
}

MemoStore::Position MemoStore::find(std::size_t index) const
{
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), index,
                                        [](std::size_t i, const Position& c) { return i < c.firstLine; });
    Position p = *(after - 1);
    /* Reading on from the last lookup is cheaper when it lies between the index point and the line. */
    if (m_lastFoundValid && m_lastFound.firstLine <= index && m_lastFound.firstLine >= p.firstLine
        && (m_lastFound.chunk > p.chunk || (m_lastFound.chunk == p.chunk && m_lastFound.offset >= p.offset)))
        p = m_lastFound;
    Entry e = entryAt(p);
    std::size_t lines = linesOf(e);
    while (index >= p.firstLine + lines) {
        p = next(p, e, lines);
        e = entryAt(p);
        lines = linesOf(e);
    }
    // Remembered so that reading lines in order continues from here instead of from the
    // checkpoint.
    m_lastFound = p;
    m_lastFoundValid = true;
    return p;
}

std::string MemoStore::line(std::size_t index) const
{
    // Out-of-range indexes give an empty string instead of a lookup.
    if (index >= m_lineCount)
        return {};
    const Position p = find(index);
    return lineOf(entryAt(p), index - p.firstLine);
}

std::size_t MemoStore::heldBytes() const noexcept
{
    // Counts what is allocated, not what is in use: vector capacities and each chunk's full size,
    // including its unused tail.
    std::size_t bytes = m_checkpoints.capacity() * sizeof(Position) + m_chunks.capacity() * sizeof(Chunk)
                        + m_formats.capacity() * sizeof(const MemoFormat*);
    for (const Chunk& c : m_chunks)
        bytes += c.size;
    return bytes;
}
