// Replies through the dispatcher: checks, device errors, hardware match, live values, checksum status, routing.
#include "support/CaseNames.h"
#include "AppFixture.h"

#include <QProgressBar>
#include <QRandomGenerator>
#include <qcustomplot.h>

#include "ui/TLogForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {

// Values that liveReply places into an 'M' payload. All fields default to zero, so designated
// initializers set only what a test needs.
struct Live {
    std::uint8_t range = 0;
    std::uint32_t R = 0;
    std::uint16_t T = 0;
    std::uint32_t U = 0;
    std::uint32_t K = 0;
    std::uint8_t byte12 = 0, shunt = 0;
    std::uint32_t raw = 0;
    std::uint16_t recOk = 0;
};

// Little-endian: 0x00ABCDEF written at offset 22 fills offsets 22..25 with EF, CD, AB, 00.
void put32(std::vector<std::uint8_t>& p, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/* Payload offset k is report byte 7 + k. */
protocol::HidReport liveReply(std::uint8_t code, const Live& v)
{
    // Layout: 'M' at offset 0, range at 4, byte12 at 5 (report byte 12), R at 6..9, T at 10..11, U
    // at 12..15, K at 16..19, shunt at 21, raw at 22..25, recOk at 26..27. Offsets 1..3 and 20
    // stay zero.
    std::vector<std::uint8_t> p(28, 0);
    p[0] = 'M';
    p[4] = v.range;
    p[5] = v.byte12;
    put32(p, 6, v.R);
    p[10] = static_cast<std::uint8_t>(v.T);
    p[11] = static_cast<std::uint8_t>(v.T >> 8);
    put32(p, 12, v.U);
    put32(p, 16, v.K);
    p[21] = v.shunt;
    put32(p, 22, v.raw);
    p[26] = static_cast<std::uint8_t>(v.recOk);
    p[27] = static_cast<std::uint8_t>(v.recOk >> 8);
    return *protocol::buildReplyFrame(code, p);
}

// The same framing as liveReply, for a payload given byte by byte.
protocol::HidReport reply(std::uint8_t code, std::vector<std::uint8_t> payload)
{
    return *protocol::buildReplyFrame(code, payload);
}

// The simulator is unplugged before create(), so only frames passed to deliver reach the
// dispatcher and the log holds nothing unrequested.
class Dispatcher : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        simulator().setPlugged(false); // nothing arrives by itself
        create();
        LogForm->Button1Click();
    }

    // All lines of the log window's MemoLog, in order.
    QStringList logLines() const { return LogForm->MemoLog->lines(); }
    /* The dispatcher's lines after "Recv.: " and the eight dump lines. */
    QStringList linesAfterDump() const { return logLines().mid(9); }

    // Shows the progress window and starts a wait with the given caption. Tests call it when they
    // check whether a reply ends, fails or keeps the wait.
    void startWaiting(const QString& text = "Lese Konfiguration")
    {
        KommunikationForm->show();
        KommunikationForm->StartCommunication(text);
    }
};

} // namespace

// The first line is "Recv.: " and the next starts the hex dump of the frame's leading bytes.
TEST_F(Dispatcher, EveryReplyIsLoggedWithItsDump)
{
    deliver(liveReply(1, {}));
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "Recv.: ");
    EXPECT_TRUE(lines[1].startsWith(" 42 22 00 01 03 02 21 4D : B\""));
}

// Raising byte 1 by one makes the length field disagree with the frame. The reply is logged and
// dropped: no code is reported and the wait goes on.
TEST_F(Dispatcher, LengthMismatchIsLoggedAndIgnored)
{
    auto r = reply(9, {'R', 1, 2});
    r[1] = static_cast<std::uint8_t>(r[1] + 1);
    startWaiting();
    deliver(r);
    EXPECT_EQ(linesAfterDump(), QStringList{"Die empfangene länge stimmt nicht mit der erwarteten überein."});
    EXPECT_EQ(IntroForm->Session->reportedCode(), 0);
    EXPECT_TRUE(KommunikationForm->Timer1->isActive()) << "the progress window keeps waiting";
}

