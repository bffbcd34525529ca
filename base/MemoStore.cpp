#include "base/MemoStore.h"

#include <algorithm>

namespace {
/* Chunks grow from small to 1 MiB, so short memos stay small and long ones allocate rarely. */
constexpr std::size_t kFirstChunkBytes = 4 << 10;
constexpr std::size_t kChunkBytes = 1 << 20;
/* An index point every 64 entries costs a quarter of a byte per entry and bounds a lookup's walk.
   A block's first entry is always whole, so reading can start there. */
constexpr std::size_t kEntriesPerCheckpoint = 64;

/* An entry is a tag and a length, each as a LEB128 number, then its bytes. The tag is 0 for text,
   else (1 + format index) * 2, plus 1 when the bytes are a change: a bitmap of the bytes that differ
   from the record before it (one bit per byte, lowest bit first), then those bytes. */
std::size_t varintSize(std::size_t v) noexcept
{
    std::size_t n = 1;
    for (; v >= 0x80; v >>= 7)
        ++n;
    return n;
}

std::uint8_t* putVarint(std::uint8_t* out, std::size_t v) noexcept
{
    for (; v >= 0x80; v >>= 7)
        *out++ = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    *out++ = static_cast<std::uint8_t>(v);
    return out;
}

const std::uint8_t* getVarint(const std::uint8_t* in, std::size_t& v) noexcept
{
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

/// The change from `before` to `after` (of the same size), into `change`.
void changeOf(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, std::vector<std::uint8_t>& change)
{
    const std::size_t n = after.size();
    change.assign((n + 7) / 8, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (after[i] != before[i]) {
            change[i / 8] = static_cast<std::uint8_t>(change[i / 8] | 1u << (i % 8));
            change.push_back(after[i]);
        }
}

void applyChange(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> change) noexcept
{
    const std::size_t n = bytes.size();
    std::size_t next = (n + 7) / 8;
    for (std::size_t i = 0; i < n; ++i)
        if (change[i / 8] & (1u << (i % 8)))
            bytes[i] = change[next++];
}
} // namespace

void MemoStore::addText(std::string_view utf8)
{
    append(0, bytesOf(utf8), 1);
    m_widest = std::max(m_widest, utf8.size());
}

void MemoStore::addRecord(const MemoFormat& format, std::span<const std::uint8_t> bytes)
{
    append(kindOf(format), bytes, format.lineCount(bytes));
    m_widest = std::max(m_widest, format.widestLine());
}

std::size_t MemoStore::kindOf(const MemoFormat& format)
{
    /* The newest format is the likeliest: a memo mostly receives one or two kinds of record. */
    for (std::size_t i = m_formats.size(); i-- > 0;)
        if (m_formats[i] == &format)
            return i + 1;
    m_formats.push_back(&format);
    return m_formats.size();
}

void MemoStore::append(std::size_t kind, std::span<const std::uint8_t> bytes, std::size_t lines)
{
    const bool blockStart = m_entries % kEntriesPerCheckpoint == 0;
    const bool similar = kind != 0 && !blockStart && kind == m_lastKind && bytes.size() == m_lastBytes.size();
    if (similar)
        changeOf(m_lastBytes, bytes, m_change);
    const bool asChange = similar && m_change.size() < bytes.size();
    const std::span<const std::uint8_t> stored = asChange ? std::span<const std::uint8_t>(m_change) : bytes;
    const std::size_t tag = kind == 0 ? 0 : kind * 2 + (asChange ? 1 : 0);

    const std::size_t size = varintSize(tag) + varintSize(stored.size()) + stored.size();
    if (m_chunks.empty() || m_chunks.back().used + size > m_chunks.back().size) {
        const std::size_t grown = m_chunks.empty() ? kFirstChunkBytes : std::min<std::size_t>(m_chunks.back().size * 2, kChunkBytes);
        const std::size_t chunkSize = std::max(grown, size);
        m_chunks.push_back({std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize), static_cast<std::uint32_t>(chunkSize), 0});
    }
    Chunk& c = m_chunks.back();
    if (blockStart)
        m_checkpoints.push_back({static_cast<std::uint32_t>(m_chunks.size() - 1), c.used, m_lineCount});
    std::uint8_t* out = putVarint(putVarint(c.bytes.get() + c.used, tag), stored.size());
    std::copy(stored.begin(), stored.end(), out);
    c.used += static_cast<std::uint32_t>(size);
    ++m_entries;
    m_lineCount += lines;
    m_lastKind = kind;
    m_lastBytes.assign(bytes.begin(), bytes.end());
}

void MemoStore::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_checkpoints.clear();
    m_checkpoints.shrink_to_fit();
    m_formats.clear();
    m_formats.shrink_to_fit();
    m_entries = 0;
    m_lineCount = 0;
    m_widest = 0;
    m_lastKind = 0;
    m_lastBytes.clear();
    m_lastBytes.shrink_to_fit();
    m_change.clear();
    m_change.shrink_to_fit();
    m_found = {};
    m_foundValid = false;
}

void MemoStore::read(Cursor& c) const
{
    const std::uint8_t* start = m_chunks[c.at.chunk].bytes.get() + c.at.offset;
    std::size_t tag = 0, length = 0;
    const std::uint8_t* data = getVarint(getVarint(start, tag), length);
    c.encodedSize = static_cast<std::uint32_t>(data + length - start);
    c.kind = tag / 2;
    if (tag % 2)
        applyChange(c.bytes, {data, length});
    else
        c.bytes.assign(data, data + length);
    c.lines = c.kind == 0 ? 1 : m_formats[c.kind - 1]->lineCount(c.bytes);
}

void MemoStore::advance(Cursor& c) const
{
    c.at.offset += c.encodedSize;
    c.at.firstLine += c.lines;
    if (c.at.offset >= m_chunks[c.at.chunk].used) {
        ++c.at.chunk;
        c.at.offset = 0;
    }
    read(c);
}

std::string MemoStore::lineOf(const Cursor& c, std::size_t index) const
{
    if (c.kind == 0)
        return {reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size()};
    return m_formats[c.kind - 1]->line(c.bytes, index);
}

const MemoStore::Cursor& MemoStore::find(std::size_t index) const
{
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), index,
                                        [](std::size_t i, const Position& c) { return i < c.firstLine; });
    const Position& block = *(after - 1);
    /* Reading on from the last lookup is cheaper when it lies between the index point and the line. */
    const Position& last = m_found.at;
    const bool onFromLast = m_foundValid && last.firstLine <= index && last.firstLine >= block.firstLine
                            && (last.chunk > block.chunk || (last.chunk == block.chunk && last.offset >= block.offset));
    if (!onFromLast) {
        m_found.at = block;
        read(m_found);
        m_foundValid = true;
    }
    while (index >= m_found.at.firstLine + m_found.lines)
        advance(m_found);
    return m_found;
}

std::string MemoStore::line(std::size_t index) const
{
    if (index >= m_lineCount)
        return {};
    const Cursor& c = find(index);
    return lineOf(c, index - c.at.firstLine);
}

std::size_t MemoStore::heldBytes() const noexcept
{
    std::size_t bytes = m_checkpoints.capacity() * sizeof(Position) + m_chunks.capacity() * sizeof(Chunk)
                        + m_formats.capacity() * sizeof(const MemoFormat*) + m_lastBytes.capacity() + m_change.capacity();
    for (const Chunk& c : m_chunks)
        bytes += c.size;
    return bytes;
}
