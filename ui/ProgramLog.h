#pragma once
/// Where the program's log lines go. Writers name a channel (the traffic log, the frames sent, the
/// checksum pages, the start window's log); the windows that show a channel hand its memo over, and a
/// line for a channel nobody shows is dropped. Writers thus know no window.
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/LogText.h"

class MemoFormat;
class TMemo;

enum class LogChannel : std::uint8_t {
    Traffic,                 ///< the log window's main page: replies, errors, configurations
    Sent,                    ///< the frames sent
    LastChecksum,            ///< the checksum of the frame sent last
    ChecksumComputation,     ///< the last checksum computation (replaced each time)
    ConfigChecksumSent,      ///< the checksums of configurations sent
    ConfigChecksumReceived,  ///< the checksums of configurations received
    StartWindow,             ///< the start window's log page
};
inline constexpr std::size_t kLogChannelCount = 7;

class ProgramLog {
public:
    ProgramLog() = default;
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    /// The memo that shows a channel from now on (nullptr: nobody). A memo that is destroyed stops
    /// showing it by itself.
    void show(LogChannel channel, TMemo* memo);
    /// The memo showing a channel, or nullptr.
    TMemo* memo(LogChannel channel) const;

    void line(LogChannel channel, const QString& text);
    void line(LogChannel channel, std::string_view utf8);
    void lines(LogChannel channel, const std::vector<std::string>& lines);
    /// A record: the memo keeps the bytes and lets format make the lines when they are shown.
    void record(LogChannel channel, const MemoFormat& format, std::span<const std::uint8_t> bytes);
    void clear(LogChannel channel);

    /// Composed lines, each into the channel of its memo; the configuration window's own lines go to
    /// configurationMemo (to Traffic without one).
    void put(const config::logtext::Lines& lines, TMemo* configurationMemo = nullptr);

    /// The channel of a composed line's memo (the configuration window's memo has none: Traffic).
    static LogChannel channelOf(config::logtext::Memo memo);

private:
    std::array<QPointer<TMemo>, kLogChannelCount> m_memos{};
};
