// Replies routed to the configuration window: configurations read, write acknowledgements, checksum
// errors, calibration values, and the round trip through the simulated transmitter for every type.
#include "support/TestItems.h"
#include "AppFixture.h"

#include "RandomConfig.h"

#include "ControlsModel.h"
#include "protocol/Crc16.h"
#include "config/Payload.h"
#include "ui/TLogForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {

// A 53-byte configuration reply for code 1. deliverPayload overwrites its first byte with the
// reply kind, and its last two bytes are the checksum, low byte first, as the tests that patch it
// write p[51] and p[52].
const std::vector<std::uint8_t> kKrtLedExample = {
    0x57, 0x08, 0x00, 0x0A, 0xE8, 0x03, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x02, 0xB6, 0x03, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x08, 0x00, 0x00,
    0xC8, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0xE8, 0x03, 0x00, 0x00, 0x1A, 0x66};

// SetUp creates the windows without starting them, so each test calls start with the type code it
// needs.
class ConfigReply : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        simulator().setPlugged(false);
        create();
    }


    /* A reply of the selected type carrying payload (kind byte first). */
    static void deliverPayload(int code, std::vector<std::uint8_t> payload, char kind)
    {
        // The payload is taken by value, so overwriting the kind byte leaves the caller's vector
        // untouched.
        payload[0] = static_cast<std::uint8_t>(kind);
        deliver(*protocol::buildReplyFrame(static_cast<std::uint8_t>(code), payload));
    }

    static void waitForReply()
    {
        // The communication window is shown and waits for a reply. The tests then expect a
        // finished reply to close it, or expect it to stay open.
        KommunikationForm->show();
        KommunikationForm->StartCommunication("Lese Konfiguration");
    }

    /* Every control a configuration consists of, as the encoder would send it. */
    static QByteArray windowPayload(int code)
    {
        // The controls are encoded the way a write would send them. If encoding fails, the
        // reason's text is returned instead, so a comparison against bytes fails with a readable
        // message.
        const auto result = modelFromControls().payload(*config::deviceByCode(code));
        if (result.payload.empty())
            return QByteArray::fromStdString(germanText(result.reason));
        const auto& p = result.payload;
        return QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<qsizetype>(p.size()));
    }

    // Each control is moved away from what the example reply holds, so every later expectation can
    // only pass if the reply really restored that control.
    static void scrambleKrtLedWindow()
    {
        TMainForm* w = MainForm;
        w->RB_TK_LIN->setChecked(true);
        w->SE_TK_LIN->setValue(3.3);
        w->FloatSpinEdit_r_min->setValue(1);
        w->FloatSpinEdit_gr_max->setValue(7);
        w->cbPiezoAktiv->setChecked(false);
        w->cb_piezo_alarm->setChecked(true);
        w->edit_piezo_verz_ein->setText("42");
        w->CB_relias_quelle->setCurrentIndex(1);
        w->FloatSpinEdit_relais_min->setValue(3);
        w->CB_analog1_quelle->setCurrentIndex(0);
        w->CB_Analog1Out->setCurrentIndex(1);
    }
};

} // namespace

