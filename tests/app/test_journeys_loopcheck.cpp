// A loop check through the real main loop: a person opens it on the analog sheet (0..20 mA, as the type
// comes), starts it, types two readings with Enter, cancels, and the output is handed back on the wire.
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ProgramJourney.h"
#include "link/DeviceSession.h"
#include "ui/LoopCheckWindow.h"
#include "ui/TMainForm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class LoopCheckJourney : public ProgramJourney {};

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

LoopCheckWindow* checkWindow() { return MainForm ? MainForm->LoopCheck : nullptr; }

/* The window asks for a reading and the field has the keyboard. */
bool asksForReading(int row)
{
    LoopCheckWindow* w = checkWindow();
    return shown(w) && w->EditReading->isEnabled() && w->TableSteps->rowCount() > row
           && w->TableSteps->item(row, 5)->text().isEmpty() && QApplication::focusWidget() == w->EditReading;
}

TEST_F(LoopCheckJourney, TwoReadingsThenAbbrechenHandsTheOutputBack)
{
    qputenv("KONFIG_SIMULATOR", "8"); // the program starts its simulated transmitter with this code
    sim::simReset(8);
    std::vector<Bytes> wire;
    QStringList results;
    Journey j;
    j.then("choose the type with two analog outputs, Start", [] { return shown(IntroForm) && connected(); },
           [&wire] {
               /* Every test request the program writes to the device. */
               QObject::connect(MainForm->Session, &DeviceSession::frameSent, MainForm,
                                [&wire](const protocol::HidReport& r, std::uint16_t) {
                                    const int n = r[5] - 6;
                                    if (r[0] == 'B' && n >= 1 && r[6] == 'T')
                                        wire.emplace_back(r.begin() + 6, r.begin() + 6 + n);
                                });
               IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(8));
               IntroForm->CB_GereateauswahlChange();
               click(IntroForm->BitBtn1);
           })
        .then("Schleifenprüfung… on the analog sheet", [] { return shown(MainForm); },
              [] {
                  MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetAnalog1);
                  click(MainForm->BtnSchleifenpruefung);
              })
        .then("Start", [] { return shown(checkWindow()) && checkWindow()->BtnStart->isEnabled(); },
              [] { click(checkWindow()->BtnStart); })
        .then("type the first reading, Enter", [] { return asksForReading(0); },
              [] {
                  QTest::keyClicks(checkWindow()->EditReading, QStringLiteral("0,05"));
                  press(checkWindow(), Qt::Key_Return);
              })
        .then("type the second reading, Enter", [] { return asksForReading(1); },
              [] {
                  QTest::keyClicks(checkWindow()->EditReading, QStringLiteral("10.3"));
                  press(checkWindow(), Qt::Key_Return);
              })
        .then("Abbrechen", [] { return asksForReading(2); },
              [&results] {
                  results << checkWindow()->TableSteps->item(0, 5)->text() << checkWindow()->TableSteps->item(1, 5)->text();
                  click(checkWindow()->BtnCancel);
              })
        .then("close the configuration window once the output is back",
              [] { return !shown(checkWindow()) && idle() && !MainForm->forcedOutputs().any(); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(results, (QStringList{"bestanden", "nicht bestanden"}));
    EXPECT_EQ(wire, (std::vector<Bytes>{{0x54, 0x41, 0x01, 0x00}, {0x54, 0x41, 0x01, 0x64}, {0x54, 0x41, 0x01, 0xC8},
                                        {0x54, 0x41, 0x01, 0xFA}}));
}

} // namespace
