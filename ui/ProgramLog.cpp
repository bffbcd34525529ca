/*
 * Routes log lines to whichever memo currently shows each channel: one QPointer<TMemo> per
 * LogChannel, indexed by the enum's value. Every write looks up its channel's memo and does
 * nothing when none was handed over or it has since been destroyed. put sends composed lines to
 * the configuration memo or, through channelOf, to a channel.
 */
#include "ui/ProgramLog.h"

#include "base/Controls.h"

namespace {
// Relies on the enum's values running from 0 to kLogChannelCount - 1 without gaps.
std::size_t indexOf(LogChannel channel) { return static_cast<std::size_t>(channel); }
} // namespace

void ProgramLog::show(LogChannel channel, TMemo* memo) { m_memos[indexOf(channel)] = memo; }

TMemo* ProgramLog::memo(LogChannel channel) const { return m_memos[indexOf(channel)].data(); }

void ProgramLog::line(LogChannel channel, const QString& text)
{
    if (TMemo* m = memo(channel))
        m->addLine(text);
}

void ProgramLog::line(LogChannel channel, std::string_view utf8)
{
    if (TMemo* m = memo(channel))
        m->addLine(utf8);
}

void ProgramLog::lines(LogChannel channel, const std::vector<std::string>& lines)
{
    if (TMemo* m = memo(channel))
        m->addLines(lines);
}

void ProgramLog::record(LogChannel channel, const MemoFormat& format, std::span<const std::uint8_t> bytes)
{
    if (TMemo* m = memo(channel))
        m->addRecord(format, bytes);
}

void ProgramLog::clear(LogChannel channel)
{
    if (TMemo* m = memo(channel))
        m->clear();
}

LogChannel ProgramLog::channelOf(config::logtext::Memo memo)
{
    using config::logtext::Memo;
    switch (memo) {
    case Memo::StartLog: return LogChannel::StartWindow;
    case Memo::ConfigCrcSent: return LogChannel::ConfigChecksumSent;
    case Memo::ConfigCrcReceived: return LogChannel::ConfigChecksumReceived;
    case Memo::Log:
    case Memo::Configuration: break;
    }
    // Log and Configuration lines both land in Traffic.
    return LogChannel::Traffic;
}

void ProgramLog::put(const config::logtext::Lines& lines, TMemo* configurationMemo)
{
    for (const config::logtext::Line& l : lines) {
        // Without a configuration memo, Configuration lines go through channelOf and so to
        // Traffic.
        if (l.memo == config::logtext::Memo::Configuration && configurationMemo) {
            configurationMemo->addLine(std::string_view(l.text));
        } else {
            line(channelOf(l.memo), std::string_view(l.text));
        }
    }
}
