#include "base/ReportLog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "config/DeviceTypes.h"
#include "protocol/Frame.h"
#include "protocol/HexDump.h"
#include "protocol/LiveValues.h"

namespace reportlog {

namespace {

constexpr std::size_t kDumpLines = protocol::kReportSize / 8;
constexpr std::size_t kDumpWidth = 8 * 3 + 3 + 8;

protocol::HidReport unpacked(std::span<const std::uint8_t> kept) noexcept
{
    protocol::HidReport report{};
    std::copy_n(kept.begin(), std::min(kept.size(), report.size()), report.begin());
    return report;
}

std::string dumpLine(const protocol::HidReport& report, std::size_t index)
{
    return protocol::hexDumpLines(std::span<const std::uint8_t>(report).subspan(index * 8, 8)).front();
}

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

/// The eight dump lines of a report, after a heading line when there is one.
class DumpFormat : public MemoFormat {
public:
    explicit DumpFormat(const char* heading) : m_heading(heading), m_headingLines(heading ? 1 : 0) {}

    std::size_t lineCount(std::span<const std::uint8_t>) const override { return m_headingLines + kDumpLines; }
    std::string line(std::span<const std::uint8_t> record, std::size_t index) const override
    {
        if (index < m_headingLines)
            return m_heading;
        return dumpLine(unpacked(record), index - m_headingLines);
    }
    std::size_t widestLine() const override { return kDumpWidth; }

private:
    const char* m_heading;
    std::size_t m_headingLines;
};

class LiveReplyFormat : public MemoFormat {
public:
    explicit LiveReplyFormat(QString zk) : m_zk(std::move(zk)) {}
    const QString& zk() const { return m_zk; }

    std::size_t lineCount(std::span<const std::uint8_t> record) const override { return lines(unpacked(record)).size(); }

    std::string line(std::span<const std::uint8_t> record, std::size_t index) const override
    {
        const protocol::HidReport report = unpacked(record);
        const Line kind = lines(report)[index];
        if (kind == Line::Dump)
            return dumpLine(report, index - 1);
        const bool is1000mS = of1000mSType(report);
        const protocol::LiveValues v = protocol::decodeLiveValues(report, is1000mS);
        switch (kind) {
        case Line::Recv: return "Recv.: ";
        case Line::Dump: break;
        case Line::Heading: return "MESSDATEN:";
        case Line::Range: return utf8(m_zk + QString::fromLatin1(v.zkSuffix));
        case Line::UnknownRange:
            return utf8(QStringLiteral("Unbekannter Messbereichscode %1: Werte ohne Bereichsfaktor.").arg(v.rangeCode));
        case Line::Ohm: return "Ohm: " + std::to_string(v.resistance);
        case Line::Temp: return "Temp: " + utf8(formatGeneral(v.temperature()));
        case Line::Uncompensated: return "LF UK: " + std::to_string(v.uncompensated);
        case Line::Compensated: return "LF Komp.: " + std::to_string(v.compensated);
        }
        return {};
    }

    std::size_t widestLine() const override { return 64; }

private:
    enum class Line : std::uint8_t { Recv, Dump, Heading, Range, UnknownRange, Ohm, Temp, Uncompensated, Compensated };
    using Lines = std::vector<Line>;

    static bool of1000mSType(const protocol::HidReport& report)
    {
        const config::DeviceTypeInfo* type = config::deviceByCode(report[3]);
        return type && type->is1000mS;
    }

    /* The lines the dispatcher wrote for a live-value reply, in its order. */
    static const Lines& lines(const protocol::HidReport& report)
    {
        static const auto build = [](bool rangeLine, bool unknownRange) {
            Lines l(1 + kDumpLines, Line::Dump);
            l.front() = Line::Recv;
            l.push_back(Line::Heading);
            if (rangeLine)
                l.push_back(Line::Range);
            if (unknownRange)
                l.push_back(Line::UnknownRange);
            for (Line value : {Line::Ohm, Line::Temp, Line::Uncompensated, Line::Compensated})
                l.push_back(value);
            return l;
        };
        static const Lines of1000mS = build(false, false), known = build(true, false), unknown = build(true, true);
        if (of1000mSType(report))
            return of1000mS;
        return protocol::decodeLiveValues(report, false).rangeKnown ? known : unknown;
    }

    QString m_zk;
};

/// A prefix and a little-endian number of `bytes` bytes in upper-case hexadecimal digits.
class HexLineFormat : public MemoFormat {
public:
    HexLineFormat(const char* prefix, std::size_t bytes) : m_prefix(prefix), m_bytes(bytes) {}

    std::size_t lineCount(std::span<const std::uint8_t>) const override { return 1; }
    std::string line(std::span<const std::uint8_t> record, std::size_t) const override
    {
        std::string out = m_prefix;
        for (std::size_t i = m_bytes; i-- > 0;)
            out += protocol::hex2(i < record.size() ? record[i] : 0);
        return out;
    }
    std::size_t widestLine() const override { return std::char_traits<char>::length(m_prefix) + 2 * m_bytes; }

private:
    const char* m_prefix;
    std::size_t m_bytes;
};

} // namespace

std::span<const std::uint8_t> keptBytes(std::span<const std::uint8_t, 64> report) noexcept
{
    std::size_t n = report.size();
    while (n > 0 && report[n - 1] == 0)
        --n;
    return report.first(n);
}

const MemoFormat& receivedReport()
{
    static const DumpFormat format("Recv.: ");
    return format;
}

const MemoFormat& sentReport()
{
    static const DumpFormat format(nullptr);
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
    static const HexLineFormat format("Raw: ", 4);
    return format;
}

const MemoFormat& crcSent()
{
    static const HexLineFormat format("CRC Send: ", 2);
    return format;
}

} // namespace reportlog
