// The device session against the simulated transmitter: what goes out, what is dropped, and what a
// received report is announced as. No window is involved.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ui/CaptureHidPort.h"
#include "config/OutputTests.h"
#include "link/DeviceSession.h"
#include "protocol/Crc16.h"
#include "sim/SimHidPort.h"

namespace {

// The capturing simulated port is shared by every test. So each SetUp plugs it in again and resets
// its transmitter to code 9 with no faults. The session asks the lambda for the selected code, so
// a test changes the code through selected.
class Session : public ::testing::Test {
public:
    void SetUp() override
    {
        testport::capturingSimPort().setPlugged(true);
        testport::capturingSimPort().withDevice([](sim::SimTransmitter& t) {
            t.setDeviceCode(9);
            t.faults() = {};
        });
        session.hid()->setPort(testport::capturingSimPort());
        session.setSelectedCodeSource([this] { return selected; });
    }

    void TearDown() override
    {
        // Stops the reader so it does not keep polling the shared port into the next test.
        session.hid()->StopReader();
    }

    void connectDevice()
    {
        // The reader thread is what notices the device, so connection is awaited for up to 3 s.
        // Writes made while connecting are then discarded, so later counts see only the test's own
        // frames.
        session.hid()->StartReader();
        ASSERT_TRUE(QTest::qWaitFor([this] { return session.isConnected(); }, 3000));
        testport::takeWrites();
    }

    int selected = 9;
    DeviceSession session;
};

// A one-byte payload with the letter the Receive cases use for a live value.
constexpr std::uint8_t kLive[] = {'M'};

TEST_F(Session, WithoutDeviceNothingGoesOutAndTheLastFrameStaysEmpty)
{
    QSignalSpy sent(&session, &DeviceSession::frameSent);
    // With no device, send refuses: it returns false, emits no frameSent, and leaves lastFrame
    // value-initialized.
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
    // Byte 0 of the frame is 'B', byte 2 carries the selected code (9 from the fixture), and the
    // payload starts at byte 6.
    EXPECT_EQ(frame[0], 'B');
    EXPECT_EQ(frame[2], 9);     // the selected device code
    EXPECT_EQ(frame[6], 'M');
    ASSERT_EQ(sent.count(), 1);
    ASSERT_EQ(computed.count(), 1);
    // frameSent's second argument is the checksum. It must equal CRC-16/Modbus over the range
    // requestCrcRange takes from the frame.
    const auto crc = sent.at(0).at(1).value<std::uint16_t>();
    EXPECT_EQ(crc, protocol::crc16Modbus(protocol::requestCrcRange(frame, 1)));
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    // The port receives 65 bytes: report ID 0, then the 64 frame bytes unchanged.
    EXPECT_EQ(writes[0].buffer.at(0), 0);   // report ID
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(frame.data()), 64), writes[0].buffer.mid(1));
}

TEST_F(Session, TheSendLockDropsRequestsButNotAResend)
{
    connectDevice();
    ASSERT_TRUE(session.send(kLive));
    const protocol::HidReport first = session.lastFrame();
    QSignalSpy lock(&session, &DeviceSession::inFlightChanged);
    // Setting in-flight twice emits inFlightChanged once, so only real changes are signalled.
    session.setInFlight(true);
    session.setInFlight(true);
    EXPECT_EQ(lock.count(), 1);
    testport::takeWrites();
    constexpr std::uint8_t kRead[] = {'R'};
    // While in flight, send refuses a new request and lastFrame still holds the first frame.
    EXPECT_FALSE(session.send(kRead));
    EXPECT_EQ(session.lastFrame(), first);
    // resendLast ignores the lock and writes the first frame again, byte for byte.
    session.resendLast();
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].buffer.mid(1), QByteArray(reinterpret_cast<const char*>(first.data()), 64));
}

TEST_F(Session, APayloadNoFrameCanCarryIsRefusedWithAReason)
{
    connectDevice();
    QSignalSpy refused(&session, &DeviceSession::sendRefused);
    // 56 bytes is too long for a frame, and an empty payload is refused too. Both refusals emit
    // sendRefused with a reason, and nothing reaches the port.
    const std::vector<std::uint8_t> tooLong(56, 'W');
    EXPECT_FALSE(session.send(tooLong));
    EXPECT_FALSE(session.send({}));
    ASSERT_EQ(refused.count(), 2);
    EXPECT_FALSE(refused.at(0).at(0).toString().isEmpty());
    EXPECT_TRUE(testport::takeWrites().isEmpty());
}

