// The configuration window's requests: read, write, and the routing of replies to the device type.
#include "base/Dialogs.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "ui/ConfigCodec.h"
#include "ui/ConfigReply.h"
#include "link/DeviceSession.h"
#include "ui/TMainForm.h"

void TMainForm::BtnLesenClick()
{
    if (!ConfirmUnsavedChanges())
        return;
    leavingDone(true);
    static constexpr std::uint8_t kRead[] = {'R'};
    Session->send(kRead);
    Session->beginRequest(rs(Rs::leseconfig));
}

void TMainForm::BtnSchreibenClick()
{
    /* A configuration that cannot be sent has been reported; there is nothing to wait for then. */
    if (const auto* type = config::deviceByCode(Session->selectedCode()); type && !SendConfig(*this, *type))
        return;
    Session->beginRequest(rs(Rs::schreibeconfig));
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
