// The start window's frame sender.
#include <array>

#include "app/Globals.h"
#include "app/TIntroForm.h"
#include "diag/TLogForm.h"
#include "protocol/Frame.h"
#include "protocol/FrameCrc.h"
#include "protocol/ReportLog.h"

namespace {
void writeWithReportId(TEasyHID* hid, const protocol::HidReport& report)
{
    std::array<std::uint8_t, 65> buffer{};
    std::copy(report.begin(), report.end(), buffer.begin() + 1);
    hid->WriteReport(buffer.data());
}
} // namespace

void TIntroForm::SendFrame(std::span<const std::uint8_t> payload)
{
    if (!EasyHID1->IsConnected() || CBSendepause->isChecked())
        return;
    /* No sender builds more than 55 payload bytes; refuse loudly rather than write a cut frame. */
    if (const std::string error = protocol::payloadLengthError(payload.size()); !error.empty()) {
        const QString why = QString::fromStdString(error);
        if (LogForm)
            LogForm->MemoSend->addLine(why);
        qWarning("%s", qPrintable(why));
        return;
    }
    protocol::HidReport report = protocol::layoutRequest(static_cast<std::uint8_t>(SelectedDeviceCode), payload);
    const std::uint16_t crc = FrameCrc(protocol::requestCrcRange(report, payload.size()));
    protocol::storeRequestCrc(report, payload.size(), crc);
    /* The memos keep the checksum and the frame's bytes and make "CRC Send: " and the dump when shown. */
    if (LogForm) {
        const std::uint8_t crcBytes[] = {static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)};
        LogForm->MemoCRC_Last->addRecord(reportlog::crcSent(), crcBytes);
        LogForm->MemoSend->addRecord(reportlog::sentReport(), reportlog::keptBytes(report));
    }
    LastFrame = report;
    writeWithReportId(EasyHID1, report);
}

void TIntroForm::ResendLastFrame()
{
    if (EasyHID1->IsConnected())
        writeWithReportId(EasyHID1, LastFrame);
}