// reportedAfter is the session's reported code after the report. It starts at 3 and the report
// comes from device 7.
struct ReceiveCase {
    const char* name;
    std::vector<std::uint8_t> payload;
    bool corrupt;
    config::ReplyKind kind;
    int reportedAfter;
};

class Receive : public Session, public ::testing::WithParamInterface<ReceiveCase> {};

// Each report emits replyReceived exactly once and has its checksum computed once. Only a live
// value or an acknowledgement changes the reported code to 7. The acknowledgement is classed as
// another device's because the selected code is 9.
TEST_P(Receive, EveryReportIsAnnouncedAndOnlyAnAcceptedOneNamesTheDevice)
{
    QSignalSpy replies(&session, &DeviceSession::replyReceived);
    QSignalSpy computed(&session, &DeviceSession::checksumComputed);
    session.setReportedCode(3);
    protocol::HidReport report = *protocol::buildReplyFrame(7, GetParam().payload);
    // Flipping all bits of byte 8 changes the payload but not the length byte, so only the
    // checksum check fails.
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
    // A length byte of 60 disagrees with the payload. The report is classed LengthMismatch before
    // any checksum is computed, and the reported code keeps its initial 0.
    report[1] = 60;   // disagrees with the length byte
    session.receive(report.data());
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.at(0).at(0).value<config::ReplyClass>().kind, config::ReplyKind::LengthMismatch);
    EXPECT_EQ(computed.count(), 0);
    EXPECT_EQ(session.reportedCode(), 0);
}


/* The request lifecycle with the session's timers driven by hand: what a watched request goes through,
   from the first signal to its end, against the simulated transmitter. */
class Lifecycle : public Session {
public:
    void SetUp() override
    {
        Session::SetUp();
        // With timers driven by hand, the reply window advances only on tick(). This makes a
        // time-out depend on the count of ticks rather than on real time.
        session.driveTimersByHand();
        // Each signal appends a short line to events, so a case can compare the whole sequence of
        // signals in order.
        connect(&session, &DeviceSession::requestStarted, [this](const QString& text) { events << "started " + text; });
        connect(&session, &DeviceSession::requestTimedOut, [this] { events << "timed out"; });
        connect(&session, &DeviceSession::requestFinished, [this] { events << "finished"; });
        connect(&session, &DeviceSession::requestFailed, [this](const RequestFailure& f) {
            events << QStringLiteral("failed %1").arg(int(f.kind));
        });
        connect(&session, &DeviceSession::connectionChanged, [this](bool c) { events << (c ? "connected" : "lost"); });
        connect(&session, &DeviceSession::replyReceived,
                [this](const config::ReplyClass& r, const protocol::HidReport&) { events << "reply " + kindName(r.kind); });
        connect(&session, &DeviceSession::requestTick, [this](int t) { lastTick = t; });
    }

    static QString kindName(config::ReplyKind kind)
    {
        // The names are indexed by the ReplyKind's integer value, so their order must follow the
        // order of the enum's values.
        static const char* const names[] = {"length", "checksum", "E",       "M",        "C",      "other",
                                            "OK",     "T",        "W",       "R",        "ignored"};
        return QString::fromLatin1(names[static_cast<int>(kind)]);
    }

    // Lets the fixture write connect(...) unqualified. No context object is given, so each
    // connection lasts as long as the session.
    template <typename F> static void connect(DeviceSession* s, F signal, auto slot) { QObject::connect(s, signal, slot); }

    void request(std::vector<std::uint8_t> payload)
    {
        // send's result is not checked, so beginRequest starts a watch even when nothing went out.
        session.send(payload);
        session.beginRequest("Lese Konfiguration");
    }

    /* Lets the reader hand over what the transmitter answered (or 300 ms of nothing). */
    void settle(int replies)
    {
        (void)QTest::qWaitFor([&] { return events.filter("reply").size() >= replies; }, 300);
    }

    void connectDevice()
    {
        // The "connected" event from the connect phase is cleared, so expected lists start at the
        // request.
        Session::connectDevice();
        events.clear();
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            session.tick();
    }

    void setFaults(std::function<void(sim::Faults&)> change)
    {
        // The change applies to the transmitter's faults and stays until SetUp resets them for the
        // next test.
        testport::capturingSimPort().withDevice([&](sim::SimTransmitter& t) { change(t.faults()); });
    }

    QStringList events;
    int lastTick = 0;
};

struct LifecycleCase {
    const char* name;
    std::function<void(sim::Faults&)> faults;
    std::function<void(Lifecycle&)> after;   ///< what follows the first wait for a reply
    QStringList expected;
    // lockedAfter is whether the session is still in flight once the case has run.
    bool lockedAfter;
};

