#pragma once
/// The link to the transmitter. It owns the HID component and all traffic over it: it wraps payloads
/// into request frames and writes them, keeps the last frame for resending, classifies every received
/// report, and runs the request lifecycle: one request in flight at a time (the send lock), its
/// three-second reply window in 100 ms ticks, and its end (finished, failed with a reason, timed out).
/// It also polls the live values once a second, says when the device has gone silent, and runs small
/// sequences of requests one after another. It knows no window; windows watch its signals and
/// subscribe to the kinds of reply they care about.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "config/ReplyClassifier.h"
#include "hid/TEasyHID.h"
#include "protocol/Frame.h"
#include "protocol/Requests.h"

class QTimer;

/// Why a watched request failed; the window words it.
struct RequestFailure {
    enum class Kind : std::uint8_t {
        FrameChecksum,    ///< the reply's frame checksum does not fit: expected, received
        DeviceError,      ///< the device answered "E"
        ConfigChecksum,   ///< a configuration reply's checksum does not fit: expected, received
        TimedOut,         ///< no reply ended the request within the reply window
        NotSent,          ///< the request could not go out (no device, or another request in flight)
    };
    Kind kind = Kind::FrameChecksum;
    std::uint16_t expected = 0;
    std::uint16_t received = 0;
};
Q_DECLARE_METATYPE(RequestFailure)

