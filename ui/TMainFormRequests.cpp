// The configuration window's requests: read, write, its subscriptions to the session's replies, and the
// routing of those replies to the device type.
#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/Texts.h"
#include "ui/ConfigCodec.h"
#include "ui/ConfigReply.h"
#include "link/DeviceSession.h"
#include "ui/TMainForm.h"
#include "base/NumberFormat.h"
#include "protocol/LiveValues.h"

void TMainForm::BtnLesenClick()
{
    if (!ConfirmUnsavedChanges())
        return;
    leavingDone(true);
    Session->request(protocol::RequestKind::ReadConfiguration, {});
}

void TMainForm::BtnSchreibenClick()
{
    if (ConfirmWrite && !ConfirmWrite())
        return;
    /* A configuration that cannot be sent has been reported; there is nothing to wait for then. Without a
       known type nothing goes out, and the request runs into its time-out. */
    if (const auto* type = config::deviceByCode(Session->selectedCode()))
        SendConfig(*this, *type);
    else
        Session->beginRequest(protocol::RequestKind::WriteConfiguration);
}

void TMainForm::subscribeReplies()
{
    using config::ReplyKind;
    Session->subscribe(ReplyKind::LiveValue, this,
                       [this](const config::ReplyClass& reply) { ShowLiveValues(reply.live, reply.is1000mS); });
    /* Every reply for the configuration window comes straight from the session, another device's too. */
    Session->subscribe({ReplyKind::OtherDevice, ReplyKind::Acknowledgement, ReplyKind::CalibrationValue,
                        ReplyKind::WriteEcho, ReplyKind::ConfigurationRead, ReplyKind::Ignored},
                       this, &TMainForm::RouteConfigReply);
}

void TMainForm::RouteConfigReply(const config::ReplyClass& reply)
{
    if (reply.kind == config::ReplyKind::OtherDevice) {
        ShowMessage(QStringLiteral("Falsche Hardware"));
        return;
    }
    Memo1->clear();
    if (reply.kind == config::ReplyKind::Acknowledgement) {
        OutputTestAcknowledged();
        return;
    }
    HandleConfigReply(*this, reply);
}

void TMainForm::OpenForDevice(const QString& deviceName)
{
    m_deviceName = deviceName;
    setWindowTitle(rs(Rs::konfiguration) + QStringLiteral(" - ") + deviceName + pointCaption());
    setGroupBox1DefaultColor();
    ShowDeviceTabs();
    ApplyMeasuringRange();
    show();
    raise();
}

QString TMainForm::pointCaption() const
{
    return m_pointTag.isEmpty() ? QString() : QStringLiteral(" - ") + ms(Ms::pointtag) + QStringLiteral(" ") + m_pointTag;
}

void TMainForm::ShowMeasuringPoint(const QString& tag)
{
    m_pointTag = tag;
    if (!m_deviceName.isEmpty())
        setWindowTitle(rs(Rs::konfiguration) + QStringLiteral(" - ") + m_deviceName + pointCaption());
}

void TMainForm::ShowHardwareMatch(bool match, const QString& explanation)
{
    if (match)
        setGroupBox1DefaultColor();
    else
        setGroupBox1Color(Qt::red);
    BtnSchreiben->setEnabled(match);
    BtnLesen->setEnabled(match);
    showHardwareMismatch(explanation);
}

void TMainForm::ShowLiveValues(const protocol::LiveValues& v, bool is1000mS)
{
    LabelZKrecv->setText(rs(Rs::zk) + QString::fromLatin1(v.zkSuffix));
    OhmLabel->setText(formatFixed(v.ohm(is1000mS), v.ohmDecimals(is1000mS)) + QStringLiteral(" Ohm"));
    TempLabel->setText(formatGeneral(v.temperature()) + QStringLiteral(" °C"));
    LFLabelUnKomp->setText(formatFixed(v.uncompensatedMicro(), 3) + QStringLiteral(" µS"));
    LFLabelKomp->setText(formatFixed(v.compensatedMicro(), 3) + QStringLiteral(" µS"));
    DrawLiveMarkers();
}
