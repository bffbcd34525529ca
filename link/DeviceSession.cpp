#include "link/DeviceSession.h"

#include <algorithm>
#include <array>

#include "protocol/Crc16.h"

DeviceSession::DeviceSession(QObject* parent) : QObject(parent), m_hid(new TEasyHID(this))
{
    m_hid->USBSettings().VID = kVendorId;
    m_hid->USBSettings().PID = kProductId;
    m_hid->OutputReportByteLength = static_cast<qint64>(protocol::kReportSize);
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
    emit replyReceived(reply, report);
}
