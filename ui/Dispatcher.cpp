// The reply dispatcher: every 64-byte input report from the device passes through here.
#include <QTime>

#include "base/Messages.h"
#include "base/Strings.h"
#include "base/NumberFormat.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "config/DeviceTypes.h"
#include "ui/TLogForm.h"
#include "protocol/Frame.h"
#include "ui/FrameCrc.h"
#include "config/LogText.h"
#include "protocol/LiveValues.h"
#include "base/ReportLog.h"
#include "ui/TMainForm.h"

namespace {

// Two overloads, so that both QString texts and the string_view constants of config::logtext can
// go to the log memo under one name.
void logLine(TLogForm* log, const QString& line) { log->MemoLog->addLine(line); }
void logLine(TLogForm* log, std::string_view line) { log->MemoLog->addLine(line); }

/* "Recv.: " and the dump; the memo keeps the report's bytes and makes the lines when they are shown. */
void logReceived(TLogForm* log, const protocol::HidReport& reply)
{
    log->MemoLog->addRecord(reportlog::receivedReport(), reportlog::keptBytes(reply));
}

/* Log lines and progress text of a reply whose frame checksum does not fit. */
void reportChecksumError(TLogForm* log, const protocol::HidReport& reply, const config::FrameChecksum& check)
{
    // The log lines come first; then the checksum page shows the computation for this reply.
    log->MemoLog->addLines(config::logtext::frameChecksumError(reply, check));
    /* The checksum page shows the checksummed bytes and the checksum they should have carried. */
    const std::uint16_t expected = check.expected;
    // check.data picks the checksummed bytes out of the whole report, and the page is cleared
    // before writing, so it shows only the last faulty reply.
    ShowChecksumComputation(log, check.data(std::span<const std::uint8_t>(reply)), expected);
}
// An empty name means the code is not in the device table, which hardwareMismatchText uses to tell
// an unknown device from a known one.
QString deviceName(int code)
{
    if (const auto* d = config::deviceByCode(code))
        return toQString(d->listText);
    return {};
}
} // namespace

// Builds the locked message from three parts: what is attached, the chosen type's name, and what
// to do. For example, an attached code of 7 missing from the table gives the attachedunknown text
// with 7 and the attachsupported advice, while a listed code gives its list name and the adopt
// advice.
QString hardwareMismatchText(int attachedCode, int selectedCode)
{
    const QString attached = deviceName(attachedCode);
    const QString chosen = deviceName(selectedCode);
    const QString what = attached.isEmpty() ? ms(Ms::attachedunknown).arg(attachedCode) : ms(Ms::attached).arg(attached);
    const QString todo = attached.isEmpty() ? ms(Ms::attachsupported) : ms(Ms::adopt);
    return ms(Ms::locked).arg(what, chosen, todo);
}

// Compares the code the device reported with the session's selected code and sets the mismatch
// panel, the group box colour, the read and write buttons and the main form's mismatch text
// together, so they always agree.
void TIntroForm::showHardwareMatch(int replyCode)
{
    const bool match = replyCode == Session->selectedCode();
    Panel1->setVisible(!match);
    if (match)
        MainForm->setGroupBox1DefaultColor();
    else
        MainForm->setGroupBox1Color(Qt::red);
    // Read and write are disabled for as long as the attached device differs from the chosen type.
    MainForm->BtnSchreiben->setEnabled(match);
    MainForm->BtnLesen->setEnabled(match);
    MainForm->showHardwareMismatch(match ? QString() : hardwareMismatchText(replyCode, Session->selectedCode()));
}

// Length is not used: Session->receive takes only the pointer, since every input report is 64
// bytes.
void TIntroForm::EasyHID1RecvData(const std::uint8_t* Data, qint64 Length)
{
    Q_UNUSED(Length);
    Session->receive(Data);
}