TEST_F(ConfigReply, KrtLedExampleRestoresEveryItem)
{
    start(1);
    scrambleKrtLedWindow();
    waitForReply();
    LogForm->Button1Click();
    deliverPayload(1, kKrtLedExample, 'R');

    TMainForm* w = MainForm;
    EXPECT_TRUE(w->RB_ZK_1->isChecked());
    EXPECT_TRUE(w->RB_TK_NAT->isChecked());
    EXPECT_EQ(w->SE_TK_LIN->value(), 0.0);
    EXPECT_EQ(w->CB_Messbereich->currentIndex(), 10);
    EXPECT_EQ(w->FloatSpinEdit_r_min->value(), 20.0);
    EXPECT_EQ(w->FloatSpinEdit_r_max->value(), 100.0);
    EXPECT_EQ(w->FloatSpinEdit_gr_min->value(), 0.0);
    EXPECT_EQ(w->FloatSpinEdit_gr_max->value(), 50.0);
    EXPECT_TRUE(w->cbPiezoAktiv->isChecked());
    EXPECT_FALSE(w->cb_piezo_alarm->isChecked());
    EXPECT_EQ(w->FloatSpinEdit_piezo_min->value(), 95.0);
    EXPECT_EQ(w->FloatSpinEdit_piezo_max->value(), 100.0);
    EXPECT_EQ(w->edit_piezo_verz_ein->text(), "8");
    EXPECT_EQ(w->edit_piezo_verz_aus->text(), "0");
    EXPECT_EQ(w->CB_relias_quelle->currentIndex(), 0);
    EXPECT_EQ(w->CB_relais_funktion->currentIndex(), 0);
    EXPECT_FALSE(w->CB_Relais_Invert->isChecked());
    EXPECT_EQ(w->FloatSpinEdit_relais_min->value(), 20.0);
    EXPECT_EQ(w->FloatSpinEdit_relais_max->value(), 100.0);
    EXPECT_EQ(w->edit_relais_verz_ein->text(), "0");
    EXPECT_EQ(w->CB_analog1_quelle->currentIndex(), 1);
    EXPECT_EQ(w->CB_Analog1Out->currentIndex(), 0);
    // The first nine log lines are skipped, and the rest must be exactly the received message
    // followed by the end value and the four LED thresholds.
    EXPECT_EQ(LogForm->MemoLog->lines().mid(9),
              QStringList({"Konfig empfangen", "Endwert: 1000", QString::fromUtf8("LED rot min in 1/10 µS: 200"),
                           QString::fromUtf8("LED rot max in 1/10 µS: 1000"),
                           QString::fromUtf8("LED gruen min in 1/10 µS: 0"),
                           QString::fromUtf8("LED gruen max in 1/10 µS: 500")}));
    EXPECT_EQ(w->Memo1->lines(), QStringList{"Konfig empfangen"});
    EXPECT_FALSE(KommunikationForm->isVisible());
    // Encoding the restored window must give back the same 53 bytes, so decoding and encoding
    // agree for this type.
    EXPECT_EQ(windowPayload(1), QByteArray(reinterpret_cast<const char*>(kKrtLedExample.data()), 53));
}

TEST_F(ConfigReply, TheConfigurationWindowTakesItsReplyFromTheSessionNotThroughTheStartWindow)
{
    start(1);
    scrambleKrtLedWindow();
    waitForReply();
    /* Without the start window's share of the replies, the configuration still arrives. */
    QObject::disconnect(IntroForm->Session, &DeviceSession::replyReceived, IntroForm, nullptr);
    deliverPayload(1, kKrtLedExample, 'R');
    EXPECT_EQ(windowPayload(1), QByteArray(reinterpret_cast<const char*>(kKrtLedExample.data()), 53));
    EXPECT_EQ(MainForm->Memo1->lines(), QStringList{"Konfig empfangen"});
    EXPECT_FALSE(KommunikationForm->isVisible());
}

TEST_F(ConfigReply, WriteAcknowledgementOnlyLogsAndCloses)
{
    start(1);
    scrambleKrtLedWindow();
    const QByteArray before = windowPayload(1);
    waitForReply();
    LogForm->Button1Click();
    deliverPayload(1, kKrtLedExample, 'W');
    // A 'W' reply acknowledges a write. The window keeps its scrambled values, and only "Konfig
    // Schreiben" is logged.
    EXPECT_EQ(windowPayload(1), before);
    EXPECT_EQ(MainForm->Memo1->lines(), QStringList{"Konfig Schreiben"});
    EXPECT_EQ(LogForm->MemoLog->lines().mid(9), QStringList{"Konfig Schreiben"});
    EXPECT_FALSE(KommunikationForm->isVisible());
}

// name gives the test its suffix, kind is the reply's first byte, and label is the log prefix in
// front of the received checksum, which differs between read and write replies.
struct CorruptCase {
    const char* name;
    char kind;
    const char* label;
};

