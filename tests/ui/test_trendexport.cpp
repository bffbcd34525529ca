// The start window's live trend: time stamps kept with each point, the CSV export and the chart image.
#include "AppFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <qcustomplot.h>

namespace {
using TrendExport = AppFixture;

// Reads a whole file as bytes. A file that cannot be opened gives an empty array, so the
// comparisons and startsWith checks that follow fail instead of reading anything.
QByteArray contents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/* Three replies (conductivity in nS/cm, as the chart keeps it) a second apart, stamped 2026-01-02T03:04:05Z on. */
constexpr std::int64_t kT0 = 1767323045000;
// Conductivity is passed in nS/cm, so 1234500 becomes 1234.5 µS/cm and 125 becomes 0.125 µS/cm in
// the export. The third stamp is 2250 ms after the first, so the milliseconds must survive and
// appear as .250 in the CSV. Callers run create() first, since IntroForm must exist.
void addThreeReplies()
{
    IntroForm->AddLivePoints(21.5, 1234500, kT0);
    IntroForm->AddLivePoints(21.75, 1300000, kT0 + 1000);
    IntroForm->AddLivePoints(22, 125, kT0 + 2250);
}
} // namespace

TEST_F(TrendExport, EveryLivePointKeepsItsTimeStampAndValues)
{
    create();
    addThreeReplies();
    const auto trend = IntroForm->LiveTrend();
    ASSERT_EQ(trend.size(), 3u);
    EXPECT_EQ(trend[0].msSinceEpoch, kT0);
    EXPECT_EQ(trend[2].msSinceEpoch, kT0 + 2250);
    EXPECT_EQ(trend[1].conductivity, 1300) << "the chart's nS/cm in µS/cm";
    EXPECT_EQ(trend[2].temperature, 22);

    /* A point without a given time is stamped now. */
    const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
    // This overload takes no stamp. The clock is read before and after, and those two readings
    // bound the stamp it was given.
    IntroForm->AddLivePoints(20, 1);
    const std::int64_t stamped = IntroForm->LiveTrend().back().msSinceEpoch;
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentMSecsSinceEpoch());
}

TEST_F(TrendExport, BothStylesAreWrittenAsTheSpreadsheetExpects)
{
    create();
    addThreeReplies();
    QTemporaryDir dir;
    struct Case {
        report::CsvStyle style;
        const char* expected;
    };
    // German separates fields with ';' and uses ',' as the decimal mark; International uses ','
    // and '.'. Both styles write three decimals, CRLF line ends and UTC times with milliseconds
    // and a trailing Z.
    const Case cases[] = {
        {report::CsvStyle::German, "Zeit;Leitfähigkeit [µS/cm];Temperatur [°C]\r\n"
                                   "2026-01-02T03:04:05.000Z;1234,500;21,500\r\n"
                                   "2026-01-02T03:04:06.000Z;1300,000;21,750\r\n"
                                   "2026-01-02T03:04:07.250Z;0,125;22,000\r\n"},
        {report::CsvStyle::International, "Zeit,Leitfähigkeit [µS/cm],Temperatur [°C]\r\n"
                                          "2026-01-02T03:04:05.000Z,1234.500,21.500\r\n"
                                          "2026-01-02T03:04:06.000Z,1300.000,21.750\r\n"
                                          "2026-01-02T03:04:07.250Z,0.125,22.000\r\n"},
    };
    for (const Case& c : cases) {
        // Both styles write to the same file name, so the second save must replace the first
        // file's contents completely; appended or leftover bytes would fail the comparison.
        const QString name = dir.filePath(QStringLiteral("trend.csv"));
        QString error;
        // ASSERT ends the test on a failed save and prints the reason that SaveTrendCsv put into
        // error.
        ASSERT_TRUE(SaveTrendCsv(name, IntroForm->LiveTrend(), c.style, error)) << error.toStdString();
        EXPECT_EQ(contents(name).toStdString(), std::string(c.expected));
    }
}

TEST_F(TrendExport, AFileThatCannotBeWrittenGivesTheReasonAndLeavesNothingBehind)
{
    create();
    addThreeReplies();
    QTemporaryDir dir;
    // The subfolder does not exist inside the temporary directory, so the file cannot be created
    // there.
    const QString name = dir.filePath(QStringLiteral("fehlt/trend.csv"));
    QString error;
    EXPECT_FALSE(SaveTrendCsv(name, IntroForm->LiveTrend(), report::CsvStyle::German, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(name));
    // The top level of the temporary directory must hold no file at all, neither a partial
    // trend.csv nor any helper file from the attempt.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no temporary file left";
}

TEST_F(TrendExport, TheChartIsSavedAsPngOrPdfByTheSuffix)
{
    create();
    addThreeReplies();
    // Gives the start window a definite size before the chart is drawn, so the saved image has a
    // nonzero extent.
    IntroForm->resize(800, 450);
    QTemporaryDir dir;
    const struct {
        const char* file;
        QByteArray magic;
    } cases[] = {{"chart.png", "\x89PNG"}, {"chart.PDF", "%PDF"}, {"chart.pdf", "%PDF"}};
    for (const auto& c : cases) {
        const QString name = dir.filePath(QString::fromLatin1(c.file));
        QString error;
        // On failure the file name and the error text are printed, and the loop stops.
        ASSERT_TRUE(SaveChartImage(*IntroForm->Chart1, name, error)) << c.file << error.toStdString();
        EXPECT_TRUE(contents(name).startsWith(c.magic)) << c.file;
    }
}
