// The log memo: lines in, lines out, line breaks, selection and copy; what the traffic leaves in the memos.
#include "support/TestItems.h"
#include "AppFixture.h"

#include <QClipboard>
#include <array>
#include <random>
#include <QDir>
#include <QScrollBar>
#include <QGuiApplication>

#include "config/DeviceTypes.h"
#include "config/Payload.h"
#include "ui/TLogForm.h"
#include "protocol/Frame.h"
#include "ui/TKommunikationForm.h"
#include "base/Controls.h"
#include "ui/TMainForm.h"

// Constructing with a string gives exactly one initial line holding that string, while clear
// leaves zero lines and empty text, just as a default-constructed memo starts with zero lines.
TEST(Memo, StartsWithItsDesignTextAndClearsToNothing)
{
    TMemo memo("MemoLog");
    EXPECT_EQ(memo.lines(), QStringList{"MemoLog"});
    memo.clear();
    EXPECT_EQ(memo.lineCount(), 0);
    EXPECT_EQ(memo.text(), "");
    TMemo empty;
    EXPECT_EQ(empty.lineCount(), 0);
}

// One row of the line-break table: a name that becomes the test's suffix, the raw UTF-8 input
// passed to addLine, and the lines the memo must hold afterwards.
struct BreakCase {
    const char* name;
    const char* input;
    QStringList lines;
};

class MemoBreaks : public ::testing::TestWithParam<BreakCase> {};

