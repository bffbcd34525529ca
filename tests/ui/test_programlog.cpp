// The program's log channels, and windows that know the session and the log but no other window.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "base/Controls.h"
#include "base/ReportLog.h"
#include "link/DeviceSession.h"
#include "protocol/Frame.h"
#include "ui/FrameCrc.h"
#include "ui/ProgramLog.h"
#include "ui/TLogForm.h"
#include "ui/TMainForm.h"

namespace {

// Tests how the program log sends text to the memo shown for each channel. ProgramLog links each
// LogChannel to a TMemo through show(). line, lines, record and put write into the memo of their
// channel, and text for a channel with no memo goes nowhere. A memo that is destroyed stops
// showing its channel. The last test builds the log window and the configuration window on one
// DeviceSession and one ProgramLog. It checks that both update from one received report and that
// the log window's memos are the ones shown for its channels.
TEST(ProgramLog, WritesIntoTheMemoThatShowsTheChannelAndDropsTheRest)
{
    ProgramLog log;
    TMemo traffic;
    TMemo sent;
    log.show(LogChannel::Traffic, &traffic);
    log.show(LogChannel::Sent, &sent);

    log.line(LogChannel::Traffic, QStringLiteral("eins"));
    // A carriage return inside the text splits it, so this one call adds two lines and the traffic
    // memo ends with three lines.
    log.line(LogChannel::Traffic, std::string_view("zwei\rdrei"));
    log.lines(LogChannel::Sent, {"a", "b"});
    // No memo shows StartWindow, so this line is dropped without error.
    log.line(LogChannel::StartWindow, QStringLiteral("niemand zeigt das"));
    const std::uint8_t bytes[] = {0x12, 0x34};
    // No memo shows LastChecksum either, so this record is dropped as well.
    log.record(LogChannel::LastChecksum, reportlog::crcSent(), bytes);

    EXPECT_EQ(traffic.lines(), QStringList({"eins", "zwei", "drei"}));
    EXPECT_EQ(sent.lines(), QStringList({"a", "b"}));
    EXPECT_EQ(log.memo(LogChannel::StartWindow), nullptr);

    log.clear(LogChannel::Traffic);
    EXPECT_EQ(traffic.lineCount(), 0);
    EXPECT_EQ(sent.lineCount(), 2) << "clearing one channel leaves the others";
}

TEST(ProgramLog, AMemoThatIsGoneNoLongerShowsItsChannel)
{
    ProgramLog log;
    auto memo = std::make_unique<TMemo>();
    log.show(LogChannel::Traffic, memo.get());
    // The memo is destroyed while it is still shown. The test expects memo() to report nullptr
    // afterwards, so the log has to notice the destruction by itself.
    memo.reset();
    EXPECT_EQ(log.memo(LogChannel::Traffic), nullptr);
    log.line(LogChannel::Traffic, QStringLiteral("ins Leere"));  // must not touch the destroyed memo
}

TEST(ProgramLog, ChecksumComputationReplacesThePage)
{
    ProgramLog log;
    TMemo page;
    log.show(LogChannel::ChecksumComputation, &page);
    const std::uint8_t bytes[] = {1, 2, 3};
    // The last line of the computation is the given checksum as upper-case hex: 0xBEEF gives "CRC:
    // BEEF".
    ShowChecksumComputation(log, bytes, 0xBEEF);
    const QStringList first = page.lines();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last(), "CRC: BEEF");
    // The same input a second time must give the same lines, not twice as many, which shows the
    // page is replaced rather than appended to.
    ShowChecksumComputation(log, bytes, 0xBEEF);
    EXPECT_EQ(page.lines(), first) << "the page holds the last computation only";
}

// One row of the put table: which memo kind the line names, whether a configuration memo is handed
// in, and where the line is expected.
struct PutCase {
    const char* name;
    config::logtext::Memo memo;
    bool withConfigurationMemo;
    LogChannel channel;       ///< where the line lands, unless it lands in the configuration memo
    // True when the line is expected only in the configuration memo handed to put; every channel
    // memo must then stay empty.
    bool inConfigurationMemo;
};

class ProgramLogPut : public ::testing::TestWithParam<PutCase> {};

