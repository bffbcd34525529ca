// A request kind the program does not have, added as one row of a request table with its own decoder:
// a small window asks for it and receives the decoded reply through the device session, from a port
// whose transmitter answers it. Nothing of the session, the classifier or the windows knows the kind.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <any>
#include <deque>
#include <mutex>
#include <vector>

#include "link/DeviceSession.h"
#include "protocol/LittleEndian.h"
#include "sim/SimHidPort.h"

namespace {

// --- The row and its decoder -----------------------------------------------------------------------

/* "T","e" with a 16-bit value: the device answers "T","e" and the same value. */
constexpr protocol::RequestKind kEcho = protocol::RequestKind::User;
constexpr protocol::ReplyKind kEchoReply = protocol::ReplyKind::User;

struct Echo {
    std::int16_t value = 0;
};

std::any decodeEcho(std::span<const std::uint8_t, protocol::kReportSize> report)
{
    if (report[7] != 'T' || report[8] != 'e')
        return {};
    return Echo{static_cast<std::int16_t>(protocol::le16(report, 9))};
}

const std::vector<protocol::RequestRow>& tableWithEcho()
{
    static const std::vector<protocol::RequestRow> rows = [] {
        std::vector<protocol::RequestRow> r(protocol::requestTable().begin(), protocol::requestTable().end());
        r.push_back({kEcho, {'T', 'e'}, protocol::ArgumentLayout::Value16, kEchoReply, kEchoReply, "rsleseabgleich",
                     "sentReport", decodeEcho});
        return r;
    }();
    return rows;
}

// --- A transmitter that also answers the added kind ------------------------------------------------

/* Frames of the added kind are answered here; everything else goes to the simulated transmitter. */
class EchoPort : public sim::SimHidPort {
public:
    EchoPort() : sim::SimHidPort(9) {}

    int write(hid_device* dev, const unsigned char* data, size_t length) override
    {
        const auto frame = protocol::parseRequestFrame(std::span(data + 1, protocol::kReportSize));
        if (const auto* f = std::get_if<protocol::ParsedFrame>(&frame)) {
            const auto parsed = protocol::parseRequestPayload(f->payload.span(), tableWithEcho());
            if (const auto* r = std::get_if<protocol::ParsedRequest>(&parsed); r && r->kind == kEcho) {
                const std::vector<std::uint8_t> reply{'T', 'e', r->arguments.bytes[0], r->arguments.bytes[1]};
                std::lock_guard lock(m_mutex);
                m_echoes.push_back(*protocol::buildReplyFrame(f->deviceCode, reply));
                return static_cast<int>(length);
            }
        }
        return sim::SimHidPort::write(dev, data, length);
    }

    int read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_echoes.empty()) {
                std::copy_n(m_echoes.front().begin(), std::min(length, protocol::kReportSize), data);
                m_echoes.pop_front();
                return static_cast<int>(protocol::kReportSize);
            }
        }
        return sim::SimHidPort::read_timeout(dev, data, length, milliseconds);
    }

private:
    std::mutex m_mutex;
    std::deque<protocol::HidReport> m_echoes;
};

// --- The window ----------------------------------------------------------------------------------

class EchoWindow : public QWidget {
public:
    explicit EchoWindow(DeviceSession& session) : m_session(session), m_value(new QLabel(this))
    {
        session.subscribe(kEchoReply, this, &EchoWindow::showEcho);
    }
    void ask(std::int16_t value) { m_session.request(kEcho, protocol::value16(value)); }
    QString shown() const { return m_value->text(); }

private:
    void showEcho(const config::ReplyClass& reply)
    {
        if (const auto* echo = std::any_cast<Echo>(&reply.decoded))
            m_value->setText(QString::number(echo->value));
    }

    DeviceSession& m_session;
    QLabel* m_value;
};

class AddedKind : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.hid()->setPort(port);
        session.setSelectedCode(9);
    }
    void TearDown() override { session.close(); }
    void connectDevice()
    {
        session.open();
        ASSERT_TRUE(QTest::qWaitFor([this] { return session.isConnected(); }, 3000));
    }

    EchoPort port;
    DeviceSession session;
};

TEST_F(AddedKind, AWindowReceivesTheDecodedReplyOfAKindAddedAsOneRow)
{
    session.setRequestTable(tableWithEcho());
    connectDevice();
    EchoWindow window(session);
    QSignalSpy started(&session, &DeviceSession::requestStarted);
    QSignalSpy finished(&session, &DeviceSession::requestFinished);
    window.ask(-42);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 3000));
    EXPECT_EQ(window.shown(), "-42");
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toString(), "Lese Abgleichdaten") << "the row's progress text";
    EXPECT_FALSE(session.inFlight());
}

TEST_F(AddedKind, WithoutItsRowTheKindIsRefusedAndItsReplyReachesNobody)
{
    connectDevice();
    EchoWindow window(session);
    EXPECT_FALSE(session.request(kEcho, protocol::value16(7)));
    EXPECT_FALSE(session.inFlight());
    /* The same reply without the row is one the classifier ignores. */
    const auto reply = *protocol::buildReplyFrame(9, std::vector<std::uint8_t>{'T', 'e', 7, 0});
    QSignalSpy received(&session, &DeviceSession::replyReceived);
    session.receive(reply.data());
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).value<config::ReplyClass>().kind, config::ReplyKind::Ignored);
    EXPECT_EQ(window.shown(), "");
}

} // namespace