// A single addLine call must split its input into the expected lines, e.g. "a\r\nb" counts CR LF
// as one break and gives two lines, not three.
TEST_P(MemoBreaks, StartNewLines)
{
    TMemo memo;
    memo.addLine(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(memo.lines(), GetParam().lines);
}

// An empty input still gives one empty line and a trailing break gives a final empty line; the
// lambda turns each row's name into the generated test name, so names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Table, MemoBreaks,
                         ::testing::Values(BreakCase{"Plain", "Recv.: ", {"Recv.: "}},
                                           BreakCase{"Empty", "", {""}},
                                           BreakCase{"CarriageReturns", "a\rb\rc", {"a", "b", "c"}},
                                           BreakCase{"CrLf", "a\r\nb", {"a", "b"}},
                                           BreakCase{"TrailingBreak", "a\n", {"a", ""}},
                                           BreakCase{"Umlauts", "Die empfangene länge, 25 °C, 1 µS",
                                                     {QString::fromUtf8("Die empfangene länge, 25 °C, 1 µS")}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Memo, KeepsEveryLineAcrossChunks)
{
    TMemo memo;
    const std::string longLine(3000, 'x');
    for (int i = 0; i < 2000; ++i)
        memo.addLine(i % 2 ? std::string_view(longLine) : std::string_view("kurz"));
    ASSERT_EQ(memo.lineCount(), 2000);
    EXPECT_EQ(memo.line(0), "kurz");
    EXPECT_EQ(memo.line(1999).size(), 3000);
    EXPECT_EQ(memo.line(2000), "");
    EXPECT_EQ(memo.line(-1), "");
}

// With nothing selected, copySelection puts every line on the clipboard joined by single "\n" with
// no trailing break; selectAll then reports indices 0 and 2 for three lines.
TEST(Memo, CopiesTheSelectedLinesOrAll)
{
    TMemo memo;
    for (const char* l : {"eins", "zwei", "drei"})
        memo.addLine(QString::fromLatin1(l));
    memo.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "eins\nzwei\ndrei");
    memo.selectAll();
    EXPECT_EQ(memo.selectionFirst(), 0);
    EXPECT_EQ(memo.selectionLast(), 2);
}

// The memo is sized and shown so its scroll bar gets a range, and processEvents lets layout and
// scrolling happen before the bar is read.
TEST(Memo, FollowsNewLinesOnlyWhileScrolledToTheEnd)
{
    TMemo memo;
    memo.resize(300, 100);
    memo.show();
    for (int i = 0; i < 200; ++i)
        memo.addLine(QStringLiteral("Zeile %1").arg(i));
    QCoreApplication::processEvents();
    QScrollBar* bar = memo.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Once the bar is moved off its maximum, an added line must leave the position untouched.
    bar->setValue(10);
    memo.addLine("neu");
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 10) << "a memo the user scrolled up stays where it is";

    // Back at the maximum, the next added line moves the bar to the new maximum again.
    bar->setValue(bar->maximum());
    memo.addLine("noch neuer");
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

/* ---- The store behind the memo ---- */

namespace {

/// Records of this format show as many lines as their first byte says (0 included), each line
/// naming the record (its next two bytes), the line and the record's other bytes.
class CountedLines : public MemoFormat {
public:
    // The record's first byte is its line count, so an empty span or a record starting with 0
    // shows no lines.
    std::size_t lineCount(std::span<const std::uint8_t> r) const override { return r.empty() ? 0 : r[0]; }
    std::string line(std::span<const std::uint8_t> r, std::size_t i) const override
    {
        std::string out = "record " + std::to_string(r.size() > 2 ? r[1] | r[2] << 8 : 0) + " line " + std::to_string(i);
        for (std::size_t b = 3; b < r.size(); ++b)
            out += " " + std::to_string(r[b]);
        return out;
    }
    // The same width is reported for any record, so the store's widest line is this value or the
    // longest text added.
    std::size_t widestLine() const override { return 24; }
};

} // namespace

TEST(MemoStore, RecordsAndTextReadBackInOrderAndAtRandom)
{
    const CountedLines counted;
    MemoStore store;
    std::vector<std::string> expected;
    // widest starts at the format's width and grows with each longer text, mirroring what the
    // store must report.
    std::size_t widest = counted.widestLine();
    std::array<std::uint8_t, 40> record{};
    // A fixed seed keeps the entry sequence the same on every run, so a failing index reproduces.
    std::mt19937 gen(7);
    /* Enough entries for many index points and several chunks, with long texts and empty records. */
    for (int i = 0; i < 20000; ++i) {
        if (gen() % 3 == 0) {
            // When gen() % 7 is 0 the text is 5000 to 7999 characters long, otherwise 0 to 39,
            // each filled with one letter cycling a to z by i.
            const std::string text(gen() % 7 == 0 ? 5000 + gen() % 3000 : gen() % 40, static_cast<char>('a' + i % 26));
            store.addText(text);
            expected.push_back(text);
            widest = std::max(widest, text.size());
        } else {
            /* Records like the one before differ in a few bytes, as live-value replies do. */
            const std::uint8_t lines = static_cast<std::uint8_t>(gen() % 20);
            // Line counts run from 0 to 19, so some records are stored yet add no lines.
            record[0] = lines;
            // Bytes 1 and 2 carry i's low 16 bits, enough for all 20000 indices, so every record's
            // lines name it uniquely.
            record[1] = static_cast<std::uint8_t>(i);
            record[2] = static_cast<std::uint8_t>(i >> 8);
            // Zero to three random bytes from index 3 on change, and the rest keep the previous
            // record's values.
            for (int changes = static_cast<int>(gen() % 4); changes > 0; --changes)
                record[3 + gen() % (record.size() - 3)] = static_cast<std::uint8_t>(gen());
            // About one record in 50 is cut to 3 to 39 bytes, so the store also meets records
            // shorter than the one before.
            const std::size_t size = gen() % 50 == 0 ? 3 + gen() % (record.size() - 3) : record.size();
            const std::span<const std::uint8_t> bytes(record.data(), size);
            store.addRecord(counted, bytes);
            for (std::size_t l = 0; l < lines; ++l)
                expected.push_back(counted.line(bytes, l));
        }
    }
    ASSERT_EQ(store.lineCount(), expected.size());
    std::size_t next = 0;
    // forEachLine over the inclusive range 0 to last must call back once per line in ascending
    // order; next counts the calls and checks that order.
    store.forEachLine(0, expected.size() - 1, [&](std::size_t index, const std::string& line) {
        ASSERT_EQ(index, next++);
        ASSERT_EQ(line, expected[index]);
    });
    EXPECT_EQ(next, expected.size());
    for (int probe = 0; probe < 5000; ++probe) {
        const std::size_t index = gen() % expected.size();
        ASSERT_EQ(store.line(index), expected[index]) << index;
    }
    // index-- in the condition makes the loop read from the last line down to the 300th from the
    // end, 300 lines in reverse order.
    for (std::size_t index = expected.size(); index-- > expected.size() - 300;)
        ASSERT_EQ(store.line(index), expected[index]) << "backwards " << index;
    // One past the last line reads as empty.
    EXPECT_EQ(store.line(expected.size()), "");
    EXPECT_EQ(store.widestLine(), widest);

    // clear must release all held bytes, and the store must still accept and read new entries
    // afterwards.
    store.clear();
    EXPECT_EQ(store.lineCount(), 0u);
    EXPECT_EQ(store.heldBytes(), 0u);
    store.addText("neu");
    EXPECT_EQ(store.line(0), "neu");
}

TEST(MemoStore, KeepsARecordLikeTheOneBeforeAsItsChangedBytes)
{
    const CountedLines counted;
    MemoStore store;
    // Byte 0 is 1, so every record shows one line and line index equals record index.
    std::array<std::uint8_t, 40> record{1};
    constexpr std::size_t kRecords = 10000;
    for (std::size_t i = 0; i < kRecords; ++i) {
        record[1] = static_cast<std::uint8_t>(i);
        record[2] = static_cast<std::uint8_t>(i >> 8);
        // Per record only bytes 1, 2 and 20 change; the other 37 stay as in the record before.
        record[20] = static_cast<std::uint8_t>(i * 7);
        store.addRecord(counted, record);
    }
    /* 400 kB as they were; as changes about 10 bytes each (a 5-byte bitmap and the 3 bytes that changed). */
    EXPECT_LT(store.heldBytes(), kRecords * 16);
    // Rebuilding the first record's bytes, i = 0 zeroes bytes 1, 2 and 20, so its expected line
    // comes from the same format call.
    record[1] = record[2] = 0;
    record[20] = 0;
    EXPECT_EQ(store.line(0), counted.line(record, 0));
    record[1] = static_cast<std::uint8_t>(kRecords - 1);
    record[2] = static_cast<std::uint8_t>((kRecords - 1) >> 8);
    record[20] = static_cast<std::uint8_t>((kRecords - 1) * 7);
    // The last record is read back from its changes alone and must match the bytes it was added
    // with.
    EXPECT_EQ(store.line(kRecords - 1), counted.line(record, 0));
}

TEST(Memo, ShowsAndCopiesTheLinesOfRecords)
{
    const CountedLines counted;
    TMemo memo;
    memo.addLine("vorher");
    // Record {3, 9, 0} expands to three lines between the two text lines, in insertion order.
    const std::uint8_t record[] = {3, 9, 0};
    memo.addRecord(counted, record);
    memo.addLine("nachher");
    EXPECT_EQ(memo.lines(), (QStringList{"vorher", "record 9 line 0", "record 9 line 1", "record 9 line 2", "nachher"}));
    EXPECT_EQ(memo.line(2), "record 9 line 1");
    memo.selectAll();
    memo.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "vorher\nrecord 9 line 0\nrecord 9 line 1\nrecord 9 line 2\nnachher");

    /* On screen the record's lines look exactly like the same lines added as text. */
    TMemo asText;
    // asText gets the same five lines as plain text and the same full selection, so any pixel
    // difference comes from how record lines are drawn.
    for (const QString& l : memo.lines())
        asText.addLine(l);
    asText.selectAll();
    for (TMemo* m : {&memo, &asText}) {
        m->resize(400, 200);
        m->show();
    }
    QCoreApplication::processEvents();
    // Both memos share size, selection and lines, so their grabbed images must be identical.
    EXPECT_EQ(memo.grab().toImage(), asText.grab().toImage());
}

