/*
 * Drives one HID device. The session builds request frames with a CRC, writes them, classifies
 * each report that arrives, and hands it to the subscribers of its reply kind. Only one watched
 * request is in flight at a time: a tick timer counts the reply window, and a reply of a kind that
 * ends some request in the table settles it. A poll timer asks for live values and counts the
 * seconds without an answer. Sequences send parsed requests one after another, each started when
 * the one before finishes, and a failure or time-out stops the sequence.
 */
#include "link/DeviceSession.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <array>

#include "base/Texts.h"
#include "link/LogCategory.h"
#include "protocol/Crc16.h"

namespace {
/* A row's progress text through the program's texts; a key that names none is shown as it stands. */
QString textOfKey(std::string_view key)
{
    // Only the first Rs::Count rows are searched. A row's key is compared from after its first
    // '.', so "kommunikation.rstimeout" matches "rstimeout". A key with no '.' is compared whole,
    // because npos + 1 is 0.
    const auto rows = textTable().first(static_cast<std::size_t>(Rs::Count));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view k = rows[i].key;
        if (k.substr(k.find('.') + 1) == key)
            return rs(static_cast<Rs>(i));
    }
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

int kindNumber(protocol::RequestKind kind) { return static_cast<int>(kind); }
} // namespace

// m_now reads milliseconds from m_clock, started below. It is the time base for silence.
DeviceSession::DeviceSession(QObject* parent)
    : QObject(parent), m_hid(new TEasyHID(this)), m_tickTimer(new QTimer(this)), m_pollTimer(new QTimer(this)),
      m_now([this] { return m_clock.elapsed(); })
{
    m_clock.start();
    // Registering RequestFailure lets it travel through queued signal connections.
    qRegisterMetaType<RequestFailure>();
    m_hid->USBSettings().VID = kVendorId;
    m_hid->USBSettings().PID = kProductId;
    m_hid->OutputReportByteLength = static_cast<qint64>(protocol::kReportSize);
    // The reader reports through these callbacks. The session acts only on what they deliver.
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

// Reading starts here. Connection events and replies arrive from then on.
void DeviceSession::open() { m_hid->StartReader(); }

void DeviceSession::close()
{
    // Polling is stopped first, so pollingChanged(false) is emitted if polling was running.
    stopPolling();
    m_tickTimer->stop();
    m_hid->StopReader();
}

void DeviceSession::connectionEvent(bool connected)
{
    // Silence is counted from the moment of connecting or disconnecting, not from the last answer
    // before it.
    resetSilence();
    emit connectionChanged(connected);
    /* The first live value is asked for as soon as the device is open, not a polling interval later. */
    if (connected && polling()) {
        // In the by-hand mode the timer stays off and only this direct poll is made.
        if (!m_byHand)
            m_pollTimer->start();
        poll();
    }
}

void DeviceSession::setInFlight(bool waiting)
{
    // Emits only on a real change.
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

// Sends nothing and emits nothing when disconnected or while a watched request is in flight. The
// caller sees only false.
bool DeviceSession::send(std::span<const std::uint8_t> payload)
{
    if (!isConnected() || m_inFlight)
        return false;
    /* No sender builds more than 55 payload bytes; refuse loudly rather than write a cut frame. */
    if (const std::string error = protocol::payloadLengthError(payload.size()); !error.empty()) {
        emit sendRefused(QString::fromStdString(error));
        return false;
    }
    // The frame carries the selected device code. The CRC covers a range that depends on the
    // payload length and is stored back into the report before it is written. checksumComputed and
    // frameSent fire before the write.
    protocol::HidReport report = protocol::layoutRequest(static_cast<std::uint8_t>(selectedCode()), payload);
    const auto range = protocol::requestCrcRange(report, payload.size());
    const std::uint16_t crc = protocol::crc16Modbus(range);
    emit checksumComputed(range, crc);
    protocol::storeRequestCrc(report, payload.size(), crc);
    emit frameSent(report, crc);
    // Kept for resendLast, CRC included.
    m_lastFrame = report;
    write(report);
    return true;
}

bool DeviceSession::send(protocol::RequestKind kind, const protocol::RequestArguments& arguments)
{
    const protocol::RequestRow* row = protocol::findRequestRow(m_table, kind);
    if (!row) {
        qCWarning(lcLink, "Request kind %d: no row of the request table; nothing sent.", kindNumber(kind));
        return false;
    }
    return sendRow(*row, arguments);
}

bool DeviceSession::sendRow(const protocol::RequestRow& row, const protocol::RequestArguments& arguments)
{
    const auto built = protocol::buildRequestPayload(row, arguments);
    if (const auto* payload = std::get_if<protocol::RequestPayload>(&built))
        return send(payload->span());
    // When the payload cannot be built, only a length over the limit is reported with sendRefused.
    // Any other mismatch is just logged. Nothing is sent in either case.
    if (const std::string error = protocol::payloadLengthError(row.letterCount() + arguments.givenLength()); !error.empty())
        emit sendRefused(QString::fromStdString(error));
    else
        qCWarning(lcLink, "Request kind %d: its arguments do not fit its layout; nothing sent.", kindNumber(row.kind));
    return false;
}

void DeviceSession::resendLast()
{
    // Writes the stored frame again unchanged, whether or not a request is watched.
    if (isConnected())
        write(m_lastFrame);
}

void DeviceSession::receive(const std::uint8_t* data)
{
    /* The reader's buffer is only valid during this call. */
    protocol::HidReport report{};
    // Copies a full report's length, so the reader's buffer must hold at least that many bytes.
    std::copy(data, data + report.size(), report.begin());
    config::ReplyClass reply = config::classifyReply(report, selectedCode());
    // Every reply except a length mismatch reports its frame checksum.
    if (reply.kind != config::ReplyKind::LengthMismatch)
        emit checksumComputed(protocol::replyCrcRange(report), reply.frameChecksum.overall);
    // The device code is taken only from a whole frame with a valid checksum that is not a device
    // error.
    if (reply.kind != config::ReplyKind::LengthMismatch && reply.kind != config::ReplyKind::ChecksumError
        && reply.kind != config::ReplyKind::DeviceError)
        m_reportedCode = reply.reportedCode;
    if (reply.kind == config::ReplyKind::LiveValue) {
        m_liveTemperature = reply.live.temperature();
        m_liveConductivity = reply.live.liveConductivity();
        // A live value counts as an answer and clears the silence.
        m_answeredAt = m_now();
        setSilent(0);
    }
    // An ignored reply is offered to the rows that bring their own decoder.
    if (reply.kind == config::ReplyKind::Ignored)
        decodeByAddedRows(reply, report);
    // The order matters: observers first, then subscribers, and only then is the watched request
    // settled, so handlers see the reply before requestFinished.
    emit replyReceived(reply, report);
    deliver(reply, report);
    settleRequest(reply);
}

void DeviceSession::decodeByAddedRows(config::ReplyClass& reply, const protocol::HidReport& report) const
{
    // Rows are tried in table order. The first decoder that returns a value sets the reply's kind
    // and its decoded content.
    for (const protocol::RequestRow& row : m_table) {
        if (!row.decoder)
            continue;
        std::any decoded = row.decoder(report);
        if (!decoded.has_value())
            continue;
        reply.kind = row.reply;
        reply.decoded = std::move(decoded);
        return;
    }
}

// --- Subscriptions -----------------------------------------------------------------------------

void DeviceSession::addSubscription(config::ReplyKind kind, QObject* receiver, ReplyHandler handler)
{
    /* Those whose receiver is gone make room, unless a reply is being handed out right now. */
    if (!m_delivering)
        std::erase_if(m_subscriptions, [](const Subscription& s) { return s.receiver.isNull(); });
    // During a delivery dead entries stay. deliver skips them.
    m_subscriptions.push_back({kind, receiver, std::move(handler)});
}

bool DeviceSession::subscribed(config::ReplyKind kind) const
{
    // Only subscriptions whose receiver still exists count.
    return std::any_of(m_subscriptions.begin(), m_subscriptions.end(),
                       [kind](const Subscription& s) { return s.kind == kind && !s.receiver.isNull(); });
}

void DeviceSession::deliver(const config::ReplyClass& reply, const protocol::HidReport& report)
{
    using config::ReplyKind;
    /* The frame faults are no reply of a kind; the session itself settles them. */
    if (reply.kind == ReplyKind::LengthMismatch || reply.kind == ReplyKind::ChecksumError
        || reply.kind == ReplyKind::DeviceError)
        return;
    // A reply counts as taken only when a live subscriber of its kind got it.
    bool taken = false;
    // A counter rather than a flag, so a delivery started from within a handler keeps dead entries
    // in place until the outer one ends.
    ++m_delivering;
    /* A handler may subscribe anew: the deque keeps the entries in place; those added now wait for the next reply. */
    const std::size_t count = m_subscriptions.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Subscription& s = m_subscriptions[i];
        if (s.kind != reply.kind || s.receiver.isNull())
            continue;
        taken = true;
        s.handler(reply, report);
    }
    --m_delivering;
    if (!taken)
        qCDebug(lcLink, "Reply of kind %d from device %d: nobody subscribed to it.", static_cast<int>(reply.kind),
                reply.reportedCode);
}

// --- The watched request -----------------------------------------------------------------------

bool DeviceSession::request(protocol::RequestKind kind, const protocol::RequestArguments& arguments, IfNotSent ifNotSent)
{
    // The progress text comes from the row's progress key, or is empty when the kind has no row.
    return request(kind, arguments, progressText(kind), ifNotSent);
}

bool DeviceSession::request(protocol::RequestKind kind, const protocol::RequestArguments& arguments, const QString& text,
                            IfNotSent ifNotSent)
{
    const protocol::RequestRow* row = protocol::findRequestRow(m_table, kind);
    if (!row) {
        qCWarning(lcLink, "Request kind %d: no row of the request table; nothing sent.", kindNumber(kind));
        return false;
    }
    const bool sent = sendRow(*row, arguments);
    // With WatchAnyway, a request that was not sent still starts the watch: its ticks run and it
    // ends in requestTimedOut unless a reply that ends some request arrives first.
    if (sent || ifNotSent == IfNotSent::WatchAnyway)
        beginRequest(text);
    return sent;
}

QString DeviceSession::progressText(protocol::RequestKind kind) const
{
    const protocol::RequestRow* row = protocol::findRequestRow(m_table, kind);
    return row ? textOfKey(row->progressKey) : QString();
}

void DeviceSession::beginRequest(protocol::RequestKind kind) { beginRequest(progressText(kind)); }

void DeviceSession::beginRequest(const QString& text)
{
    setInFlight(true);
    // Each watch counts its reply window from zero.
    m_ticks = 0;
    if (!m_byHand)
        m_tickTimer->start();
    emit requestStarted(text);
}

void DeviceSession::endRequest()
{
    // Whether a request was in flight is read before it is cleared, so the sequence is cancelled
    // only when a watch was actually running. The cancel emits no sequenceStopped.
    const bool watched = m_inFlight;
    m_tickTimer->stop();
    setInFlight(false);
    /* Whoever watched gave up on the request; a sequence cannot go on without it. */
    if (watched)
        cancelSequence();
}

// In the by-hand mode the timers never run, so the flag stands for the poll timer.
bool DeviceSession::polling() const { return m_byHand ? m_polling : m_pollTimer->isActive(); }

bool DeviceSession::replyWindowRunning() const { return m_tickTimer->isActive(); }

// Each tick up to kReplyTicks emits requestTick with its count. The tick after that stops the
// timer and times out. With three ticks allowed, ticks 1–3 emit requestTick(1)…(3) and the fourth
// emits requestTimedOut. The request stays in flight until endRequest.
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
    // Replies outside a watch settle nothing.
    if (!m_inFlight)
        return;
    using config::ReplyFault;
    const ReplyFault fault = config::faultOf(reply);
    /* A broken frame or the device's refusal answers whatever waits. */
    if (fault == ReplyFault::FrameChecksum) {
        // failRequest stops the ticks but leaves the request in flight. endRequest clears it.
        failRequest({RequestFailure::Kind::FrameChecksum, reply.frameChecksum.expected, reply.frameChecksum.received});
        return;
    }
    if (fault == ReplyFault::DeviceError) {
        failRequest({RequestFailure::Kind::DeviceError});
        return;
    }
    /* A reply is never paired with the request: every reply that ends some request in the table ends the
       one watched. Any other reply ends nothing: the reply window runs on until such a reply or its time-out. */
    if (!protocol::endsSomeRequest(m_table, reply.kind))
        return;
    // Any reply that ends a request with a wrong configuration checksum fails the watch instead of
    // finishing it.
    if (fault == ReplyFault::ConfigurationChecksum)
        failRequest({RequestFailure::Kind::ConfigChecksum, reply.configuration.expected, reply.configuration.received});
    else
        finishRequest();
}