class CorruptConfiguration : public ConfigReply, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptConfiguration, ReportsBothChecksumsAndChangesNothing)
{
    start(1);
    scrambleKrtLedWindow();
    const QByteArray before = windowPayload(1);
    auto bytes = kKrtLedExample;
    // Flipping one bit in the middle of the frame leaves the frame's own checksum bytes unchanged,
    // so they no longer fit the data.
    bytes[20] ^= 0x01;
    // The checksum covers bytes 1 to 50, leaving out the kind byte and the two checksum bytes. It
    // is shown as four upper-case hex digits.
    const std::uint16_t expected = protocol::crc16Modbus(std::span<const std::uint8_t>(bytes).subspan(1, 50));
    const QString exp = QStringLiteral("%1").arg(expected, 4, 16, QChar('0')).toUpper();
    waitForReply();
    LogForm->Button1Click();
    deliverPayload(1, bytes, GetParam().kind);

    const QStringList tail = LogForm->MemoLog->lines().mid(9);
    ASSERT_EQ(tail.size(), 4);
    // The first line of the tail is not checked. The next lines must report the error, the
    // checksum the frame carried and the checksum computed over its bytes.
    EXPECT_EQ(tail.mid(1), QStringList({"CRC Fehler", QString(GetParam().label) + "661A", "CRC Empf: " + exp}));
    EXPECT_EQ(KommunikationForm->Log->lines(), QStringList({"CRC Fehler. ", "Erwartet: " + exp, "Empfangen: 661A"}));
    // The resend button is enabled, and the window's payload must equal the one taken before
    // delivery, so nothing was applied.
    EXPECT_TRUE(KommunikationForm->ResendButton->isEnabled());
    EXPECT_EQ(windowPayload(1), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorruptConfiguration,
                         ::testing::Values(CorruptCase{"Read", 'R', "CRC Soll: "},
                                           CorruptCase{"Write", 'W', "CRC Empf. Soll: "}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ReceivedLogCase {
    const char* name;
    int code;
    bool endValue;         // "Endwert: " after "Konfig empfangen"
    bool analogEnds;       // "Endwert AN1: ", "Endwert AN2: "
    bool ledLines;         // the four LED thresholds in device units
    const char* crcLabel;  // the received checksum's label when it does not fit
};

class ReceivedLog : public ConfigReply, public ::testing::WithParamInterface<ReceivedLogCase> {};

TEST_P(ReceivedLog, EachTypeWritesItsLines)
{
    const auto& c = GetParam();
    start(c.code);
    // The payload comes from a freshly started window, so it carries a fitting checksum for this
    // type.
    const auto payload = MainForm->model().payload(*config::deviceByCode(c.code)).payload;
    ASSERT_FALSE(payload.empty());
    const auto linesOf = [](const QStringList& lines, const QString& prefix) {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                found << l;
        return found;
    };

    waitForReply();
    // The log's length is taken first, so only lines written by this reply are searched.
    qsizetype before = LogForm->MemoLog->lineCount();
    deliverPayload(c.code, payload, 'R');
    QStringList lines = LogForm->MemoLog->lines().mid(before);
    /* After the received frame's dump. */
    const qsizetype received = lines.indexOf("Konfig empfangen");
    ASSERT_GE(received, 0);
    lines = lines.mid(received);
    EXPECT_EQ(linesOf(lines, "Endwert: ").size(), c.endValue ? 1 : 0);
    EXPECT_EQ(linesOf(lines, "Endwert AN").size(), c.analogEnds ? 2 : 0);
    EXPECT_EQ(linesOf(lines, "LED ").size(), c.ledLines ? 4 : 0);
    /* The checksum page shows the whole payload's check, which a fitting checksum brings to 0. */
    EXPECT_EQ(LogForm->Memo_CRC_Debug->lines().constLast(), "CRC: 0000");

    auto corrupt = payload;
    // Byte 3 lies inside the checksummed part, so one flipped bit makes the checksum fail.
    corrupt[3] ^= 0x01;
    waitForReply();
    before = LogForm->MemoLog->lineCount();
    deliverPayload(c.code, corrupt, 'R');
    lines = LogForm->MemoLog->lines().mid(before);
    const qsizetype error = lines.indexOf("CRC Fehler");
    ASSERT_GE(error, 0);
    ASSERT_LT(error + 1, lines.size());
    // The line after "CRC Fehler" ends in four hex digits. Cutting them off leaves the label under
    // test.
    const QString label = lines[error + 1].left(lines[error + 1].size() - 4);
    EXPECT_EQ(label, QString::fromUtf8(c.crcLabel));
    /* The page then shows the checksum the bytes should have carried. */
    const std::uint16_t expected =
        protocol::crc16Modbus(std::span<const std::uint8_t>(corrupt).subspan(1, corrupt.size() - 3));
    EXPECT_EQ(LogForm->Memo_CRC_Debug->lines().constLast(),
              "CRC: " + QStringLiteral("%1").arg(expected, 4, 16, QChar('0')).toUpper());
}

INSTANTIATE_TEST_SUITE_P(
    Types, ReceivedLog,
    ::testing::Values(ReceivedLogCase{"KrtLed", 1, true, false, true, "CRC Soll: "},
                      ReceivedLogCase{"Analog", 8, false, false, true, "CRC Soll: "},
                      ReceivedLogCase{"Optorelais", 3, true, false, false, "CRC Empf. Soll: "},
                      ReceivedLogCase{"Analog1000mS", 7, true, false, true, "CRC Empf. Soll: "},
                      ReceivedLogCase{"KrtLed1000mS", 11, true, false, true, "CRC Soll: "},
                      ReceivedLogCase{"Tq47", 9, false, false, false, "CRC Empf. Soll: "},
                      ReceivedLogCase{"Tq47_1000mS", 10, true, true, false, "CRC Empf. Soll: "}),
    [](const auto& p) { return std::string(p.param.name); });

// second picks which value the reply carries: 'z' holds it in bytes 2 and 3 for FSE_ZK, 'g' in
// bytes 6 and 7 for FSE_TKOMP. Low and high bytes form a signed value in tenths; for example 0x38,
// 0xFF is -200, shown as -20.0.
struct CalibrationCase {
    const char* name;
    int code;
    char second;
    std::uint8_t low, high;
    double value;
};

class Calibration : public ConfigReply, public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(Calibration, ValuesReachTheirWindows)
{
    const auto& c = GetParam();
    start(c.code);
    waitForReply();
    // Eight zero bytes are used, of which deliverPayload sets byte 0 to 'T'.
    std::vector<std::uint8_t> p(8, 0);
    p[1] = static_cast<std::uint8_t>(c.second);
    const std::size_t at = c.second == 'z' ? 2 : 6;
    p[at] = c.low;
    p[at + 1] = c.high;
    deliverPayload(c.code, p, 'T');
    const double shown = c.second == 'z' ? AbgleichZKForm->FSE_ZK->value() : AbgleichTempForm->FSE_TKOMP->value();
    EXPECT_DOUBLE_EQ(shown, c.value);
    EXPECT_FALSE(KommunikationForm->isVisible());
    EXPECT_TRUE(LogForm->MemoLog->lines().last().endsWith("Kompwert empfangen"));
}

INSTANTIATE_TEST_SUITE_P(
    Values, Calibration,
    ::testing::Values(CalibrationCase{"Z156", 1, 'z', 0x9C, 0x00, 15.6}, CalibrationCase{"ZMinus20", 3, 'z', 0x38, 0xFF, -20.0},
                      CalibrationCase{"Z20", 9, 'z', 0xC8, 0x00, 20.0},
                      CalibrationCase{"G100", 9, 'g', 0xE8, 0x03, 100.0},
                      CalibrationCase{"G20_1", 10, 'g', 0xC9, 0x00, 20.1},
                      CalibrationCase{"GMinus100", 9, 'g', 0x18, 0xFC, -100.0},
                      CalibrationCase{"GMinusTenth", 10, 'g', 0xFF, 0xFF, -0.1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigReply, CableCompensationIsIgnoredByTypesWithoutIt)
{
    start(1);
    // For code 1 a 'g' value is dropped: FSE_TKOMP keeps 1.5, and the communication timer keeps
    // running because the reply did not end the wait.
    AbgleichTempForm->FSE_TKOMP->setValue(1.5);
    waitForReply();
    std::vector<std::uint8_t> p(8, 0);
    p[1] = 'g';
    p[6] = 0x10;
    deliverPayload(1, p, 'T');
    EXPECT_EQ(AbgleichTempForm->FSE_TKOMP->value(), 1.5);
    EXPECT_TRUE(KommunikationForm->Timer1->isActive());
}

TEST_F(ConfigReply, OptoHeaderSelectsTheReceivedCellConstant)
{
    start(3);
    auto p = testitems::Items{*config::deviceByCode(3)}.encode();
    p[1] = 0x09; // cell constant 0.1, bit 3 always set
    // The checksum is computed anew after the header byte is patched, so the test checks the
    // header's meaning and not a checksum error.
    const auto crc = protocol::crc16Modbus(std::span<const std::uint8_t>(p).subspan(1, p.size() - 3));
    p[p.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    p[p.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    LogForm->Button1Click();
    deliverPayload(3, p, 'R');
    EXPECT_TRUE(MainForm->RB_ZK_01->isChecked());
    EXPECT_EQ(MainForm->Memo1->lines().mid(0, 2), QStringList({"Konfig empfangen", "Endwert: 1000"}));
    EXPECT_EQ(LogForm->MemoCRC_Konfig_Empf->lines(),
              QStringList{QStringLiteral("CRC Empf.: %1").arg(crc, 4, 16, QChar('0')).toUpper().replace("EMPF", "Empf")});
}

TEST_F(ConfigReply, OneSHeaderLeavesTheStandardControlsAlone)
{
    start(11);
    MainForm->RB_TK_LIN->setChecked(true);
    MainForm->CB_Messbereich->setCurrentIndex(3);
    auto p = testitems::Items{*config::deviceByCode(11)}.encode();
    // For code 11 this header selects RB_TK_LIN_1S, while the standard temperature control and the
    // range box keep what the test set before.
    p[1] = 0x03;
    const auto crc = protocol::crc16Modbus(std::span<const std::uint8_t>(p).subspan(1, p.size() - 3));
    p[p.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    p[p.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    deliverPayload(11, p, 'R');
    EXPECT_TRUE(MainForm->RB_TK_LIN_1S->isChecked());
    EXPECT_TRUE(MainForm->RB_TK_LIN->isChecked());
    EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 3);
}

TEST_F(ConfigReply, OptoThresholdsFitTheReceivedSourcesLimits)
{
    start(3);
    MainForm->CB_Messbereich->setCurrentIndex(4); // "10mS"
    MainForm->ApplyMeasuringRange();
    testitems::Items values{*config::deviceByCode(3)};
    values.range(4);
    // Source 1 puts opto 1 on temperature, shown in °C, so its thresholds 42 and 80 are kept as
    // sent and not limited by the 10 mS range.
    values[config::ids::kOpto1.source] = 1;
    values[config::ids::kOpto1.from] = 42;
    values[config::ids::kOpto1.to] = 80;
    values[config::ids::kOpto2.from] = 3;
    values[config::ids::kOpto2.to] = 9;
    deliverPayload(3, values.encode(), 'R');
    EXPECT_EQ(MainForm->FloatSpinEdit_opto_min_1->value(), 42.0) << "not cut down to the 10 mS of the range";
    EXPECT_EQ(MainForm->FloatSpinEdit_opto_max_1->value(), 80.0);
    EXPECT_EQ(MainForm->eLabel9->text(), QString::fromUtf8("°C"));
    EXPECT_EQ(MainForm->FloatSpinEdit_opto_max_2->value(), 9.0);
}

TEST_F(ConfigReply, RelayTemperatureIsShownInDegrees)
{
    start(1);
    MainForm->RB_ZK_01->setChecked(true);
    testitems::Items values{*config::deviceByCode(1)};
    values[config::ids::kRelaySource] = 1;
    values[config::ids::kRelayFrom] = 37.5;
    values.range(12);
    values.cell(config::CellConstant::K001);
    const auto p = values.encode();
    // The test confirms that the encoder wrote the byte this test expects at offset 36 before
    // delivering.
    ASSERT_EQ(p[36], 0x77);
    deliverPayload(1, p, 'R');
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_min->value(), 37.5);
    EXPECT_EQ(MainForm->eLabel7->text(), QString::fromUtf8("°C"));
}

TEST_F(ConfigReply, ACellConstantTheRangeForbidsIsReplacedBeforeThresholdsConvert)
{
    start(1);
    auto p = kKrtLedExample;
    p[1] = 0x09; // cell constant 0.1
    // The existing comments name the values. After the forbidden cell constant is replaced by 1,
    // the threshold is converted with constant 1.
    p[3] = 0;    // "200mS", which allows only cell constant 1
    p[8] = 0x10; // red "von": 10000 device units
    p[9] = 0x27;
    const auto crc = protocol::crc16Modbus(std::span<const std::uint8_t>(p).subspan(1, 50));
    p[51] = static_cast<std::uint8_t>(crc & 0xFF);
    p[52] = static_cast<std::uint8_t>(crc >> 8);
    deliverPayload(1, p, 'R');
    EXPECT_TRUE(MainForm->RB_ZK_1->isChecked());
    EXPECT_DOUBLE_EQ(MainForm->FloatSpinEdit_r_min->value(), 1.0) << "10000 x 0.1 uS = 1 mS with cell constant 1";
}

TEST_F(ConfigReply, UnknownIndexesAndBitsLeaveSelectionsButApplyTheRest)
{
    start(9);
    MainForm->CB_Analog2Out->setCurrentIndex(1);
    auto p = testitems::Items{*config::deviceByCode(9)}.encode();
    // A range index with no entry and analog 2 bits with no entry leave those two boxes as they
    // were. Analog 1's known bits are still applied to its output and its source.
    p[3] = 25;   // no such range
    p[13] = 0x06; // analog 2: current-range bits 11
    p[8] = 0x03;  // analog 1: temperature, 4..20mA
    const auto crc = protocol::crc16Modbus(std::span<const std::uint8_t>(p).subspan(1, p.size() - 3));
    p[p.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    p[p.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    deliverPayload(9, p, 'R');
    EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 10);
    EXPECT_EQ(MainForm->CB_Analog2Out->currentIndex(), 1);
    EXPECT_EQ(MainForm->CB_Analog1Out->currentIndex(), 1);
    EXPECT_EQ(MainForm->CB_analog1_quelle->currentIndex(), 1);
}

// ---------------------------------------------------------------------------------------------
// Round trip: set, write to the simulated transmitter, reset, read back.

namespace {

struct RoundTripCase {
    const char* name;
    int code;
};

class RoundTrip : public ConfigReply, public ::testing::WithParamInterface<RoundTripCase> {};

} // namespace

TEST_P(RoundTrip, ValuesWrittenComeBackIdentical)
{
    const int code = GetParam().code;
    simulator().withDevice([&](sim::SimTransmitter& t) { t.setDeviceCode(static_cast<std::uint8_t>(code)); });
    simulator().setPlugged(true);
    ASSERT_TRUE(waitConnected());
    start(code);
    // The seed is derived from the type code, so each type replays the same random sequence on
    // every run.
    Random r{QRandomGenerator(static_cast<quint32>(code) * 7919U)};
    for (int round = 0; round < 4; ++round) {
        randomConfiguration(r, code);
        const QByteArray written = windowPayload(code);
        MainForm->BtnSchreibenClick();
        ASSERT_TRUE(QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000)) << "write " << round;

        // A second random configuration overwrites the window before the read. The ASSERT_NE makes
        // sure the read has something to restore.
        randomConfiguration(r, code); // the window now holds something else
        ASSERT_NE(windowPayload(code), written);
        MainForm->BtnLesenClick();
        ASSERT_TRUE(QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000)) << "read " << round;
        // Hex dumps are compared, so a failure shows which byte differs.
        EXPECT_EQ(windowPayload(code).toHex(' '), written.toHex(' ')) << "round " << round;
    }
    // The fixture's message list must stay empty across all four rounds.
    EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, RoundTrip,
                         ::testing::Values(RoundTripCase{"KrtLed", 1}, RoundTripCase{"Analog", 8},
                                           RoundTripCase{"Optorelais", 3}, RoundTripCase{"Analog1000mS", 7},
                                           RoundTripCase{"KrtLed1000mS", 11}, RoundTripCase{"Tq47", 9},
                                           RoundTripCase{"Tq47_1000mS", 10}),
                         [](const auto& p) { return std::string(p.param.name); });
