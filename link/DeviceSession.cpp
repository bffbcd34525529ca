#include "link/DeviceSession.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <array>

#include "protocol/Crc16.h"

DeviceSession::DeviceSession(QObject* parent)
    : QObject(parent), m_hid(new TEasyHID(this)), m_tickTimer(new QTimer(this)), m_pollTimer(new QTimer(this)),
      m_now([this] { return m_clock.elapsed(); })
{
    m_clock.start();
    qRegisterMetaType<RequestFailure>();
    m_hid->USBSettings().VID = kVendorId;
    m_hid->USBSettings().PID = kProductId;
    m_hid->OutputReportByteLength = static_cast<qint64>(protocol::kReportSize);
    m_hid->OnConnectionEvent = [this](bool connected) { connectionEvent(connected); };
    m_hid->OnRecvData = [this](const std::uint8_t* data, qint64) { receive(data); };

    m_tickTimer->setInterval(kTickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &DeviceSession::tick);
    m_pollTimer->setInterval(kPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &DeviceSession::poll);
}

DeviceSession::~DeviceSession()
{
    /* The reader hands its events to this object; it must be gone first. */
    m_hid->StopReader();
}

void DeviceSession::open() { m_hid->StartReader(); }

void DeviceSession::close()
{
    stopPolling();
    m_tickTimer->stop();
    m_hid->StopReader();
}

void DeviceSession::connectionEvent(bool connected)
{
    resetSilence();
    emit connectionChanged(connected);
    /* The first live value is asked for as soon as the device is open, not a polling interval later. */
    if (connected && polling()) {
        if (!m_byHand)
            m_pollTimer->start();
        poll();
    }
}

void DeviceSession::setInFlight(bool waiting)
{
    if (waiting == m_inFlight)
        return;
    m_inFlight = waiting;
    emit inFlightChanged(waiting);
}

void DeviceSession::write(const protocol::HidReport& report)
{
    std::array<std::uint8_t, protocol::kReportSize + 1> buffer{};   // report ID 0, then the report
    std::copy(report.begin(), report.end(), buffer.begin() + 1);
    m_hid->WriteReport(buffer.data());
}

bool DeviceSession::send(std::span<const std::uint8_t> payload)
{
    if (!isConnected() || m_inFlight)
        return false;
    /* No sender builds more than 55 payload bytes; refuse loudly rather than write a cut frame. */
    if (const std::string error = protocol::payloadLengthError(payload.size()); !error.empty()) {
        emit sendRefused(QString::fromStdString(error));
        return false;
    }
    protocol::HidReport report = protocol::layoutRequest(static_cast<std::uint8_t>(selectedCode()), payload);
    const auto range = protocol::requestCrcRange(report, payload.size());
    const std::uint16_t crc = protocol::crc16Modbus(range);
    emit checksumComputed(range, crc);
    protocol::storeRequestCrc(report, payload.size(), crc);
    emit frameSent(report, crc);
    m_lastFrame = report;
    write(report);
    return true;
}

void DeviceSession::resendLast()
{
    if (isConnected())
        write(m_lastFrame);
}

void DeviceSession::receive(const std::uint8_t* data)
{
    /* The reader's buffer is only valid during this call. */
    protocol::HidReport report{};
    std::copy(data, data + report.size(), report.begin());
    const config::ReplyClass reply = config::classifyReply(report, selectedCode());
    if (reply.kind != config::ReplyKind::LengthMismatch)
        emit checksumComputed(protocol::replyCrcRange(report), reply.frameChecksum.overall);
    if (reply.kind != config::ReplyKind::LengthMismatch && reply.kind != config::ReplyKind::ChecksumError
        && reply.kind != config::ReplyKind::DeviceError)
        m_reportedCode = reply.reportedCode;
    if (reply.kind == config::ReplyKind::LiveValue) {
        m_liveTemperature = reply.live.temperature();
        m_liveConductivity = reply.live.liveConductivity();
        m_answeredAt = m_now();
        setSilent(0);
    }
    emit replyReceived(reply, report);
    settleRequest(reply);
}

// --- The watched request -----------------------------------------------------------------------

bool DeviceSession::request(protocol::RequestKind kind, const protocol::RequestArguments& arguments, const QString& text,
                            IfNotSent ifNotSent)
{
    const auto built = protocol::buildRequestPayload(kind, arguments);
    bool sent = false;
    if (const auto* payload = std::get_if<protocol::RequestPayload>(&built))
        sent = send(payload->span());
    else if (const std::string error =
                 protocol::payloadLengthError(protocol::requestRow(kind).letterCount() + arguments.givenLength());
             !error.empty())
        emit sendRefused(QString::fromStdString(error));
    else
        qWarning("Request kind %d: its arguments do not fit its layout; nothing sent.", static_cast<int>(kind));
    if (sent || ifNotSent == IfNotSent::WatchAnyway)
        beginRequest(text);
    return sent;
}

void DeviceSession::beginRequest(const QString& text)
{
    setInFlight(true);
    m_ticks = 0;
    if (!m_byHand)
        m_tickTimer->start();
    emit requestStarted(text);
}

