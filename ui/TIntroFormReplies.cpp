// The start window's share of the replies: every 64-byte input report from the device is logged here and
// names the answering device; the live values are the start window's own. Other windows subscribe to
// their replies at the session.
#include <QTime>

#include "base/Messages.h"
#include "base/Strings.h"
#include "base/NumberFormat.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "config/DeviceTypes.h"
#include "ui/ProgramLog.h"
#include "protocol/Frame.h"
#include "ui/FrameCrc.h"
#include "config/LogText.h"
#include "protocol/LiveValues.h"
#include "protocol/LittleEndian.h"
#include "base/ReportLog.h"

namespace {

void logLine(ProgramLog& log, std::string_view line) { log.line(LogChannel::Traffic, line); }

/* "Recv.: " and the dump; the memo keeps the report's bytes and makes the lines when they are shown. */
void logReceived(ProgramLog& log, const protocol::HidReport& reply)
{
    log.record(LogChannel::Traffic, reportlog::receivedReport(), reportlog::keptBytes(reply));
}

/* Log lines and progress text of a reply whose frame checksum does not fit. */
void reportChecksumError(ProgramLog& log, const protocol::HidReport& reply, const config::FrameChecksum& check)
{
    log.lines(LogChannel::Traffic, config::logtext::frameChecksumError(reply, check));
    /* The checksum page shows the checksummed bytes and the checksum they should have carried. */
    const std::uint16_t expected = check.expected;
    ShowChecksumComputation(log, check.data(std::span<const std::uint8_t>(reply)), expected);
}
QString deviceName(int code)
{
    if (const auto* d = config::deviceByCode(code))
        return toQString(d->listText);
    return {};
}
} // namespace

QString hardwareMismatchText(int attachedCode, int selectedCode)
{
    const QString attached = deviceName(attachedCode);
    const QString chosen = deviceName(selectedCode);
    const QString what = attached.isEmpty() ? ms(Ms::attachedunknown).arg(attachedCode) : ms(Ms::attached).arg(attached);
    const QString todo = attached.isEmpty() ? ms(Ms::attachsupported) : ms(Ms::adopt);
    return ms(Ms::locked).arg(what, chosen, todo);
}

void TIntroForm::showHardwareMatch(int replyCode)
{
    const bool match = replyCode == Session->selectedCode();
    Panel1->setVisible(!match);
    emit hardwareChecked(match, match ? QString() : hardwareMismatchText(replyCode, Session->selectedCode()));
}

void TIntroForm::EasyHID1RecvData(const std::uint8_t* Data, qint64 Length)
{
    Q_UNUSED(Length);
    Session->receive(Data);
}

void TIntroForm::applyReply(const config::ReplyClass& reply, const protocol::HidReport& report)
{
    using config::ReplyKind;
    /* A live-value reply is logged as one record with its values, by showLiveValues. */
    if (reply.kind != ReplyKind::LiveValue)
        logReceived(*Log, report);
    switch (reply.kind) {
    case ReplyKind::LengthMismatch:
        logLine(*Log, config::logtext::kLengthMismatch);
        return;
    case ReplyKind::ChecksumError:
        reportChecksumError(*Log, report, reply.frameChecksum);
        return;
    case ReplyKind::DeviceError:
        logLine(*Log, config::logtext::kDeviceError);
        return;
    default: break;
    }
    showHardwareMatch(reply.reportedCode);
    rememberUnitCode(reply.reportedCode);
    if (reply.reportedType)
        StatusBar1->setPanelText(2, toQString(reply.reportedType->reportedName));
}

void TIntroForm::showLiveValues(const config::ReplyClass& reply, const protocol::HidReport& report)
{
    /* "Recv.: ", the dump, "MESSDATEN:", the range and the four values, kept as the reply's bytes. The log
       and configuration windows show the values in their labels themselves. */
    Log->record(LogChannel::Traffic, reportlog::liveReply(rs(Rs::zk)), reportlog::keptBytes(report));
    AddLivePoints(Session->liveTemperature(), Session->liveConductivity());
    std::array<std::uint8_t, 4> raw{};
    protocol::putLe32(raw, 0, reply.live.raw);
    MemoLog->addRecord(reportlog::rawValue(), raw);
}