class Lifecycles : public Lifecycle, public ::testing::WithParamInterface<LifecycleCase> {};

struct LifecycleSteps {
    // kReplyTicks ticks are not yet a time-out; the tick after them is.
    static void timeOut(Lifecycle& t) { t.ticks(DeviceSession::kReplyTicks + 1); }
    static void resendAfterTimeOut(Lifecycle& t)
    {
        t.ticks(DeviceSession::kReplyTicks + 1);
        // Silence is lifted only after the time-out, so the resent frame is answered and that
        // reply ends the request.
        t.setFaults([](sim::Faults& f) { f.silent = false; });
        t.session.resendLast();
        t.settle(1);
    }
    static void unplug(Lifecycle& t)
    {
        // Unplugging is reported as "lost", yet the watch keeps running into its time-out. After
        // that, resendLast writes nothing.
        testport::capturingSimPort().setPlugged(false);
        (void)QTest::qWaitFor([&] { return !t.session.isConnected(); }, 3000);
        t.ticks(DeviceSession::kReplyTicks + 1);
        testport::takeWrites();
        t.session.resendLast();
        EXPECT_TRUE(testport::takeWrites().isEmpty()) << "nothing goes out without a device";
    }
};

TEST_P(Lifecycles, SignalsInOrder)
{
    connectDevice();
    const LifecycleCase& c = GetParam();
    setFaults(c.faults);
    request({'R'});
    settle(1);
    if (c.after)
        c.after(*this);
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(session.inFlight(), c.lockedAfter);
    // In every case the reply window has stopped, whether a reply, a failure or a time-out ended
    // it.
    EXPECT_FALSE(session.replyWindowRunning());
}

