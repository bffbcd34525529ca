// The configuration window's requests: read, write, and the routing of replies to the device type.
#include "base/Dialogs.h"
#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "ui/ConfigCodec.h"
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
    if (const ConfigCodec* codec = configCodecFor(SelectedDeviceCode); codec && !codec->SendConfig())
        return;
    KommunikationForm->show();
    KommunikationForm->StartCommunication(rs(Rs::schreibeconfig));
}

void TMainForm::RouteConfigReply(std::span<const std::uint8_t, 64> reply)
{
    if (reply[3] != SelectedDeviceCode) {
        ShowMessage(QStringLiteral("Falsche Hardware"));
        return;
    }
    Memo1->clear();
    if (reply[7] == 'O' && reply[8] == 'K') {
        OutputTestAcknowledged();
        KommunikationForm->FinishCommunication();
        return;
    }
    if (const ConfigCodec* codec = configCodecFor(reply[3]))
        codec->HandleReply(reply);
}