// An all-zero report whose length bytes claim more than the report holds is refused with the same
// length message.
TEST_F(Dispatcher, ReplyLongerThanTheReportIsRefusedAsALengthMismatch)
{
    protocol::HidReport r{};
    r[6] = 61;
    r[1] = 62;
    deliver(r);
    EXPECT_EQ(linesAfterDump(), QStringList{"Die empfangene länge stimmt nicht mit der erwarteten überein."});
}

// L is the length at byte 6, and the CRC sits at L+2 and L+3, low byte first. Flipping the low
// byte gives the wrong sum that the dispatcher must report next to the right one.
TEST_F(Dispatcher, WrongChecksumLogsBothSumsAndFailsTheProgressWindow)
{
    auto r = reply(1, {'M'});
    const int L = r[6];
    const std::uint16_t good = static_cast<std::uint16_t>(r[L + 2] | r[L + 3] << 8);
    r[L + 2] ^= 0xFF;
    const std::uint16_t bad = static_cast<std::uint16_t>(r[L + 2] | r[L + 3] << 8);
    startWaiting();
    deliver(r);

    const QStringList lines = linesAfterDump();
    // Seven lines: the error, the range label, the range dump, then a label and a sum line each
    // for the received and the expected CRC.
    ASSERT_EQ(lines.size(), 1 + 1 + 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(lines[0], "CRC Fehler.");
    EXPECT_EQ(lines[1], "CRC Bereich.: ");
    EXPECT_TRUE(lines[2].startsWith(" 03 02 06 4D"));
    EXPECT_EQ(lines[3], " Empfangen:");
    // Low byte first, in uppercase hex: 0x661A becomes " 1A 66 ".
    const auto pair = [](std::uint16_t v) {
        return QStringLiteral(" %1 %2 ").arg(v & 0xFF, 2, 16, QChar('0')).arg(v >> 8, 2, 16, QChar('0')).toUpper();
    };
    EXPECT_TRUE(lines[4].startsWith(pair(bad)));
    EXPECT_EQ(lines[5], " Soll: ");
    EXPECT_TRUE(lines[6].startsWith(pair(good)));

    const auto hex = [](std::uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QChar('0')).toUpper(); };
    // The three parts are joined by carriage returns, which the memo shows as three lines.
    EXPECT_EQ(KommunikationForm->Log->lines(),
              QStringList({"CRC Fehler. ", "Erwartet: " + hex(good), "Empfangen: " + hex(bad)}));
    // A failed check shows the log, enables resending, stops the timer and sets the send pause.
    // The session still reports no code.
    EXPECT_TRUE(KommunikationForm->Log->isVisibleTo(KommunikationForm));
    EXPECT_TRUE(KommunikationForm->ResendButton->isEnabled());
    EXPECT_FALSE(KommunikationForm->Timer1->isActive());
    EXPECT_TRUE(IntroForm->CBSendepause->isChecked());
    EXPECT_EQ(IntroForm->Session->reportedCode(), 0);
}

// An 'E' reply fails the wait with "Versionskonflikt.". The status panel and the adoption panel
// are left as they were.
TEST_F(Dispatcher, DeviceErrorFailsWithVersionConflictAndChangesNothingElse)
{
    IntroForm->StatusBar1->setPanelText(2, "vorher");
    startWaiting();
    deliver(reply(9, {'E'}));
    EXPECT_EQ(linesAfterDump(), QStringList{"KRT meldet Fehler."});
    EXPECT_EQ(KommunikationForm->Log->text(), "Versionskonflikt.");
    EXPECT_EQ(IntroForm->Session->reportedCode(), 0);
    EXPECT_EQ(IntroForm->StatusBar1->panelText(2), "vorher");
    EXPECT_TRUE(IntroForm->Panel1->isHidden());
}

struct PanelCase {
    std::uint8_t code;
    const char* text;
};

class StatusPanel : public Dispatcher, public ::testing::WithParamInterface<PanelCase> {};