/* ---- What the log memos show for the traffic of a session ----
   Every memo the traffic writes into, for a table of replies and requests, compared line by line with
   data/memo_lines.txt (the lines the memos showed when they still kept every line as text). Set
   KONFIG_UPDATE_GOLDEN=1 to write the file anew instead. */

namespace {

using Bytes = std::vector<std::uint8_t>;

// Field values for one live-value payload; each field's type sets how many bytes livePayload
// writes for it.
struct LiveFields {
    std::uint8_t range = 0, byte12 = 0, shunt = 0;
    std::uint32_t R = 0;
    std::uint16_t T = 0;
    std::uint32_t U = 0, K = 0, raw = 0;
    std::uint16_t recOk = 0;
};

// Writes v little-endian into p[at] to p[at + 3]; p must already be at least at + 4 long.
void put32(Bytes& p, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offsets in the 28-byte payload: 'M' at 0, range 4, byte12 5, R 6 to 9, T 10 to 11, U 12 to 15, K
// 16 to 19, shunt 21, raw 22 to 25, recOk 26 to 27, all little-endian; bytes 1 to 3 and 20 stay
// zero.
Bytes livePayload(const LiveFields& v)
{
    Bytes p(28, 0);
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
    return p;
}

protocol::HidReport frame(std::uint8_t code, const Bytes& payload) { return *protocol::buildReplyFrame(code, payload); }

protocol::HidReport live(std::uint8_t code, const LiveFields& v) { return frame(code, livePayload(v)); }

// Encodes the test items for the device type with this code, then overwrites the first byte with
// kind, such as 'R' or 'W'.
Bytes configPayload(int code, std::uint8_t kind)
{
    const auto& type = *config::deviceByCode(code);
    Bytes p = testitems::Items{type}.encode();
    p[0] = kind;
    return p;
}

// Every byte from index 40 to the report's end gets a non-zero-pattern value derived from its
// index, so the case carries bytes beyond the frame.
protocol::HidReport withTrailingBytes(protocol::HidReport r)
{
    for (std::size_t i = 40; i < r.size(); ++i)
        r[i] = static_cast<std::uint8_t>(i * 37);
    return r;
}

// Inverting all bits of one byte always changes it, whatever its value.
protocol::HidReport corrupted(protocol::HidReport r, std::size_t at)
{
    r[at] ^= 0xFF;
    return r;
}

struct TrafficCase {
    const char* name;
    int selected;                      ///< device code chosen in the start window
    std::vector<protocol::HidReport> replies;
    Bytes request;                     ///< sent first when not empty
};

std::vector<TrafficCase> trafficCases()
{
    // Values in declaration order: range 0, byte12 7, shunt 3, then R, T, U, K, raw and recOk.
    const LiveFields typical{0, 7, 3, 123456, 235, 1234567, 1234000, 0x00ABCDEF, 42};
    const LiveFields maximal{0, 255, 255, 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF};
    // ranged copies typical and changes only range, so the range cases differ in that field alone.
    const auto ranged = [&](std::uint8_t range) {
        LiveFields v = typical;
        v.range = range;
        return v;
    };
    // Byte 1 is incremented after the frame is built, so the report no longer matches what
    // buildReplyFrame produced.
    const protocol::HidReport lengthMismatch = [] {
        auto r = frame(9, {'R', 1, 2});
        r[1] = static_cast<std::uint8_t>(r[1] + 1);
        return r;
    }();
    const protocol::HidReport checksumStatus =
        frame(1, {'C', 0, 0, 0x34, 0x12, 0xCD, 0xAB, 0x01, 0x00, 0xFF, 0xEE, 0x10, 0x20, 0x30, 0x40});
    // Flipping bits of the last byte spoils an otherwise valid configuration payload.
    Bytes badConfig = configPayload(1, 'R');
    badConfig.back() ^= 0x55;
    // Each row gives the device chosen, the replies delivered in order and an optional request;
    // rows with no replies only exercise sending.
    return {
        {"LiveRange1", 1, {live(1, ranged(0))}, {}},
        {"LiveRange01", 1, {live(1, ranged(1))}, {}},
        {"LiveRange001", 1, {live(1, ranged(2))}, {}},
        {"LiveUnknownRange", 1, {live(1, ranged(3))}, {}},
        {"Live1000mSIgnoresRangeBits", 7, {live(7, ranged(2)), live(10, ranged(3)), live(11, ranged(1))}, {}},
        {"LiveLargestValues", 1, {live(1, maximal), live(8, maximal)}, {}},
        {"LiveZeroes", 1, {live(1, {}), live(9, {})}, {}},
        {"LiveFromAnotherType", 1, {live(9, typical)}, {}},
        {"LiveWithBytesAfterTheFrame", 1, {withTrailingBytes(live(3, typical))}, {}},
        {"LiveUnknownDeviceCode", 1, {live(42, typical)}, {}},
        {"ChecksumStatus", 1, {checksumStatus}, {}},
        {"LengthMismatch", 1, {lengthMismatch}, {}},
        {"FrameChecksumError", 1, {corrupted(live(1, typical), 35)}, {}},
        {"DeviceError", 1, {frame(1, {'E', 'R', 'R'})}, {}},
        {"ConfigurationRead", 1, {frame(1, configPayload(1, 'R'))}, {}},
        {"ConfigurationReadOpto", 3, {frame(3, configPayload(3, 'R'))}, {}},
        {"ConfigurationReadBadChecksum", 1, {frame(1, badConfig)}, {}},
        {"WriteAcknowledged", 8, {frame(8, configPayload(8, 'W'))}, {}},
        {"Ok", 1, {frame(1, {'O', 'K'})}, {}},
        {"WrongHardware", 1, {frame(9, {'O', 'K'})}, {}},
        {"CalibrationValues", 9, {frame(9, {'T', 'z', 0, 0, 0x2C, 0x01, 0, 0, 0, 0}),
                                  frame(9, {'T', 'g', 0, 0, 0, 0, 0, 0, 0x9C, 0xFF, 0, 0})}, {}},
        {"SentRequest", 1, {}, {'M'}},
        {"SentConfiguration", 3, {}, configPayload(3, 'W')},
    };
}

struct NamedMemo {
    const char* name;
    TMemo* memo;
};

// This order sets the order of the "[memo]" blocks in every case, so reordering it changes the
// output compared with the golden file.
std::vector<NamedMemo> trafficMemos()
{
    return {{"LogForm.MemoLog", LogForm->MemoLog},
            {"LogForm.MemoSend", LogForm->MemoSend},
            {"LogForm.MemoCRC_Last", LogForm->MemoCRC_Last},
            {"LogForm.MemoCRC_Konfig_Empf", LogForm->MemoCRC_Konfig_Empf},
            {"LogForm.MemoCRC_Konfig_send", LogForm->MemoCRC_Konfig_send},
            {"LogForm.Memo_CRC_Debug", LogForm->Memo_CRC_Debug},
            {"IntroForm.MemoLog", IntroForm->MemoLog},
            {"MainForm.Memo1", MainForm->Memo1}};
}

class MemoTraffic : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The simulated transmitter stays silent, so only the replies a case delivers reach the
        // memos; the connection must be up before any case runs.
        simulator().withDevice([](sim::SimTransmitter& t) { t.faults().silent = true; });
        create();
        ASSERT_TRUE(waitConnected());
    }

