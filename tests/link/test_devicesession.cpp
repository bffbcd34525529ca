// The device session against the simulated transmitter: what goes out, what is dropped, and what a
// received report is announced as. No window is involved.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ui/CaptureHidPort.h"
#include "link/DeviceSession.h"
#include "protocol/Crc16.h"
#include "sim/SimHidPort.h"

namespace {

class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::simSetPlugged(true);
        sim::withSimDevice([](sim::SimTransmitter& t) {
            t.setDeviceCode(9);
            t.faults() = {};
        });
        setHidPort(&testport::capturingSimPort());
        session.setSelectedCodeSource([this] { return selected; });
    }

    void TearDown() override
    {
        session.hid()->StopReader();
        setHidPort(nullptr);
    }

    void connectDevice()
    {
        session.hid()->StartReader();
        ASSERT_TRUE(QTest::qWaitFor([this] { return session.isConnected(); }, 3000));
        testport::takeWrites();
    }

    int selected = 9;
    DeviceSession session;
};

constexpr std::uint8_t kLive[] = {'M'};

TEST_F(Session, WithoutDeviceNothingGoesOutAndTheLastFrameStaysEmpty)
{
    QSignalSpy sent(&session, &DeviceSession::frameSent);
    EXPECT_FALSE(session.send(kLive));
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(session.lastFrame(), protocol::HidReport{});
}

TEST_F(Session, AFrameCarriesTheSelectedCodeAndItsChecksum)
{
    connectDevice();
    QSignalSpy sent(&session, &DeviceSession::frameSent);
    QSignalSpy computed(&session, &DeviceSession::checksumComputed);
    ASSERT_TRUE(session.send(kLive));
    const protocol::HidReport& frame = session.lastFrame();
    EXPECT_EQ(frame[0], 'B');
    EXPECT_EQ(frame[2], 9);     // the selected device code
    EXPECT_EQ(frame[6], 'M');
    ASSERT_EQ(sent.count(), 1);
    ASSERT_EQ(computed.count(), 1);
    const auto crc = sent.at(0).at(1).value<std::uint16_t>();
    EXPECT_EQ(crc, protocol::crc16Modbus(protocol::requestCrcRange(frame, 1)));
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].buffer.at(0), 0);   // report ID
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(frame.data()), 64), writes[0].buffer.mid(1));
}

TEST_F(Session, TheSendLockDropsRequestsButNotAResend)
{
    connectDevice();
    ASSERT_TRUE(session.send(kLive));
    const protocol::HidReport first = session.lastFrame();
    QSignalSpy lock(&session, &DeviceSession::inFlightChanged);
    session.setInFlight(true);
    session.setInFlight(true);
    EXPECT_EQ(lock.count(), 1);
    testport::takeWrites();
    constexpr std::uint8_t kRead[] = {'R'};
    EXPECT_FALSE(session.send(kRead));
    EXPECT_EQ(session.lastFrame(), first);
    session.resendLast();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].buffer.mid(1), QByteArray(reinterpret_cast<const char*>(first.data()), 64));
}

TEST_F(Session, APayloadNoFrameCanCarryIsRefusedWithAReason)
{
    connectDevice();
    QSignalSpy refused(&session, &DeviceSession::sendRefused);
    const std::vector<std::uint8_t> tooLong(56, 'W');
    EXPECT_FALSE(session.send(tooLong));
    EXPECT_FALSE(session.send({}));
    ASSERT_EQ(refused.count(), 2);
    EXPECT_FALSE(refused.at(0).at(0).toString().isEmpty());
    EXPECT_TRUE(testport::takeWrites().isEmpty());
}

struct ReceiveCase {
    const char* name;
    std::vector<std::uint8_t> payload;
    bool corrupt;
    config::ReplyKind kind;
    int reportedAfter;
};

class Receive : public Session, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(Receive, EveryReportIsAnnouncedAndOnlyAnAcceptedOneNamesTheDevice)
{
    QSignalSpy replies(&session, &DeviceSession::replyReceived);
    QSignalSpy computed(&session, &DeviceSession::checksumComputed);
    session.setReportedCode(3);
    protocol::HidReport report = *protocol::buildReplyFrame(7, GetParam().payload);
    if (GetParam().corrupt)
        report[8] ^= 0xFF;
    session.receive(report.data());
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.at(0).at(0).value<config::ReplyClass>().kind, GetParam().kind);
    EXPECT_EQ(session.reportedCode(), GetParam().reportedAfter);
    EXPECT_EQ(computed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Receive,
    ::testing::Values(ReceiveCase{"LiveValue", {'M', 0, 0, 0, 1}, false, config::ReplyKind::LiveValue, 7},
                      ReceiveCase{"AnotherDevicesAcknowledgement", {'O', 'K'}, false, config::ReplyKind::OtherDevice, 7},
                      ReceiveCase{"DeviceError", {'E', 1}, false, config::ReplyKind::DeviceError, 3},
                      ReceiveCase{"ChecksumError", {'M', 0, 0, 0, 1}, true, config::ReplyKind::ChecksumError, 3}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Session, AReportOfAnotherLengthIsAnnouncedWithoutChecksum)
{
    QSignalSpy replies(&session, &DeviceSession::replyReceived);
    QSignalSpy computed(&session, &DeviceSession::checksumComputed);
    protocol::HidReport report = *protocol::buildReplyFrame(7, std::vector<std::uint8_t>{'M', 1});
    report[1] = 60;   // disagrees with the length byte
    session.receive(report.data());
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.at(0).at(0).value<config::ReplyClass>().kind, config::ReplyKind::LengthMismatch);
    EXPECT_EQ(computed.count(), 0);
    EXPECT_EQ(session.reportedCode(), 0);
}

} // namespace