// A '!' reply sets the session's reported code even for code 5. Code 5 has no type name, so the
// panel keeps "vorher".
TEST_P(StatusPanel, ShowsTheAnsweringDeviceType)
{
    IntroForm->StatusBar1->setPanelText(2, "vorher");
    deliver(reply(GetParam().code, {'!'}));
    EXPECT_EQ(IntroForm->StatusBar1->panelText(2), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(IntroForm->Session->reportedCode(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, StatusPanel,
                         ::testing::Values(PanelCase{1, "KRT-LED "}, PanelCase{3, "KRT-2x Optorelais"},
                                           PanelCase{7, "KRT-2x Analog 1000mS"}, PanelCase{8, "KRT-2x Analog"},
                                           PanelCase{9, "TQ-2x Analog"}, PanelCase{10, "TQ-2x Analog 1000mS"},
                                           PanelCase{11, "KRT-LED 1000mS"}, PanelCase{5, "vorher"}),
                         [](const auto& p) { return "Code" + std::to_string(p.param.code); });

// A live reply from code 9, which is not the selected type, shows the adoption panel, turns the
// group red and locks read and write. T = 215 still shows as "21,5 °C".
TEST_F(Dispatcher, AnotherDeviceTypeOffersAdoptionAndLocksReadAndWrite)
{
    deliver(liveReply(9, {.T = 215}));
    EXPECT_FALSE(IntroForm->Panel1->isHidden());
    EXPECT_EQ(MainForm->groupBox1Color(), QColor(Qt::red));
    EXPECT_FALSE(MainForm->BtnLesen->isEnabled());
    EXPECT_FALSE(MainForm->BtnSchreiben->isEnabled());
    EXPECT_EQ(MainForm->TempLabel->text(), "21,5 °C") << "live values are shown all the same";
    EXPECT_EQ(IntroForm->Chart1LineTemperatur->dataCount(), 1);
    EXPECT_TRUE(messages.isEmpty()) << "live values never say \"Falsche Hardware\"";

    // A live reply from code 1 matches the selected type and undoes all four effects.
    deliver(liveReply(1, {}));
    EXPECT_TRUE(IntroForm->Panel1->isHidden());
    EXPECT_NE(MainForm->groupBox1Color(), QColor(Qt::red));
    EXPECT_TRUE(MainForm->BtnLesen->isEnabled());
    EXPECT_TRUE(MainForm->BtnSchreiben->isEnabled());
}

// A routed "OK" from another type raises "Falsche Hardware" and leaves the wait and the send pause
// running.
TEST_F(Dispatcher, RoutedReplyFromAnotherTypeIsRefusedAndDoesNotEndTheWait)
{
    startWaiting();
    deliver(reply(9, {'O', 'K'}));
    EXPECT_EQ(messages, QStringList{"Falsche Hardware"});
    EXPECT_TRUE(KommunikationForm->Timer1->isActive());
    EXPECT_TRUE(IntroForm->CBSendepause->isChecked());
}

// An "OK" from the selected type stops the timer, hides the window, clears the send pause and
// empties Memo1.
TEST_F(Dispatcher, OkFromTheSelectedTypeEndsTheWait)
{
    MainForm->Memo1->addLine("alt");
    startWaiting();
    deliver(reply(1, {'O', 'K'}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(KommunikationForm->Timer1->isActive());
    EXPECT_FALSE(KommunikationForm->isVisible());
    EXPECT_FALSE(IntroForm->CBSendepause->isChecked());
    EXPECT_EQ(MainForm->Memo1->lineCount(), 0);
}

// zk is the text expected in both cell-constant labels. logsRange says whether that text is also
// logged. conductivity is the value expected in LiveConductivity.
struct LiveCase {
    const char* name;
    std::uint8_t code;
    Live values;
    const char* zk;      // LabelZKLive / LabelZKrecv
    bool logsRange;
    const char* ohm;
    const char* temp;
    const char* uk;
    const char* komp;
    double conductivity;
};

class LiveValueLabels : public Dispatcher, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveValueLabels, ShowExactTexts)
{
    const auto& c = GetParam();
    deliver(liveReply(c.code, c.values));
    EXPECT_EQ(LogForm->LabelZKLive->text(), c.zk);
    EXPECT_EQ(MainForm->LabelZKrecv->text(), c.zk);
    EXPECT_EQ(MainForm->OhmLabel->text(), QString::fromUtf8(c.ohm));
    EXPECT_EQ(MainForm->TempLabel->text(), QString::fromUtf8(c.temp));
    EXPECT_EQ(MainForm->LFLabelUnKomp->text(), QString::fromUtf8(c.uk));
    EXPECT_EQ(MainForm->LFLabelKomp->text(), QString::fromUtf8(c.komp));
    EXPECT_DOUBLE_EQ(LiveConductivity, c.conductivity);
    EXPECT_DOUBLE_EQ(LiveTemperature, c.values.T / 10.0);

    QStringList expected{"MESSDATEN:"};
    if (c.logsRange)
        expected << c.zk;
    if (c.values.range == 3 && c.code == 1)
        expected << "Unbekannter Messbereichscode 3: Werte ohne Bereichsfaktor.";
    // The Temp line is the label text without its last three characters, so "23,4 °C" becomes
    // "23,4".
    expected << QStringLiteral("Ohm: %1").arg(c.values.R) << QStringLiteral("Temp: ") + QString(c.temp).chopped(3)
             << QStringLiteral("LF UK: %1").arg(c.values.U) << QStringLiteral("LF Komp.: %1").arg(c.values.K);
    EXPECT_EQ(linesAfterDump(), expected);
}

// Range 1 traced: R 12345 shows "12.345,0" (range 0 divides it by 10, range 2 multiplies it by
// 10), U 1500 shows "0,150", K shows "123,457" and the conductivity is 123456.7. On code 8, 0xFD
// keeps only its low bits 01, giving "ZK: 01".
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveValueLabels,
    ::testing::Values(
        LiveCase{"Range0", 1, {0, 12345, 234, 1500, 1234567}, "ZK: 1", true, "1.234,5 Ohm", "23,4 °C", "1,500 µS",
                 "1.234,567 µS", 1234567.0},
        LiveCase{"Range1", 1, {1, 12345, 250, 1500, 1234567}, "ZK: 01", true, "12.345,0 Ohm", "25 °C", "0,150 µS",
                 "123,457 µS", 123456.7},
        LiveCase{"Range2", 1, {2, 12345, 0, 1500, 1234567}, "ZK: 001", true, "123.450,0 Ohm", "0 °C", "0,015 µS",
                 "12,346 µS", 12345.67},
        LiveCase{"UnknownRange3", 1, {3, 12345, 1, 1500, 1234567}, "ZK: ?", true, "1.234,5 Ohm", "0,1 °C",
                 "1,500 µS", "1.234,567 µS", 1234567.0},
        LiveCase{"OneSIgnoresRangeBits", 7, {2, 123456, 999, 1500, 1234567}, "ZK: 1", false, "123,456 Ohm",
                 "99,9 °C", "1,500 µS", "1.234,567 µS", 1234567.0},
        LiveCase{"HigherBitsOfTheRangeByteIgnored", 8, {0xFD, 10, 10, 0, 0}, "ZK: 01", true, "10,0 Ohm", "1 °C",
                 "0,000 µS", "0,000 µS", 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

// The second reply zeroes the side values, and the labels show the latest reply. Raw lines pile up
// in the start window's log, and both charts gain one point per reply.
TEST_F(Dispatcher, LiveValueSideLabelsRawLineAndChart)
{
    deliver(liveReply(1, {.byte12 = 77, .shunt = 3, .raw = 0x00ABCDEF, .recOk = 4711}));
    deliver(liveReply(1, {.T = 200, .K = 5000}));
    EXPECT_TRUE(LogForm->LastRecv->text().startsWith("Last Recv. OK: "));
    EXPECT_EQ(LogForm->Label1->text(), "0");
    EXPECT_EQ(LogForm->Label43->text(), "Int. Shunt: 0");
    EXPECT_EQ(LogForm->LabelMWLive->text(), "Rec_OK Count: 0");
    EXPECT_EQ(IntroForm->MemoLog->lines(), QStringList({"Raw: 00ABCDEF", "Raw: 00000000"}));
    for (QCPGraph* g : {IntroForm->Chart1LineTemperatur, IntroForm->Chart1LineMesswert})
        ASSERT_EQ(g->dataCount(), 2);
    EXPECT_EQ(IntroForm->Chart1LineTemperatur->data()->at(1)->value, 20.0);
    EXPECT_EQ(IntroForm->Chart1LineMesswert->data()->at(1)->value, 5000.0);

    // A third reply with the first values puts them back into the labels.
    deliver(liveReply(1, {.byte12 = 77, .shunt = 3, .recOk = 4711}));
    EXPECT_EQ(LogForm->Label1->text(), "77");
    EXPECT_EQ(LogForm->Label43->text(), "Int. Shunt: 3");
    EXPECT_EQ(LogForm->LabelMWLive->text(), "Rec_OK Count: 4711");
}

TEST_F(Dispatcher, ChecksumStatusAddsSixLines)
{
    // A 15-byte 'C' payload with six CRCs, low byte first, at offsets 3, 5, …, 13. For example,
    // 0x661A is stored as 1A then 66.
    std::vector<std::uint8_t> p(15, 0);
    p[0] = 'C';
    const std::uint16_t crcs[] = {0x1234, 0xABCD, 0x0001, 0xFFFF, 0x0A0B, 0x661A};
    for (int i = 0; i < 6; ++i) {
        p[3 + 2 * i] = static_cast<std::uint8_t>(crcs[i] & 0xFF);
        p[4 + 2 * i] = static_cast<std::uint8_t>(crcs[i] >> 8);
    }
    startWaiting("Frage CRC Summen ab");
    deliver(reply(1, p));
    EXPECT_EQ(linesAfterDump(), QStringList({"Flash CRC aktuell: 1234", "Flash CRC beim start: ABCD",
                                             "Flash CRC nach Prog: 0001", "Konfig CRC soll: FFFF",
                                             "Konfig CRC beim start: 0A0B", "Konfig CRC aktuel: 661A"}));
    EXPECT_TRUE(KommunikationForm->Timer1->isActive()) << "only \"O\",\"K\" or the time-out ends the wait";
}

// Frames built by the simulated transmitter for code 8, after selecting device entry 1, must pass
// the length and CRC checks and name the type in the status panel.
TEST_F(Dispatcher, RepliesFromTheSimulatedTransmitterPassEveryCheck)
{
    sim::SimTransmitter device(8);
    IntroForm->CB_Gereateauswahl->setCurrentIndex(1);
    IntroForm->CB_GereateauswahlChange();
    for (char kind : {'M', 'C'}) {
        const std::uint8_t payload[] = {static_cast<std::uint8_t>(kind)};
        for (const auto& r : device.handleRequest(protocol::buildRequestFrame(8, payload)->report))
            deliver(r);
    }
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("MESSDATEN:"));
    EXPECT_TRUE(lines.contains(QRegularExpression("^Konfig CRC aktuel: [0-9A-F]{4}$")));
    EXPECT_FALSE(lines.contains("CRC Fehler."));
    EXPECT_EQ(IntroForm->StatusBar1->panelText(2), "KRT-2x Analog");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Dispatcher, RandomValidRepliesOfEveryKindAreHandledWithoutHarm)
{
    // Well-formed frames with random payloads reach every handler; none may crash or read past the report.
    QRandomGenerator random(4711);
    // The kinds include 'x' and the codes include 5, so unknown commands and types are exercised
    // too.
    const std::uint8_t kinds[] = {'M', 'C', 'R', 'W', 'T', 'O', 'E', '!', 'x'};
    const std::uint8_t codes[] = {1, 3, 7, 8, 9, 10, 11, 5};
    // The fixed seed 4711 makes the 3000 rounds repeat the same sequence on every run.
    for (int i = 0; i < 3000; ++i) {
        const std::uint8_t code = codes[random.bounded(8)];
        // bounded(7) never picks code 5, so the selected type is always a known one.
        SelectedDeviceCode = codes[random.bounded(7)];
        // bounded(1, 56) excludes 56, so payloads hold 1 to 55 bytes and byte 0 always exists for
        // the kind.
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(random.bounded(1, 56)));
        for (auto& b : payload)
            b = static_cast<std::uint8_t>(random.bounded(256));
        payload[0] = kinds[random.bounded(9)];
        if (payload.size() > 1 && payload[0] == 'T')
            payload[1] = random.bounded(2) ? 'z' : 'g';
        deliver(*protocol::buildReplyFrame(code, payload));
        // An entirely random report follows each framed one and reaches the length and CRC checks.
        protocol::HidReport junk{};
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(random.bounded(256));
        deliver(junk);
    }
    // Each delivered reply writes at least its "Recv.: " line, so 6000 deliveries leave more than
    // 3000 lines.
    EXPECT_GT(LogForm->MemoLog->lineCount(), 3000);
}
