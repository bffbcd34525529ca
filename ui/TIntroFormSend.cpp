// The start window's side of the device session: sending, resending, the send lock's check box, and
// the log pages that show what went out.
#include <array>

#include "base/ReportLog.h"
#include "protocol/LittleEndian.h"
#include "ui/FrameCrc.h"
#include "ui/LogCategory.h"
#include "ui/TIntroForm.h"
#include "ui/ProgramLog.h"

void TIntroForm::connectSession()
{
    connect(Session, &DeviceSession::checksumComputed, this,
            [this](std::span<const std::uint8_t> bytes, std::uint16_t crc) { ShowChecksumComputation(*Log, bytes, crc); });
    connect(Session, &DeviceSession::frameSent, this, [this](const protocol::HidReport& frame, std::uint16_t crc) {
        /* The memos keep the checksum and the frame's bytes and make "CRC Send: " and the dump when shown. */
        std::array<std::uint8_t, 2> crcBytes{};
        protocol::putLe16(crcBytes, 0, crc);
        Log->record(LogChannel::LastChecksum, reportlog::crcSent(), crcBytes);
        Log->record(LogChannel::Sent, reportlog::sentReport(), reportlog::keptBytes(frame));
    });
    connect(Session, &DeviceSession::sendRefused, this, [this](const QString& why) {
        Log->line(LogChannel::Sent, why);
        qCWarning(lcUi, "%s", qPrintable(why));
    });
    connect(Session, &DeviceSession::replyReceived, this, &TIntroForm::applyReply);
    Session->subscribe(config::ReplyKind::LiveValue, this, &TIntroForm::showLiveValues);
    /* The hidden check box "Sendepause" shows the send lock, and setting it sets the lock. */
    connect(Session, &DeviceSession::inFlightChanged, this, [this](bool waiting) {
        if (CBSendepause)
            CBSendepause->setChecked(waiting);
    });
    connect(CBSendepause, &QCheckBox::toggled, Session, &DeviceSession::setInFlight);
}

void TIntroForm::SendFrame(protocol::RequestKind kind, const protocol::RequestArguments& arguments)
{
    Session->send(kind, arguments);
}

void TIntroForm::ResendLastFrame() { Session->resendLast(); }
