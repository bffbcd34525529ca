// Loop checks through the real main loop: a person opens one on the analog sheet (0..20 mA, as the type
// comes), starts it, types readings with Enter, and leaves it by "Abbrechen", Esc or the window's close
// button; on the wire each output is handed back before the next one is forced.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include "ProgramJourney.h"
#include "link/DeviceSession.h"
#include "protocol/Requests.h"
#include "ui/LoopCheckWindow.h"
#include "ui/TMainForm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class LoopCheckJourney : public ProgramJourney {};

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

LoopCheckWindow* checkWindow() { return MainForm ? MainForm->LoopCheck : nullptr; }

/* The first steps of every check: the type with two analog outputs, "Schleifenprüfung…" on the analog
   sheet, "Start"; every test request the program writes to the device is collected in wire. */
Journey& startCheckOnAnalogSheet(Journey& j, std::vector<Bytes>& wire)
{
    return j.then("choose the type with two analog outputs, Start", [] { return shown(IntroForm) && connected(); },
                  [&wire] {
                      QObject::connect(MainForm->Session, &DeviceSession::frameSent, MainForm,
                                       [&wire](const protocol::HidReport& r, std::uint16_t) {
                                           const auto parsed = protocol::parseRequestFrame(r);
                                           const auto* f = std::get_if<protocol::ParsedFrame>(&parsed);
                                           if (f && f->payload.span()[0] == 'T')
                                               wire.emplace_back(f->payload.span().begin(), f->payload.span().end());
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
              [] { click(checkWindow()->BtnStart); });
}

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
    std::vector<Bytes> wire;
    QStringList results;
    Journey j;
    startCheckOnAnalogSheet(j, wire)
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
              [] { return !shown(checkWindow()) && idle() && !MainForm->document().forcedOutputs().any(); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(results, (QStringList{"bestanden", "nicht bestanden"}));
    EXPECT_EQ(wire, (std::vector<Bytes>{{0x54, 0x41, 0x01, 0x00}, {0x54, 0x41, 0x01, 0x64}, {0x54, 0x41, 0x01, 0xC8},
                                        {0x54, 0x41, 0x01, 0xFA}}));
}

/* The question Esc or the close button asks while a check runs. */
QMessageBox* cancelQuestion()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->text() == QString::fromUtf8("Schleifenprüfung abbrechen?") ? box : nullptr;
}

TEST_F(LoopCheckJourney, EachOutputGoesBackBeforeTheNextAndLeavingAsks)
{
    qputenv("KONFIG_SIMULATOR", "8");
    std::vector<Bytes> wire;
    QStringList handBackRow;
    Journey j;
    startCheckOnAnalogSheet(j, wire);
    int row = 0;
    for (const char* reading : {"0", "10", "20"})
        j.then(QStringLiteral("output 1: type %1, Enter").arg(QString::fromLatin1(reading)),
               [r = row++] { return asksForReading(r); },
               [reading] {
                   QTest::keyClicks(checkWindow()->EditReading, QString::fromLatin1(reading));
                   press(checkWindow(), Qt::Key_Return);
               });
    /* Row 3 is output 1's hand-back; output 2's first level is row 4. */
    j.then("Esc while output 2 is forced", [] { return asksForReading(4); },
           [&handBackRow] {
               handBackRow << checkWindow()->TableSteps->item(3, 2)->text() << checkWindow()->TableSteps->item(3, 5)->text();
               press(checkWindow(), Qt::Key_Escape);
           })
        .then("No: the check goes on", [] { return cancelQuestion() != nullptr; },
              [] { QTest::mouseClick(cancelQuestion()->button(QMessageBox::No), Qt::LeftButton); })
        .then("close the window by its close button", [] { return !cancelQuestion() && asksForReading(4); },
              [] { closeLikeWindowManager(checkWindow()); })
        .then("Yes: the check ends", [] { return cancelQuestion() != nullptr; },
              [] { QTest::mouseClick(cancelQuestion()->button(QMessageBox::Yes), Qt::LeftButton); })
        .then("close the configuration window once the output is back",
              [] { return !cancelQuestion() && !shown(checkWindow()) && idle() && !MainForm->document().forcedOutputs().any(); },
              [] { closeLikeWindowManager(MainForm); })
        .then("close the start window", [] { return !shown(MainForm) && shown(IntroForm); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(handBackRow, (QStringList{"Messwert", QString::fromUtf8("zurückgegeben")}));
    /* Output 1 follows the measured value again before output 2's first level goes out. */
    EXPECT_EQ(wire, (std::vector<Bytes>{{0x54, 0x41, 0x01, 0x00}, {0x54, 0x41, 0x01, 0x64}, {0x54, 0x41, 0x01, 0xC8},
                                        {0x54, 0x41, 0x01, 0xFA}, {0x54, 0x41, 0x02, 0x00}, {0x54, 0x41, 0x02, 0xFA}}));
}

} // namespace