    /* The memos' lines after the case's traffic, as "[memo]" blocks of the golden file. */
    static QStringList linesOf(const TrafficCase& c)
    {
        // Each case starts with its device and then clears every memo, so its blocks hold only its
        // own traffic.
        start(c.selected);
        for (const NamedMemo& m : trafficMemos())
            m.memo->clear();
        if (!c.request.empty()) {
            // std::get throws unless the payload parses as a request, so every request in the
            // table must be a valid one.
            const auto request = std::get<protocol::ParsedRequest>(protocol::parseRequestPayload(c.request));
            IntroForm->SendFrame(request.kind, request.arguments);
        }
        for (const auto& r : c.replies)
            deliver(r);
        KommunikationForm->hide();
        // Output is a "== name" line, then for each memo a "[name]" line followed by its lines.
        QStringList out{QStringLiteral("== ") + c.name};
        for (const NamedMemo& m : trafficMemos()) {
            out << QStringLiteral("[%1]").arg(m.name);
            out << m.memo->lines();
        }
        return out;
    }
};

QString goldenPath() { return QStringLiteral(KONFIG_TEST_DATA "/data/memo_lines.txt"); }

} // namespace

TEST_F(MemoTraffic, ShowsTheSameLinesAsWhenEveryLineWasText)
{
    QStringList all;
    for (const TrafficCase& c : trafficCases())
        all << linesOf(c);

    // With the variable set to a nonzero integer the file is written and the comparison is
    // skipped.
    if (qEnvironmentVariableIntValue("KONFIG_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(goldenPath()).path());
        QFile f(goldenPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A trailing newline is written, so splitting on read gives a final empty element.
        f.write((all.join('\n') + '\n').toUtf8());
        GTEST_SKIP() << "wrote " << goldenPath().toStdString();
    }
    QFile f(goldenPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList golden = QString::fromUtf8(f.readAll()).split('\n');
    // The file must end with a newline; dropping that empty element leaves golden with one entry
    // per output line.
    ASSERT_EQ(golden.takeLast(), "");
    /* Compared block by block, so that a difference names its case and memo. */
    QString where;
    // The loop runs to the longer list, and value() gives "(missing)" past either end, so extra or
    // absent lines fail at the first such index.
    for (qsizetype i = 0; i < std::max(all.size(), golden.size()); ++i) {
        const QString got = all.value(i, QStringLiteral("(missing)"));
        // where keeps the last case or memo header seen, so a mismatch names where it occurred.
        if (got.startsWith("== ") || got.startsWith('['))
            where = got;
        ASSERT_EQ(got, golden.value(i, QStringLiteral("(missing)"))) << "line " << i << " in " << where.toStdString();
    }
}
