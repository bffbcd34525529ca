// The configuration window's requests: read, write, and the routing of replies to the device type.
#include "base/Dialogs.h"
#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "ui/ConfigCodec.h"
#include "ui/ConfigReply.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

void TMainForm::BtnLesenClick()
{
    static constexpr std::uint8_t kRead[] = {'R'};
    IntroForm->SendFrame(kRead);
    KommunikationForm->show();
    KommunikationForm->StartCommunication(rs(Rs::leseconfig));
}

void TMainForm::BtnSchreibenClick()
{
    /* A configuration that cannot be sent has been reported; there is nothing to wait for then. */
    if (const auto* type = config::deviceByCode(SelectedDeviceCode); type && !SendConfig(*type))
        return;
    KommunikationForm->show();
    KommunikationForm->StartCommunication(rs(Rs::schreibeconfig));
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
    HandleConfigReply(reply);
}