TEST_P(ProgramLogPut, ComposedLinesGoToTheirMemo)
{
    const PutCase& c = GetParam();
    ProgramLog log;
    // Every channel gets a memo of its own, so the test can see exactly which one took the line.
    std::array<TMemo, kLogChannelCount> memos;
    for (std::size_t i = 0; i < kLogChannelCount; ++i)
        log.show(static_cast<LogChannel>(i), &memos[i]);
    TMemo configuration;
    // put takes a list of (memo kind, text) pairs and an optional configuration memo; the memo is
    // null when the case runs without it.
    log.put({{c.memo, "Zeile"}}, c.withConfigurationMemo ? &configuration : nullptr);

    EXPECT_EQ(configuration.lines(), c.inConfigurationMemo ? QStringList{"Zeile"} : QStringList{});
    for (std::size_t i = 0; i < kLogChannelCount; ++i) {
        // At most one channel memo may hold the line, and none does when the configuration memo
        // took it.
        const bool here = !c.inConfigurationMemo && static_cast<LogChannel>(i) == c.channel;
        EXPECT_EQ(memos[i].lines(), here ? QStringList{"Zeile"} : QStringList{}) << "channel " << i;
    }
}

using config::logtext::Memo;
// Log maps to Traffic. Configuration goes to the configuration memo when one is given and falls
// back to Traffic when it is null.
INSTANTIATE_TEST_SUITE_P(
    Memos, ProgramLogPut,
    ::testing::Values(PutCase{"Log", Memo::Log, true, LogChannel::Traffic, false},
                      PutCase{"StartLog", Memo::StartLog, true, LogChannel::StartWindow, false},
                      PutCase{"ConfigCrcSent", Memo::ConfigCrcSent, true, LogChannel::ConfigChecksumSent, false},
                      PutCase{"ConfigCrcReceived", Memo::ConfigCrcReceived, true, LogChannel::ConfigChecksumReceived,
                              false},
                      PutCase{"Configuration", Memo::Configuration, true, LogChannel::Traffic, true},
                      PutCase{"ConfigurationWithoutItsMemo", Memo::Configuration, false, LogChannel::Traffic, false}),
    [](const auto& p) { return std::string(p.param.name); });

/* Payload offset k is report byte 7 + k: 'M', the range, byte 12, R, T, U, K, shunt, raw, count. */
protocol::HidReport liveReply(std::uint8_t code, std::uint8_t range, std::uint8_t shunt, std::uint16_t count)
{
    // Twenty-eight payload bytes, placed by the offsets in the comment above. The count is stored
    // low byte first: 4711 = 0x1267 gives p[26] = 0x67 and p[27] = 0x12.
    std::vector<std::uint8_t> p(28, 0);
    p[0] = 'M';
    p[4] = range;
    p[21] = shunt;
    p[26] = static_cast<std::uint8_t>(count);
    p[27] = static_cast<std::uint8_t>(count >> 8);
    return *protocol::buildReplyFrame(code, p);
}

/* The log and configuration windows without the start window: each follows the session by itself, and
   what the configuration window logs lands in the log window through the log alone. */
TEST(WindowsApart, LogAndConfigurationWindowsFollowTheSessionWithoutTheStartWindow)
{
    DeviceSession session;
    session.setSelectedCode(1);
    ProgramLog log;
    TLogForm logWindow(session, log);
    // The document reads the selected code through this lambda each time, so it follows the
    // session rather than a copy.
    ConfigDocument document([&session] { return session.selectedCode(); });
    TMainForm configuration(document, session, log);

    const protocol::HidReport reply = liveReply(1, 1, 3, 4711);
    // One received report reaches both windows through the session alone; no call passes from one
    // window to the other.
    session.receive(reply.data());
    // Shunt 3 and count 4711 from the payload show in the log window's labels. Range 1 shows as
    // "ZK: 01" in both windows.
    EXPECT_EQ(logWindow.Label43->text(), "Int. Shunt: 3");
    EXPECT_EQ(logWindow.LabelMWLive->text(), "Rec_OK Count: 4711");
    EXPECT_EQ(logWindow.LabelZKLive->text(), "ZK: 01");
    EXPECT_EQ(configuration.LabelZKrecv->text(), "ZK: 01");

    // The log window shows its six memos on the log when it is built; StartWindow stays unshown
    // because no start window exists here.
    const std::pair<LogChannel, TMemo*> shown[] = {
        {LogChannel::Traffic, logWindow.MemoLog},
        {LogChannel::Sent, logWindow.MemoSend},
        {LogChannel::LastChecksum, logWindow.MemoCRC_Last},
        {LogChannel::ChecksumComputation, logWindow.Memo_CRC_Debug},
        {LogChannel::ConfigChecksumSent, logWindow.MemoCRC_Konfig_send},
        {LogChannel::ConfigChecksumReceived, logWindow.MemoCRC_Konfig_Empf},
        {LogChannel::StartWindow, nullptr},
    };
    for (const auto& [channel, memo] : shown)
        EXPECT_EQ(log.memo(channel), memo) << "channel " << static_cast<int>(channel);
}

} // namespace