void DeviceSession::endRequest()
{
    const bool watched = m_inFlight;
    m_tickTimer->stop();
    setInFlight(false);
    /* Whoever watched gave up on the request; a sequence cannot go on without it. */
    if (watched)
        cancelSequence();
}

bool DeviceSession::polling() const { return m_byHand ? m_polling : m_pollTimer->isActive(); }

bool DeviceSession::replyWindowRunning() const { return m_tickTimer->isActive(); }

void DeviceSession::tick()
{
    if (!m_inFlight)
        return;
    if (m_ticks < kReplyTicks) {
        ++m_ticks;
        emit requestTick(m_ticks);
        return;
    }
    m_tickTimer->stop();
    emit requestTimedOut();
    if (m_sequenceRunning)
        stopSequence({RequestFailure::Kind::TimedOut});
}

void DeviceSession::settleRequest(const config::ReplyClass& reply)
{
    if (!m_inFlight)
        return;
    using config::ReplyKind;
    switch (reply.kind) {
    case ReplyKind::ChecksumError:
        failRequest({RequestFailure::Kind::FrameChecksum, reply.frameChecksum.expected, reply.frameChecksum.received});
        break;
    case ReplyKind::DeviceError: failRequest({RequestFailure::Kind::DeviceError}); break;
    case ReplyKind::Acknowledgement:
    case ReplyKind::CalibrationValue: finishRequest(); break;
    case ReplyKind::WriteEcho:
    case ReplyKind::ConfigurationRead: {
        const config::ConfigurationPayload& c = reply.configuration;
        if (!c.type)
            break;
        if (c.checksumOk)
            finishRequest();
        else
            failRequest({RequestFailure::Kind::ConfigChecksum, c.expected, c.received});
        break;
    }
    /* Live values and checksum status come whatever was asked; the rest ends nothing: the reply
       window runs on until a fitting reply or its time-out. */
    default: break;
    }
}

void DeviceSession::finishRequest()
{
    m_tickTimer->stop();
    setInFlight(false);
    emit requestFinished();
    if (m_sequenceRunning)
        sendNextInSequence();
}

void DeviceSession::failRequest(const RequestFailure& failure)
{
    m_tickTimer->stop();
    emit requestFailed(failure);
    if (m_sequenceRunning)
        stopSequence(failure);
}

// --- Live-value polling ------------------------------------------------------------------------

void DeviceSession::startPolling()
{
    const bool was = polling();
    resetSilence();
    if (!m_byHand)
        m_pollTimer->start();
    m_polling = true;
    if (!was)
        emit pollingChanged(true);
    poll();
}

void DeviceSession::stopPolling()
{
    const bool was = polling();
    m_pollTimer->stop();
    m_polling = false;
    setSilent(0);
    if (was)
        emit pollingChanged(false);
}

void DeviceSession::poll()
{
    if (!isConnected()) {
        resetSilence();
        return;
    }
    if (m_inFlight) {
        /* A watched request holds the line; the polls pause and the silence is counted afresh after. */
        resetSilence();
        return;
    }
    static constexpr std::uint8_t kLiveValues[] = {'M'};
    send(kLiveValues);
    const qint64 quiet = m_now() - m_answeredAt;
    setSilent(quiet >= kSilentAfterMs ? static_cast<int>(quiet / 1000) : 0);
}

void DeviceSession::resetSilence()
{
    m_answeredAt = m_now();
    setSilent(0);
}

void DeviceSession::setSilent(int seconds)
{
    if (seconds == m_silentSeconds)
        return;
    m_silentSeconds = seconds;
    emit silenceChanged(seconds);
}

// --- Sequences ---------------------------------------------------------------------------------

void DeviceSession::runSequence(std::vector<std::vector<std::uint8_t>> payloads, const QString& text)
{
    m_sequence.assign(std::make_move_iterator(payloads.begin()), std::make_move_iterator(payloads.end()));
    m_sequenceText = text;
    m_sequenceIndex = -1;
    m_sequenceRunning = true;
    sendNextInSequence();
}

void DeviceSession::cancelSequence()
{
    m_sequenceRunning = false;
    m_sequence.clear();
}

void DeviceSession::sendNextInSequence()
{
    ++m_sequenceIndex;
    if (m_sequence.empty()) {
        m_sequenceRunning = false;
        emit sequenceFinished();
        return;
    }
    if (!isConnected() || m_inFlight) {
        stopSequence({RequestFailure::Kind::NotSent});
        return;
    }
    const std::vector<std::uint8_t> payload = std::move(m_sequence.front());
    m_sequence.pop_front();
    emit sequenceStep(m_sequenceIndex);
    if (!send(payload)) {
        stopSequence({RequestFailure::Kind::NotSent});
        return;
    }
    beginRequest(m_sequenceText);
}

void DeviceSession::stopSequence(const RequestFailure& failure)
{
    cancelSequence();
    emit sequenceStopped(m_sequenceIndex, failure);
}