void DeviceSession::finishRequest()
{
    m_tickTimer->stop();
    // In flight is cleared before the next step, because sendNextInSequence stops the sequence
    // while a request is in flight.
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
    // pollingChanged fires only when polling was off. A live value is asked for at once rather
    // than one interval later.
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
    // Silence is cleared on stopping, so no stale seconds remain shown.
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
    // A plain send, not a watched request: polls start no reply window, and a refused send is not
    // reported.
    send(protocol::RequestKind::LiveValues, {});
    const qint64 quiet = m_now() - m_answeredAt;
    // Whole seconds, rounded down: 4,500 ms without an answer gives 4 once the threshold is
    // reached, and 0 below it.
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

void DeviceSession::runSequence(std::vector<protocol::ParsedRequest> requests)
{
    // Any queued steps are replaced. The index starts at −1, so the first step sent is step 0.
    m_sequence.assign(std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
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
    // Raised before the empty check: after n steps the finish leaves it at n, and a stop reports
    // the step that failed.
    ++m_sequenceIndex;
    if (m_sequence.empty()) {
        m_sequenceRunning = false;
        emit sequenceFinished();
        return;
    }
    // The next step needs the line free. A request still in flight stops the sequence as not sent.
    if (!isConnected() || m_inFlight) {
        stopSequence({RequestFailure::Kind::NotSent});
        return;
    }
    // Copied out before pop_front removes it.
    const protocol::ParsedRequest next = m_sequence.front();
    m_sequence.pop_front();
    emit sequenceStep(m_sequenceIndex);
    // DoNotWatch: a step that was not sent starts no watch. A step that was sent is watched, and
    // its finish sends the next.
    if (!request(next.kind, next.arguments, IfNotSent::DoNotWatch))
        stopSequence({RequestFailure::Kind::NotSent});
}

void DeviceSession::stopSequence(const RequestFailure& failure)
{
    // The queue is cleared first, then observers learn which step stopped and why.
    cancelSequence();
    emit sequenceStopped(m_sequenceIndex, failure);
}