class DeviceSession : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kVendorId = 58039;
    static constexpr quint16 kProductId = 9;
    /// The reply window: this many ticks of kTickMs, the time-out one tick later.
    static constexpr int kReplyTicks = 30;
    static constexpr int kTickMs = 100;
    /// The live values are asked for this often while polling runs.
    static constexpr int kPollMs = 1000;
    /// No valid live-value reply for this long while polling runs: the device counts as silent.
    static constexpr int kSilentAfterMs = 3000;

    explicit DeviceSession(QObject* parent = nullptr);
    ~DeviceSession() override;

    /// The request kinds the session knows: the built-in table unless another is set (it must outlive
    /// the session). Rows beyond the built-in ones decode their replies themselves.
    void setRequestTable(std::span<const protocol::RequestRow> table) { m_table = table; }
    std::span<const protocol::RequestRow> requestTable() const { return m_table; }

    /// The HID component (vendor 58039, product 9, 64-byte reports). The session handles its events.
    TEasyHID* hid() const { return m_hid; }
    bool isConnected() const { return m_hid->IsConnected(); }
    /// Starts the reader that opens the device; polling (when running) asks at once once it is open.
    void open();
    /// Stops polling, the reply window and the reader.
    void close();

    /// The device code of requests and of the reply classification: the type the user chose.
    void setSelectedCode(int code) { m_selected = code; }
    /// Overrides the chosen code with another source (tests of the session alone).
    void setSelectedCodeSource(std::function<int()> source) { m_selectedSource = std::move(source); }
    int selectedCode() const { return m_selectedSource ? m_selectedSource() : m_selected; }

    /// Device code of the last reply that passed the frame checks and was no device error; 0 until then.
    int reportedCode() const { return m_reportedCode; }
    void setReportedCode(int code) { m_reportedCode = code; }

    /// Copy of the last request frame handed to the HID layer; all zero at start.
    const protocol::HidReport& lastFrame() const { return m_lastFrame; }
    /// The last live values received (0 until the first).
    double liveTemperature() const { return m_liveTemperature; }
    double liveConductivity() const { return m_liveConductivity; }
    /// Sets the live values as if a reply had brought them (tests, benchmarks).
    void setLiveValues(double temperature, double conductivity)
    {
        m_liveTemperature = temperature;
        m_liveConductivity = conductivity;
    }

    /// The send lock: while a request waits for its reply, send() drops every other request.
    bool inFlight() const { return m_inFlight; }
    void setInFlight(bool waiting);

    /// Wraps a payload (1..55 bytes) into a request frame for the selected device code and writes it.
    /// Dropped without a trace while no device is connected or while the send lock is held; a payload
    /// of another length is refused with sendRefused. Returns whether the frame was written.
    bool send(std::span<const std::uint8_t> payload);
    /// Builds the request of a kind from its arguments through the request table and sends it as above,
    /// unwatched. Arguments that do not fit the kind are refused with sendRefused; a kind the table has
    /// no row of is logged. Returns whether the frame was written.
    bool send(protocol::RequestKind kind, const protocol::RequestArguments& arguments);
    /// Writes the last frame again (also while the send lock is held); nothing without a device.
    void resendLast();

    /// A received 64-byte report (valid only during the call): classified for the selected device
    /// code (a reply the classifier does not know goes to the decoders of the table's added rows), the
    /// reported code recorded, announced with replyReceived, handed to the subscribers of its kind, and
    /// a watched request ended when the reply ends it.
    void receive(const std::uint8_t* data);

    // --- Subscriptions --------------------------------------------------------------------------
    /// Calls handler with every reply of the kind that passed the frame checks, for as long as
    /// receiver lives, after replyReceived and before the watched request is settled. handler is a
    /// callable or a member function of the receiver, taking the reply and optionally the report.
    /// A reply of a kind nobody subscribed to is logged (debug) and ends there.
    template <typename Receiver, typename Handler>
    void subscribe(config::ReplyKind kind, Receiver* receiver, Handler handler)
    {
        addSubscription(kind, receiver, bindHandler(receiver, std::move(handler)));
    }
    /// The same for several kinds, with one handler.
    template <typename Receiver, typename Handler>
    void subscribe(std::initializer_list<config::ReplyKind> kinds, Receiver* receiver, Handler handler)
    {
        const ReplyHandler bound = bindHandler(receiver, std::move(handler));
        for (const config::ReplyKind kind : kinds)
            addSubscription(kind, receiver, bound);
    }
    /// Whether a living receiver subscribed to the kind.
    bool subscribed(config::ReplyKind kind) const;

    // --- The watched request -------------------------------------------------------------------
    /// What becomes of a request that could not go out: the windows watch it all the same (it runs
    /// into its time-out), the command-line tool reports it at once.
    enum class IfNotSent : std::uint8_t { WatchAnyway, DoNotWatch };
    /// Builds the request of a kind from its arguments through the request table, sends it by send()'s
    /// rules and watches it with the progress text its row names, in the language in force. The watch
    /// ends on the reply the row names as its end. Arguments that do not fit the kind are refused with
    /// sendRefused; a kind the table has no row of is logged and neither sent nor watched.
    /// Returns whether the frame was written.
    bool request(protocol::RequestKind kind, const protocol::RequestArguments& arguments,
                 IfNotSent ifNotSent = IfNotSent::WatchAnyway);
    /// The same, watched with another text than the row's.
    bool request(protocol::RequestKind kind, const protocol::RequestArguments& arguments, const QString& text,
                 IfNotSent ifNotSent = IfNotSent::WatchAnyway);
    /// Watches the request just sent (or dropped): the send lock is set and the reply window starts;
    /// text says what is under way. requestStarted follows. A watch begun so, for no request of a
    /// known kind, ends on any reply that ends a request of the table.
    void beginRequest(const QString& text = {});
    /// Watches a request of a kind that could not go out, with its row's progress text.
    void beginRequest(protocol::RequestKind kind);
    /// The progress text of a kind's row in the language in force; empty for a kind without a row.
    QString progressText(protocol::RequestKind kind) const;
    /// The watcher is done with the request (closed its window): the reply window stops and the send
    /// lock is released, without a signal of its end.
    void endRequest();
    /// Ticks of the reply window counted so far (0 .. kReplyTicks).
    int ticks() const { return m_ticks; }
    bool replyWindowRunning() const;
    /// One tick of the reply window (its timer's; tests call it instead of waiting).
    void tick();

    // --- Live-value polling --------------------------------------------------------------------
    /// Polls now (when the device is open) and then every kPollMs.
    void startPolling();
    void stopPolling();
    bool polling() const;
    /// One poll: asks for the live values unless a request is in flight (the poll is paused then),
    /// and checks for silence (its timer's; tests call it instead of waiting).
    void poll();
    /// Whole seconds without a valid live-value reply while polling runs; 0 while the device answers
    /// (or polling is stopped, or no device is open).
    int silentSeconds() const { return m_silentSeconds; }
    /// The clock silence is measured with, in milliseconds (tests set their own).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
    /// Tests drive the reply window and the polling by calling tick() and poll(); the session's own
    /// timers then stay idle.
    void driveTimersByHand() { m_byHand = true; }
    /// The reply window's 100 ms timer and the one-second polling timer.
    QTimer* replyTimer() const { return m_tickTimer; }
    QTimer* pollTimer() const { return m_pollTimer; }

    // --- Sequences ------------------------------------------------------------------------------
    /// Sends the requests (kinds and arguments) one after another as watched requests, each once the
    /// previous one finished, with their rows' progress texts. A failure or time-out stops the
    /// sequence (sequenceStopped), and so does a request that cannot be built or sent.
    void runSequence(std::vector<protocol::ParsedRequest> requests);
    bool sequenceRunning() const { return m_sequenceRunning; }
    /// Drops the rest of a running sequence (no signal).
    void cancelSequence();