// Logs the raw report, stops on error replies, then checks the hardware and updates the type
// panel, and finally routes the reply by kind.
void TIntroForm::applyReply(const config::ReplyClass& reply, const protocol::HidReport& report)
{
    using config::ReplyKind;
    /* A live-value reply is logged as one record with its values, by showLiveValues. */
    if (reply.kind != ReplyKind::LiveValue)
        logReceived(LogForm, report);
    switch (reply.kind) {
    // The error kinds return here, before showHardwareMatch, so a damaged or failed reply leaves
    // the match state and the buttons as they were.
    case ReplyKind::LengthMismatch:
        logLine(LogForm, config::logtext::kLengthMismatch);
        return;
    case ReplyKind::ChecksumError:
        reportChecksumError(LogForm, report, reply.frameChecksum);
        return;
    case ReplyKind::DeviceError:
        logLine(LogForm, config::logtext::kDeviceError);
        return;
    default: break;
    }
    // Every reply that passed these checks updates the match state, so a different device is
    // noticed on its first good reply.
    showHardwareMatch(reply.reportedCode);
    // With no reported type, panel 2 keeps its previous text.
    if (reply.reportedType)
        StatusBar1->setPanelText(2, toQString(reply.reportedType->reportedName));
    switch (reply.kind) {
    case ReplyKind::LiveValue: showLiveValues(report, reply.live, reply.is1000mS); break;
    case ReplyKind::ChecksumStatus: logChecksumStatus(reply.checksums); break;
    // Every other kind is taken as a configuration reply and goes to the main form.
    default: MainForm->RouteConfigReply(reply); break;
    }
}

void TIntroForm::showLiveValues(const protocol::HidReport& reply, const protocol::LiveValues& v, bool is1000mS)
{
    LogForm->LastRecv->setText(QStringLiteral("Last Recv. OK: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    /* "Recv.: ", the dump, "MESSDATEN:", the range and the four values, kept as the reply's bytes. */
    LogForm->MemoLog->addRecord(reportlog::liveReply(rs(Rs::zk)), reportlog::keptBytes(reply));

    // The resource text rs(Rs::zk) followed by the reply's Latin-1 suffix; both windows show the
    // same string.
    const QString zk = rs(Rs::zk) + QString::fromLatin1(v.zkSuffix);
    LogForm->LabelZKLive->setText(zk);
    MainForm->LabelZKrecv->setText(zk);

    LogForm->Label1->setText(QString::number(v.byte12));
    // is1000mS chooses both the ohm scale and the number of decimals.
    MainForm->OhmLabel->setText(formatFixed(v.ohm(is1000mS), v.ohmDecimals(is1000mS)) + QStringLiteral(" Ohm"));

    const QString t = formatGeneral(v.temperature());
    MainForm->TempLabel->setText(t + QStringLiteral(" °C"));

    MainForm->LFLabelUnKomp->setText(formatFixed(v.uncompensatedMicro(), 3) + QStringLiteral(" µS"));
    MainForm->LFLabelKomp->setText(formatFixed(v.compensatedMicro(), 3) + QStringLiteral(" µS"));
    // The plot points come from the session's stored live values, not from v.
    AddLivePoints(Session->liveTemperature(), Session->liveConductivity());

    MainForm->DrawLiveMarkers();
    LogForm->Label43->setText(QStringLiteral("Int. Shunt: ") + QString::number(v.internalShunt));
    // Logs four bytes starting at offset 29 of the report, bytes 29 to 32, as the raw value
    // record.
    MemoLog->addRecord(reportlog::rawValue(), std::span<const std::uint8_t>(reply).subspan(29, 4));
    LogForm->LabelMWLive->setText(QStringLiteral("Rec_OK Count: ") + QString::number(v.receivedOkCount));
}

void TIntroForm::logChecksumStatus(const std::array<std::uint16_t, 6>& crcs)
{
    // The six checksums are written as log lines in the form config::logtext::checksumStatus gives
    // them.
    LogForm->MemoLog->addLines(config::logtext::checksumStatus(crcs));
}
