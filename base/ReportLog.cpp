/*
 * Supplies the MemoFormats that turn the bytes a log memo keeps of a report back into log lines.
 * The kept bytes are padded with zeros to a full report before config::logtext makes the lines, so
 * cutting the trailing zeros loses nothing. Every format is a function-local static handed out by
 * reference, so it lives as long as any memo that points to it; liveReply keeps one format per zk
 * text.
 */
#include "base/ReportLog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/LogText.h"
#include "protocol/Frame.h"

namespace reportlog {

namespace {

namespace logtext = config::logtext;

protocol::HidReport unpacked(std::span<const std::uint8_t> kept) noexcept
{
    // The report starts zeroed and at most its size is copied, so missing bytes stay zero and
    // extra bytes are cut.
    protocol::HidReport report{};
    std::copy_n(kept.begin(), std::min(kept.size(), report.size()), report.begin());
    return report;
}

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

/// The eight dump lines of a report, after "Recv.: " for a received one.
class DumpFormat : public MemoFormat {
public:
    // A received report has one heading line before its dump, so line indices past it are shifted
    // back by one before the dump line is made.
    explicit DumpFormat(bool received) : m_headingLines(received ? 1 : 0) {}

    std::size_t lineCount(std::span<const std::uint8_t>) const override
    {
        return m_headingLines + logtext::kReportDumpLines;
    }
    std::string line(std::span<const std::uint8_t> record, std::size_t index) const override
    {
        if (index < m_headingLines)
            return std::string(logtext::kReceived);
        return logtext::reportDumpLine(unpacked(record), index - m_headingLines);
    }
    std::size_t widestLine() const override { return logtext::kDumpLineWidth; }

private:
    std::size_t m_headingLines;
};

class LiveReplyFormat : public MemoFormat {
public:
    // zk is converted to UTF-8 once here rather than for every line that is made.
    explicit LiveReplyFormat(QString zk) : m_zk(std::move(zk)), m_zkUtf8(utf8(m_zk)) {}
    const QString& zk() const { return m_zk; }

    std::size_t lineCount(std::span<const std::uint8_t> record) const override
    {
        return logtext::liveReplyLineCount(unpacked(record));
    }
    std::string line(std::span<const std::uint8_t> record, std::size_t index) const override
    {
        return logtext::liveReplyLine(unpacked(record), m_zkUtf8, index);
    }
    std::size_t widestLine() const override { return 64; }

private:
    QString m_zk;
    std::string m_zkUtf8;
};

/// One line of a little-endian number of `bytes` bytes (missing bytes count as 0).
class NumberLineFormat : public MemoFormat {
public:
    using Text = std::string (*)(std::uint32_t);
    NumberLineFormat(Text text, std::size_t bytes, std::size_t width) : m_text(text), m_bytes(bytes), m_width(width) {}

    std::size_t lineCount(std::span<const std::uint8_t>) const override { return 1; }
    std::string line(std::span<const std::uint8_t> record, std::size_t) const override
    {
        std::uint32_t value = 0;
        // The loop runs from the highest byte down, shifting left each time, so record[0] is the
        // lowest byte: bytes {0x34, 0x12} with m_bytes 2 give 0x1234.
        for (std::size_t i = m_bytes; i-- > 0;)
            value = value << 8 | (i < record.size() ? record[i] : 0);
        return m_text(value);
    }
    std::size_t widestLine() const override { return m_width; }

private:
    Text m_text;
    std::size_t m_bytes;
    std::size_t m_width;
};

} // namespace

std::span<const std::uint8_t> keptBytes(std::span<const std::uint8_t, 64> report) noexcept
{
    std::size_t n = report.size();
    // An all-zero report keeps no bytes at all.
    while (n > 0 && report[n - 1] == 0)
        --n;
    return report.first(n);
}

const MemoFormat& receivedReport()
{
    static const DumpFormat format(true);
    return format;
}

const MemoFormat& sentReport()
{
    static const DumpFormat format(false);
    return format;
}

const MemoFormat& liveReply(const QString& zk)
{
    /* One format per "ZK" text: a language switch changes new lines only. */
    static std::vector<std::unique_ptr<LiveReplyFormat>> formats;
    for (const auto& f : formats)
        if (f->zk() == zk)
            return *f;
    formats.push_back(std::make_unique<LiveReplyFormat>(zk));
    return *formats.back();
}

const MemoFormat& rawValue()
{
    // The width is taken as the length of the text made for 0.
    static const NumberLineFormat format(&logtext::rawValue, 4, logtext::rawValue(0).size());
    return format;
}

const MemoFormat& crcSent()
{
    // The lambda captures nothing, so it converts to the plain function pointer NumberLineFormat
    // takes; two bytes always fit in 16 bits.
    static const NumberLineFormat format([](std::uint32_t crc) { return logtext::crcSent(static_cast<std::uint16_t>(crc)); },
                                         2, logtext::crcSent(0).size());
    return format;
}

} // namespace reportlog