signals:
    /// The device was opened (true) or lost (false).
    void connectionChanged(bool connected);
    /// A checksum was computed over bytes (request frames, and each reply whose length fits).
    void checksumComputed(std::span<const std::uint8_t> bytes, std::uint16_t crc);
    /// A request frame is about to be written; crc is its frame checksum.
    void frameSent(const protocol::HidReport& frame, std::uint16_t crc);
    /// A payload no request frame can carry; nothing was sent.
    void sendRefused(const QString& why);
    void inFlightChanged(bool waiting);
    /// Every received report, with what it is.
    void replyReceived(const config::ReplyClass& reply, const protocol::HidReport& report);

    /// A watched request began; text says what is under way.
    void requestStarted(const QString& text);
    /// The reply window advanced to tick (1 .. kReplyTicks).
    void requestTick(int tick);
    /// The reply window ran out without an ending reply; the send lock stays until endRequest.
    void requestTimedOut();
    /// The watched request got its reply; the send lock is released.
    void requestFinished();
    /// The watched request got a reply that fails it; the send lock stays until endRequest.
    void requestFailed(const RequestFailure& failure);

    /// Polling started (true) or stopped (false).
    void pollingChanged(bool running);
    /// The device's silence changed: whole seconds without a valid live-value reply, 0 when it answers.
    void silenceChanged(int seconds);

    /// Request index (0-based) of a running sequence is about to go out.
    void sequenceStep(int index);
    /// Every request of the sequence finished.
    void sequenceFinished();
    /// The sequence stopped at request index: it failed (failure) or timed out, or could not go out.
    void sequenceStopped(int index, const RequestFailure& failure);

private:
    using ReplyHandler = std::function<void(const config::ReplyClass&, const protocol::HidReport&)>;
    struct Subscription {
        config::ReplyKind kind;
        QPointer<QObject> receiver;
        ReplyHandler handler;
    };

    template <typename Receiver, typename Handler> static ReplyHandler bindHandler(Receiver* receiver, Handler handler)
    {
        using config::ReplyClass;
        using protocol::HidReport;
        return [receiver, handler](const ReplyClass& reply, const HidReport& report) {
            if constexpr (std::is_invocable_v<Handler, Receiver*, const ReplyClass&, const HidReport&>)
                std::invoke(handler, receiver, reply, report);
            else if constexpr (std::is_invocable_v<Handler, Receiver*, const ReplyClass&>)
                std::invoke(handler, receiver, reply);
            else if constexpr (std::is_invocable_v<Handler, const ReplyClass&, const HidReport&>)
                handler(reply, report);
            else
                handler(reply);
        };
    }
    void addSubscription(config::ReplyKind kind, QObject* receiver, ReplyHandler handler);
    /// Hands a reply to the subscribers of its kind.
    void deliver(const config::ReplyClass& reply, const protocol::HidReport& report);
    /// A reply the classifier does not know, decoded by the first added row whose decoder takes it.
    void decodeByAddedRows(config::ReplyClass& reply, const protocol::HidReport& report) const;

    void write(const protocol::HidReport& report);
    /// Sends a request of a row of the table; refusals as send(kind, arguments).
    bool sendRow(const protocol::RequestRow& row, const protocol::RequestArguments& arguments);
    void connectionEvent(bool connected);
    /// A reply ends the watched request or not: the reply its row names as the end (any that ends a
    /// request of the table when the watch is for no known kind). Frame faults fail whatever waits.
    void settleRequest(const config::ReplyClass& reply);
    void finishRequest();
    void failRequest(const RequestFailure& failure);
    void setSilent(int seconds);
    void resetSilence();
    void sendNextInSequence();
    void stopSequence(const RequestFailure& failure);

    TEasyHID* m_hid = nullptr;
    std::span<const protocol::RequestRow> m_table = protocol::requestTable();
    std::deque<Subscription> m_subscriptions;
    int m_delivering = 0;
    int m_selected = 0;
    std::function<int()> m_selectedSource;
    int m_reportedCode = 0;
    protocol::HidReport m_lastFrame{};
    bool m_inFlight = false;
    double m_liveTemperature = 0;
    double m_liveConductivity = 0;

    QTimer* m_tickTimer = nullptr;
    int m_ticks = 0;
    bool m_byHand = false;

    QTimer* m_pollTimer = nullptr;
    bool m_polling = false;
    QElapsedTimer m_clock;     ///< the default time source: milliseconds since the session was made
    std::function<qint64()> m_now;
    qint64 m_answeredAt = 0;   ///< last valid live value, or when waiting for one began
    int m_silentSeconds = 0;

    std::deque<protocol::ParsedRequest> m_sequence;
    int m_sequenceIndex = 0;
    bool m_sequenceRunning = false;
};