// A failure or time-out leaves the lock held, and only a reply that ends the request releases it.
// "failed 0" is a frame checksum failure and "failed 1" a device error. A "Bang" reply is classed
// as ignored and does not end the request.
INSTANTIATE_TEST_SUITE_P(
    Requests, Lifecycles,
    ::testing::Values(
        LifecycleCase{"Reply", [](sim::Faults&) {}, {}, {"started Lese Konfiguration", "reply R", "finished"}, false},
        LifecycleCase{"DeviceError", [](sim::Faults& f) { f.errorReply = true; }, {},
                      {"started Lese Konfiguration", "reply E", "failed 1"}, true},
        LifecycleCase{"Bang", [](sim::Faults& f) { f.bangReply = true; }, LifecycleSteps::timeOut,
                      {"started Lese Konfiguration", "reply ignored", "timed out"}, true},
        LifecycleCase{"WrongChecksum", [](sim::Faults& f) { f.badFrameCrc = true; }, {},
                      {"started Lese Konfiguration", "reply checksum", "failed 0"}, true},
        LifecycleCase{"Silence", [](sim::Faults& f) { f.silent = true; }, LifecycleSteps::timeOut,
                      {"started Lese Konfiguration", "timed out"}, true},
        LifecycleCase{"ResendAfterTimeOut", [](sim::Faults& f) { f.silent = true; }, LifecycleSteps::resendAfterTimeOut,
                      {"started Lese Konfiguration", "timed out", "reply R", "finished"}, false},
        LifecycleCase{"UnplugInFlight", [](sim::Faults& f) { f.silent = true; }, LifecycleSteps::unplug,
                      {"started Lese Konfiguration", "lost", "timed out"}, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Lifecycle, TheReplyWindowTicksThirtyTimesThenTimesOutAndAnEndReleasesTheLock)
{
    connectDevice();
    setFaults([](sim::Faults& f) { f.silent = true; });
    request({'R'});
    // After exactly kReplyTicks ticks, the last tick reported equals kReplyTicks and nothing but
    // "started" was signalled.
    ticks(DeviceSession::kReplyTicks);
    EXPECT_EQ(lastTick, DeviceSession::kReplyTicks);
    EXPECT_EQ(events, QStringList{"started Lese Konfiguration"});
    ticks(1);
    EXPECT_EQ(events.last(), "timed out");
    EXPECT_TRUE(session.inFlight());
    constexpr std::uint8_t kRead[] = {'R'};
    // A time-out does not release the lock. Only endRequest does, after which send works again.
    EXPECT_FALSE(session.send(kRead)) << "the lock holds until the watcher ends the request";
    session.endRequest();
    EXPECT_FALSE(session.inFlight());
    EXPECT_TRUE(session.send(kRead));
}

/* Fitting arguments for each request kind, for the type with the cable compensation (code 9). */
protocol::RequestArguments argumentsFor(protocol::RequestKind kind)
{
    using protocol::RequestKind;
    switch (kind) {
    // The transmitter's stored configuration for code 9, without its first byte, makes fitting
    // arguments for writing it back.
    case RequestKind::WriteConfiguration: {
        std::vector<std::uint8_t> stored;
        testport::capturingSimPort().withDevice([&stored](sim::SimTransmitter& t) { stored = t.storedConfig(9); });
        return protocol::argumentBytes(std::span(stored).subspan(1));
    }
    case RequestKind::AnalogOutputTest: return protocol::outputAndValue(1, 100);
    case RequestKind::RelayFrequencyTest: return protocol::outputAndValue(1, 5);
    case RequestKind::WriteCellCorrection:
    // Both correction writes take the same 16-bit value, 12.
    case RequestKind::WriteCableCompensation: return protocol::value16(12);
    // Kinds not listed take no arguments.
    default: return {};
    }
}

TEST_F(Lifecycle, EveryKindGoesOutAsItsRowAndItsReplyEndsItOrNot)
{
    connectDevice();
    for (const protocol::RequestRow& row : protocol::requestTable()) {
        // row.letters holds raw bytes; the first letterCount of them, read as Latin-1, name the
        // row in events and messages.
        const QString name = QString::fromLatin1(reinterpret_cast<const char*>(row.letters.data()), int(row.letterCount()));
        events.clear();
        ASSERT_TRUE(session.request(row.kind, argumentsFor(row.kind), name)) << name.toStdString();
        const auto sent = testport::takeRequests();
        ASSERT_EQ(sent.size(), 1u) << name.toStdString();
        // The written payload is parsed back, so kind and arguments are checked as the device
        // would read them, not as the session meant them.
        const auto parsed = protocol::parseRequestPayload(sent[0].payload.span());
        ASSERT_TRUE(std::holds_alternative<protocol::ParsedRequest>(parsed)) << name.toStdString();
        EXPECT_EQ(std::get<protocol::ParsedRequest>(parsed).kind, row.kind) << name.toStdString();
        EXPECT_EQ(std::get<protocol::ParsedRequest>(parsed).arguments, argumentsFor(row.kind)) << name.toStdString();
        EXPECT_EQ(events.value(0), "started " + name);
        /* The checksum status ends with the acknowledgement that follows it. */
        settle(row.kind == protocol::RequestKind::ChecksumStatus ? 2 : 1);
        // A checksum status request ends with the acknowledgement after the 'C' reply, which is
        // why two replies are awaited for it.
        const bool ends = row.replyEndsWatched() || row.kind == protocol::RequestKind::ChecksumStatus;
        EXPECT_EQ(events.contains("finished"), ends) << name.toStdString() << " " << events.join(", ").toStdString();
        EXPECT_EQ(session.inFlight(), !ends) << name.toStdString();
        // Releases the lock whether or not the reply did, so the next row can go out.
        session.endRequest();
    }
}

TEST_F(Lifecycle, ARequestThatCannotGoOutIsWatchedOnlyWhenAsked)
{
    // With no device connected the request fails. With DoNotWatch, no watch starts and no signal
    // is emitted.
    EXPECT_FALSE(session.request(protocol::RequestKind::ReadConfiguration, {}, "Lese Konfiguration",
                                 DeviceSession::IfNotSent::DoNotWatch));
    EXPECT_FALSE(session.inFlight());
    EXPECT_TRUE(events.isEmpty());
    // The default watches a request that failed to go out, so it later runs into its time-out like
    // a lost reply.
    EXPECT_FALSE(session.request(protocol::RequestKind::ReadConfiguration, {}, "Lese Konfiguration"));
    EXPECT_TRUE(session.inFlight()) << "a window watches it into its time-out";
    EXPECT_EQ(events, QStringList{"started Lese Konfiguration"});
    session.endRequest();
}

TEST_F(Lifecycle, ArgumentsThatDoNotFitTheKindSendNothing)
{
    connectDevice();
    QSignalSpy refused(&session, &DeviceSession::sendRefused);
    // One argument byte has a length that fits but does not fit the AnalogOutputTest layout. The
    // request fails without a sendRefused.
    EXPECT_FALSE(session.request(protocol::RequestKind::AnalogOutputTest, protocol::argumentBytes(std::vector<std::uint8_t>{1}),
                                 {}, DeviceSession::IfNotSent::DoNotWatch));
    EXPECT_TRUE(refused.isEmpty()) << "a payload of a fitting length with a wrong layout is no refusal of its length";
    // 55 configuration argument bytes make a payload too long for a frame. The refusal reason
    // names the length, 56.
    EXPECT_FALSE(session.request(protocol::RequestKind::WriteConfiguration,
                                 protocol::argumentBytes(std::vector<std::uint8_t>(55, 0)), {}, DeviceSession::IfNotSent::DoNotWatch));
    EXPECT_TRUE(testport::takeWrites().isEmpty());
    ASSERT_EQ(refused.count(), 1);
    EXPECT_TRUE(refused.at(0).at(0).toString().contains("56")) << refused.at(0).at(0).toString().toStdString();
    EXPECT_FALSE(session.inFlight());
}

TEST_F(Lifecycle, AWrongFrameChecksumNamesBothChecksums)
{
    connectDevice();
    QSignalSpy failed(&session, &DeviceSession::requestFailed);
    setFaults([](sim::Faults& f) { f.badFrameCrc = true; });
    request({'R'});
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 3000));
    const auto f = failed.at(0).at(0).value<RequestFailure>();
    EXPECT_EQ(f.kind, RequestFailure::Kind::FrameChecksum);
    EXPECT_NE(f.expected, f.received);
    // The simulator flips the low byte of the checksum, so the expected and received checksums
    // differ by exactly 0x00FF.
    EXPECT_EQ(f.expected ^ f.received, 0x00FF) << "the simulator flips the checksum's low byte";
}

