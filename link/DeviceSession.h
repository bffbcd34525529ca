#pragma once
/// The link to the transmitter: it owns the HID component, wraps payloads into request frames and
/// writes them, keeps the last frame for resending, holds the send lock while a request waits for its
/// reply, and classifies every received report. It knows no window; the windows learn what happened
/// through its signals.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "config/ReplyClassifier.h"
#include "hid/TEasyHID.h"
#include "protocol/Frame.h"

class DeviceSession : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kVendorId = 58039;
    static constexpr quint16 kProductId = 9;

    explicit DeviceSession(QObject* parent = nullptr);

    /// The HID component (vendor 58039, product 9, 64-byte reports).
    TEasyHID* hid() const { return m_hid; }
    bool isConnected() const { return m_hid->IsConnected(); }

    /// Where the device code of requests and of the reply classification comes from: the start
    /// window's choice. Until set, 0.
    void setSelectedCodeSource(std::function<int()> source) { m_selectedCode = std::move(source); }
    int selectedCode() const { return m_selectedCode ? m_selectedCode() : 0; }

    /// Device code of the last reply that passed the frame checks and was no device error; 0 until then.
    int reportedCode() const { return m_reportedCode; }
    void setReportedCode(int code) { m_reportedCode = code; }

    /// Copy of the last request frame handed to the HID layer; all zero at start.
    const protocol::HidReport& lastFrame() const { return m_lastFrame; }

    /// The send lock: while a request waits for its reply, send() drops every other request.
    bool inFlight() const { return m_inFlight; }
    void setInFlight(bool waiting);

    /// Wraps a payload (1..55 bytes) into a request frame for the selected device code and writes it.
    /// Dropped without a trace while no device is connected or while the send lock is held; a payload
    /// of another length is refused with sendRefused. Returns whether the frame was written.
    bool send(std::span<const std::uint8_t> payload);
    /// Writes the last frame again (also while the send lock is held); nothing without a device.
    void resendLast();

    /// A received 64-byte report (valid only during the call): classified for the selected device
    /// code, the reported code recorded, then announced with replyReceived.
    void receive(const std::uint8_t* data);

signals:
    /// A checksum was computed over bytes (request frames, and each reply whose length fits).
    void checksumComputed(std::span<const std::uint8_t> bytes, std::uint16_t crc);
    /// A request frame is about to be written; crc is its frame checksum.
    void frameSent(const protocol::HidReport& frame, std::uint16_t crc);
    /// A payload no request frame can carry; nothing was sent.
    void sendRefused(const QString& why);
    void inFlightChanged(bool waiting);
    /// Every received report, with what it is.
    void replyReceived(const config::ReplyClass& reply, const protocol::HidReport& report);

private:
    void write(const protocol::HidReport& report);

    TEasyHID* m_hid = nullptr;
    std::function<int()> m_selectedCode;
    int m_reportedCode = 0;
    protocol::HidReport m_lastFrame{};
    bool m_inFlight = false;
};