/* The payloads as the request table's kinds and arguments. */
std::vector<protocol::ParsedRequest> requestsOf(const std::vector<std::vector<std::uint8_t>>& payloads)
{
    // std::get throws if a payload does not parse as a request, which stops the test at that
    // payload.
    std::vector<protocol::ParsedRequest> requests;
    for (const auto& p : payloads)
        requests.push_back(std::get<protocol::ParsedRequest>(protocol::parseRequestPayload(p)));
    return requests;
}

/* Three forced outputs handed back one after another: each request goes out only once the one before
   was acknowledged. */
TEST_F(Lifecycle, ASequenceSendsEachRequestAfterThePreviousAcknowledgement)
{
    connectDevice();
    connect(&session, &DeviceSession::sequenceStep, [this](int i) { events << QStringLiteral("step %1").arg(i); });
    // Bytes 6 and 7 are the first two payload bytes of the frame that went out.
    connect(&session, &DeviceSession::frameSent, [this](const protocol::HidReport& f, std::uint16_t) {
        events << QStringLiteral("sent %1%2").arg(QChar(f[6])).arg(QChar(f[7]));
    });
    QSignalSpy done(&session, &DeviceSession::sequenceFinished);
    std::vector<std::vector<std::uint8_t>> payloads;
    for (config::TestOutput o : config::kTestOutputs) {
        const config::TestPayload p = config::measuredValueRequest(o);   // the span must not outlive it
        payloads.emplace_back(p.span().begin(), p.span().end());
    }
    session.runSequence(requestsOf(payloads));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, 3000));
    const QStringList step = {"started Schreibe Testparameter", "reply OK", "finished"};
    QStringList expected;
    // Each step reads: sequenceStep, then its frame, then "started", the "OK" reply and
    // "finished". The next step only begins once the previous request has finished.
    for (std::size_t i = 0; i < payloads.size(); ++i)
        expected << QStringLiteral("step %1").arg(i)
                 << QStringLiteral("sent %1%2").arg(QChar(payloads[i][0])).arg(QChar(payloads[i][1])) << step;
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(session.inFlight());
    testport::capturingSimPort().withDevice([](sim::SimTransmitter& t) {
        // After the three requests, the simulated transmitter holds the last analog level and
        // relay frequency they carried.
        EXPECT_EQ(t.outputTests.analogLevel[0], 250);
        EXPECT_EQ(t.outputTests.relayFrequency, 255);
    });
}

TEST_F(Lifecycle, AFailureStopsTheSequenceWithItsReason)
{
    connectDevice();
    QSignalSpy stopped(&session, &DeviceSession::sequenceStopped);
    QSignalSpy done(&session, &DeviceSession::sequenceFinished);
    /* The second request is answered with "E". */
    connect(&session, &DeviceSession::sequenceStep, [this](int i) {
        if (i == 1)
            setFaults([](sim::Faults& f) { f.errorReply = true; });
    });
    std::vector<std::vector<std::uint8_t>> payloads;
    for (config::TestOutput o : config::kTestOutputs) {
        const config::TestPayload p = config::measuredValueRequest(o);   // the span must not outlive it
        payloads.emplace_back(p.span().begin(), p.span().end());
    }
    testport::takeWrites();
    session.runSequence(requestsOf(payloads));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() == 1; }, 3000));
    EXPECT_EQ(stopped.at(0).at(0).toInt(), 1);
    EXPECT_EQ(stopped.at(0).at(1).value<RequestFailure>().kind, RequestFailure::Kind::DeviceError);
    // The wait gives a third write time to appear, should the sequence wrongly go on.
    QTest::qWait(100);
    // The count starts after the earlier takeWrites, so 2 means exactly the first two requests
    // went out.
    EXPECT_EQ(testport::takeWrites().size(), 2) << "the third request never goes out";
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(session.sequenceRunning());
}

TEST_F(Lifecycle, ASequenceThatTimesOutStops)
{
    connectDevice();
    QSignalSpy stopped(&session, &DeviceSession::sequenceStopped);
    setFaults([](sim::Faults& f) { f.silent = true; });
    // With the transmitter silent, the first request times out after kReplyTicks + 1 ticks. The
    // sequence stops at index 0 with TimedOut.
    session.runSequence(requestsOf({{'T', 'A', 0, 250}, {'T', 'A', 1, 250}}));
    ticks(DeviceSession::kReplyTicks + 1);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toInt(), 0);
    EXPECT_EQ(stopped.at(0).at(1).value<RequestFailure>().kind, RequestFailure::Kind::TimedOut);
}

/* The session's diagnostics, caught from its logging category with its debug lines switched on. */
class LinkLog {
public:
    // Clears the lines a previous LinkLog caught, turns on konfig.link debug output, and installs
    // collect while keeping the previous handler.
    LinkLog()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("konfig.link.debug=true"));
        m_previous = qInstallMessageHandler(collect);
    }
    ~LinkLog()
    {
        // Puts back the previous handler and clears the filter rules, so debug output stops again
        // when the LinkLog goes out of scope.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList& lines()
    {
        // The lines are static, shared by every LinkLog, because a message handler is a plain
        // function with no object to write to.
        static QStringList caught;
        return caught;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // Keeps only messages of the konfig.link category; any other message is dropped and not
        // passed to the previous handler.
        if (context.category && QLatin1String(context.category) == QLatin1String("konfig.link"))
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

// Replies carry code 9, the fixture's selected code, so they count as this device's own.
protocol::HidReport replyOf(std::vector<std::uint8_t> payload) { return *protocol::buildReplyFrame(9, payload); }

/* The configuration the simulated transmitter keeps for code 9, as its "R" reply. */
protocol::HidReport configurationReply()
{
    std::vector<std::uint8_t> stored;
    testport::capturingSimPort().withDevice([&stored](sim::SimTransmitter& t) { stored = t.storedConfig(9); });
    // The stored configuration's first byte is replaced by 'R', making it the payload of a read
    // reply.
    stored[0] = 'R';
    return replyOf(stored);
}

TEST_F(Session, EachSubscriberGetsTheKindsItAskedForUntilItIsGone)
{
    LinkLog log;
    QStringList got;
    QObject live;
    auto window = std::make_unique<QObject>();
    // A subscription is tied to its receiver object: it lasts only while that object lives.
    session.subscribe(config::ReplyKind::LiveValue, &live, [&got](const config::ReplyClass&) { got << "live M"; });
    session.subscribe({config::ReplyKind::Acknowledgement, config::ReplyKind::ChecksumStatus}, window.get(),
                      [&got](const config::ReplyClass& r, const protocol::HidReport& report) {
                          // report[7] is the reply's first payload byte, as the expected 'O' and
                          // 'C' show.
                          got << QStringLiteral("window %1%2").arg(QChar(report[7])).arg(int(r.kind));
                      });
    session.receive(replyOf({'M', 0, 0, 0, 1}).data());
    session.receive(replyOf({'O', 'K'}).data());
    session.receive(replyOf({'C'}).data());
    EXPECT_EQ(got, QStringList({"live M", QStringLiteral("window O%1").arg(int(config::ReplyKind::Acknowledgement)),
                                QStringLiteral("window C%1").arg(int(config::ReplyKind::ChecksumStatus))}));
    // Replies that reach a subscriber leave no debug line.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    // Destroying the receiver ends its subscription. The next acknowledgement reaches nobody, and
    // that is logged once as "nobody subscribed".
    window.reset();
    got.clear();
    session.receive(replyOf({'O', 'K'}).data());
    EXPECT_TRUE(got.isEmpty());
    EXPECT_FALSE(session.subscribed(config::ReplyKind::Acknowledgement));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains("nobody subscribed")) << log.lines()[0].toStdString();
}

TEST_F(Session, ASubscriptionMadeWhileAReplyIsHandedOutGetsTheNextOne)
{
    QObject receiver;
    int first = 0;
    int later = 0;
    // The handler subscribes a second handler during its first call. The new subscription must
    // miss that reply and get only the next one.
    session.subscribe(config::ReplyKind::Acknowledgement, &receiver, [&](const config::ReplyClass&) {
        if (++first == 1)
            session.subscribe(config::ReplyKind::Acknowledgement, &receiver, [&later](const config::ReplyClass&) { ++later; });
    });
    session.receive(replyOf({'O', 'K'}).data());
    EXPECT_EQ(later, 0);
    session.receive(replyOf({'O', 'K'}).data());
    EXPECT_EQ(first, 2);
    EXPECT_EQ(later, 1);
}

TEST_F(Session, FrameFaultsReachNoSubscriber)
{
    LinkLog log;
    QObject receiver;
    int got = 0;
    // Subscribing to frame faults and device errors gets nothing. Neither kind reaches a
    // subscriber, and neither logs "nobody subscribed".
    session.subscribe({config::ReplyKind::DeviceError, config::ReplyKind::ChecksumError}, &receiver,
                      [&got](const config::ReplyClass&) { ++got; });
    protocol::HidReport broken = replyOf({'M', 0, 0, 0, 1});
    broken[8] ^= 0xFF;
    session.receive(broken.data());
    session.receive(replyOf({'E', 1}).data());
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

/* What ends a watch: any reply that ends some request of the table, never paired with the request sent. */
struct AwaitCase {
    const char* name;
    std::function<void(DeviceSession&)> begin;
    std::vector<std::function<protocol::HidReport()>> replies;
    // finished is how many times requestFinished must fire after the hand-fed replies. 0 means the
    // watch is still in flight.
    int finished;
};

class Awaits : public Lifecycle, public ::testing::WithParamInterface<AwaitCase> {};

TEST_P(Awaits, AWatchEndsOnAnyReplyThatEndsARequest)
{
    connectDevice();
    // The silent transmitter answers nothing, so only the replies fed in by hand can end the
    // watch.
    setFaults([](sim::Faults& f) { f.silent = true; });
    QSignalSpy finished(&session, &DeviceSession::requestFinished);
    GetParam().begin(session);
    ASSERT_TRUE(session.inFlight());
    for (const auto& reply : GetParam().replies)
        session.receive(reply().data());
    EXPECT_EQ(finished.count(), GetParam().finished);
    EXPECT_EQ(session.inFlight(), GetParam().finished == 0);
    session.endRequest();
}

const auto kOk = [] { return replyOf({'O', 'K'}); };
const auto kCellValue = [] { return replyOf({'T', 'z', 0, 0, 12, 0}); };
// The request's result is ignored; the case only needs the watch it starts.
void read(DeviceSession& s) { s.request(protocol::RequestKind::ReadConfiguration, {}); }

INSTANTIATE_TEST_SUITE_P(
    Replies, Awaits,
    ::testing::Values(
        AwaitCase{"ReadEndsOnAnAcknowledgementToo", read, {kOk}, 1},
        AwaitCase{"ReadEndsOnItsConfiguration", read, {configurationReply}, 1},
        AwaitCase{"ALiveValueEndsNothing", read, {[] { return replyOf({'M', 0, 0, 0, 1}); }}, 0},
        AwaitCase{"OutputTestEndsOnACalibrationValueToo",
                  [](DeviceSession& s) { s.request(protocol::RequestKind::AnalogOutputTest, protocol::outputAndValue(1, 40)); },
                  {kCellValue}, 1},
        AwaitCase{"ChecksumStatusEndsOnTheAcknowledgementAfterIt",
                  [](DeviceSession& s) { s.request(protocol::RequestKind::ChecksumStatus, {}); },
                  {[] { return replyOf({'C'}); }, kOk}, 1},
        AwaitCase{"AWatchBegunByHandEndsOnAnyEndingReply", [](DeviceSession& s) { s.beginRequest("Lese Konfiguration"); },
                  {kCellValue}, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Lifecycle, AKindWithoutARowIsLoggedAndNeitherSentNorWatched)
{
    connectDevice();
    LinkLog log;
    // 200 is a kind value with no row in the request table.
    const auto unknown = static_cast<protocol::RequestKind>(200);
    EXPECT_FALSE(session.request(unknown, {}));
    EXPECT_FALSE(session.send(unknown, {}));
    EXPECT_TRUE(testport::takeWrites().isEmpty());
    EXPECT_FALSE(session.inFlight());
    EXPECT_TRUE(events.isEmpty());
    // Each of the two calls logs one line, and the first names the unknown value.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines()[0].contains("200")) << log.lines()[0].toStdString();
}

/* Polling and silence against a clock the test moves. */
class Polling : public Lifecycle {
protected:
    void SetUp() override
    {
        Lifecycle::SetUp();
        // The session reads time from now, so silence is measured in milliseconds the test adds
        // itself.
        session.setClock([this] { return now; });
        connect(&session, &DeviceSession::silenceChanged, [this](int s) { silence << s; });
    }

    /* One second passes and the session polls; the reply (if any) is let in. */
    void second()
    {
        // now moves by a full second before polling, so each call adds exactly one second to any
        // silence.
        now += 1000;
        const qsizetype before = events.filter("reply").size();
        session.poll();
        (void)QTest::qWaitFor([&] { return events.filter("reply").size() > before; }, 200);
    }

    qint64 now = 0;
    QList<int> silence;
};

TEST_F(Polling, TheFirstPollGoesOutAsSoonAsTheDeviceOpens)
{
    testport::takeWrites();
    session.startPolling();
    // Without a device, startPolling writes nothing. Opening the device sends the first poll at
    // once, without waiting for a second to pass.
    EXPECT_TRUE(testport::takeWrites().isEmpty()) << "no device yet";
    session.open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return session.isConnected(); }, 3000));
    const auto writes = testport::takeWrites();
    ASSERT_EQ(writes.size(), 1);
    // Buffer byte 7 is frame byte 6, behind the report ID: the poll carries 'M'.
    EXPECT_EQ(static_cast<char>(writes[0].buffer.at(7)), 'M');
}

TEST_F(Polling, ASilentDeviceIsNamedAfterThreeSecondsAndForgottenAtItsNextReply)
{
    connectDevice();
    session.startPolling();
    (void)QTest::qWaitFor([&] { return !events.filter("reply M").isEmpty(); }, 1000);
    ASSERT_EQ(events.filter("reply M").size(), 1);
    setFaults([](sim::Faults& f) { f.silent = true; });
    second();
    second();
    // Silence under three seconds is reported as 0. After the third silent second it reads 3.
    EXPECT_EQ(session.silentSeconds(), 0);
    second();
    EXPECT_EQ(session.silentSeconds(), 3);
    second();
    EXPECT_EQ(session.silentSeconds(), 4);
    setFaults([](sim::Faults& f) { f.silent = false; });
    second();
    EXPECT_EQ(session.silentSeconds(), 0);
    /* The poll that finds 5 s of silence goes out just before the answer that ends it. */
    EXPECT_EQ(silence, QList<int>({3, 4, 5, 0}));
}

// A reply with a wrong checksum does not count as an answer, so three such seconds still add up to
// 3 of silence.
TEST_F(Polling, ReplyWithAWrongChecksumIsNoAnswer)
{
    connectDevice();
    session.startPolling();
    (void)QTest::qWaitFor([&] { return !events.filter("reply M").isEmpty(); }, 1000);
    setFaults([](sim::Faults& f) { f.badFrameCrc = true; });
    for (int i = 0; i < 3; ++i)
        second();
    EXPECT_EQ(session.silentSeconds(), 3);
}

TEST_F(Polling, AWatchedRequestPausesThePollsAndTheSilenceCount)
{
    connectDevice();
    session.startPolling();
    (void)QTest::qWaitFor([&] { return !events.filter("reply M").isEmpty(); }, 1000);
    setFaults([](sim::Faults& f) { f.silent = true; });
    request({'R'});
    testport::takeWrites();
    for (int i = 0; i < 5; ++i)
        second();
    EXPECT_TRUE(testport::takeWrites().isEmpty()) << "no poll while a request waits";
    // While a request is watched, no poll goes out and silence stays 0.
    EXPECT_EQ(session.silentSeconds(), 0);
    session.endRequest();
    second();
    EXPECT_EQ(testport::takeWrites().size(), 1);
    // After endRequest, polling resumes with one write per second, and silence is counted from the
    // end of the request.
    EXPECT_EQ(session.silentSeconds(), 0) << "the silence is counted from the end of the request";
}

TEST_F(Polling, StoppedPollingSendsNothingAndSaysSo)
{
    connectDevice();
    QSignalSpy changed(&session, &DeviceSession::pollingChanged);
    session.startPolling();
    session.stopPolling();
    session.stopPolling();
    EXPECT_FALSE(session.polling());
    // Two changes, start and stop, emit two signals. The second stopPolling changes nothing and
    // emits nothing.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_EQ(session.silentSeconds(), 0);
}

} // namespace

