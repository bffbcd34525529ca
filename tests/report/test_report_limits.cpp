// Templates that people copy and edit must not freeze, end or exhaust the program: what a template's
// document may load from outside, and the limits of the work a template can ask for.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "ReportTestSupport.h"
#include "report/engine/PreparedReport.h"
#include "report/engine/ReportDesigner.h"
#include "report/engine/ReportTemplate.h"

using namespace report;

namespace {
// A fixed instant handed to PrepareOptions::now, so any date fields render the same on every run.
const QDateTime kNow(QDate(2024, 3, 7), QTime(14, 5));

// A whole template text with the given head and body.
QString page(const QString& head, const QString& body)
{
    return QStringLiteral("<html><head>%1</head><body>%2</body></html>").arg(head, body);
}

// piece joined times times, with the space reserved once.
QString repeated(const QString& piece, int times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// depth tables, each holding an x and the next table in its one cell; at depth 2 that is table, x,
// inner table, x, inner close, outer close.
QString nestedTables(int depth)
{
    return repeated(QStringLiteral("<table border=\"1\"><tr><td>x"), depth)
           + repeated(QStringLiteral("</td></tr></table>"), depth);
}

/* The memory the process holds now, in bytes (Linux). */
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

/* The raster bytes of every picture the prepared report holds. */
qint64 pictureBytes(const PreparedReport& r)
{
    // Each image fragment counts its resource's bytes once per character, since a fragment can
    // span several images of the same format in a row.
    qint64 bytes = 0;
    for (QTextBlock b = r.document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                bytes += r.document().resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().sizeInBytes()
                         * it.fragment().length();
            }
    return bytes;
}

/* Pictures as the program draws them: a filled image of the size the view asks for. */
ReportCallbacks drawingCallbacks()
{
    ReportCallbacks cb;
    // Every variable gets "Wert von " and its name, so a count of that text counts the resolved
    // fields.
    cb.value = [](const QString& name) { return QStringLiteral("Wert von %1").arg(name); };
    cb.enterView = [](const QStringList& memo, ReportView& view) {
        // Only picture views named Chart… are drawn; all else is left as prepared.
        if (!view.picture || memo.isEmpty() || !memo.first().startsWith(QLatin1String("Chart")))
            return;
        // The raster grows with view size times scale, so the memory a report needs follows the
        // scale the engine chooses.
        QImage image(qRound(view.size.width() * view.scale), qRound(view.size.height() * view.scale),
                     QImage::Format_RGB32);
        image.fill(QColor(200, 230, 255));
        view.image = image;
    };
    return cb;
}

struct HostileCase {
    // Used as the printed value and, through the name generator below, as the test name, so each
    // must be a unique identifier.
    const char* name;
    std::function<QString(const QString& folder)> html; ///< the template's text, given its folder
    const char* refusal;                                ///< part of the message; nullptr: prepared
    const char* logged;                                 ///< part of a log line; nullptr: none expected
    std::function<void(const PreparedReport&)> check;   ///< what the prepared report must show
};

// googletest prints the case by its name rather than the bytes of its std::function members.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileTemplates : public ::testing::TestWithParam<HostileCase> {};

/* Each file is prepared (or refused) within a generous bound of time and memory; the benchmark
   bench_report holds the exact figures. */
TEST_P(HostileTemplates, GetAMessageOrABoundedReport)
{
    const HostileCase& c = GetParam();
    QTemporaryDir dir;
    // A named pipe in the template's folder; opening it for reading waits until a writer appears,
    // so a template that reads it would hang, and the time bound below catches that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    const QString path = dir.filePath(QStringLiteral("feindlich.lrf"));
    QStringList log;
    PrepareOptions options;
    options.now = kNow;
    // Relative names in the template, such as "pipe", resolve against this folder.
    options.baseFolder = dir.path();
    options.templatePath = path;
    // Each line the engine logs is collected for the checks at the end.
    options.log = [&log](const QString& line) { log << line; };

    QElapsedTimer clock;
    clock.start();
    QString error;
    const auto r = PreparedReport::prepare(parseTemplate(c.html(dir.path())), drawingCallbacks(), options, &error);
    // pageCount forces the layout, so the time and memory measured include it.
    if (r)
        r->pageCount();
    const qint64 ms = clock.elapsed();
    EXPECT_LT(ms, 10000) << "generous bound; the benchmark holds the real figure";
    // Reading /dev/zero as a resource would grow without end; resident memory must stay below 1
    // GiB.
    EXPECT_LT(residentBytes(), 1024LL * 1024 * 1024);

    // A refused template gives no report and a message naming both the reason and the template
    // file.
    if (c.refusal) {
        EXPECT_EQ(r, nullptr);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << "the message names the template: " << error.toStdString();
        /* The designer is refused the same template before it lays anything out. */
        EXPECT_EQ(templateRefusal(parseTemplate(c.html(dir.path())), path), error);
    } else {
        ASSERT_NE(r, nullptr) << error.toStdString();
        EXPECT_FALSE(templateRefusal(parseTemplate(c.html(dir.path())), path).has_value());
        // Every prepared report keeps its pictures within the picture budget.
        EXPECT_LE(pictureBytes(*r), kPictureBudgetBytes);
        if (c.check)
            c.check(*r);
    }
    // A resource left out is logged as exactly one line naming the template and the resource.
    if (c.logged) {
        ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.first().contains(path)) << log.first().toStdString();
        EXPECT_TRUE(log.first().contains(QString::fromUtf8(c.logged))) << log.first().toStdString();
    } else {
        EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileTemplates,
    ::testing::Values(
        HostileCase{"StylesheetFromADevice",
                    [](const QString&) {
                        // Stylesheet, background and picture links to a device or the pipe are
                        // each left out with a log line, while the report is still prepared.
                        return page(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\">"), QStringLiteral("<p>x</p>"));
                    },
                    nullptr, "/dev/zero", {}},
        HostileCase{"StylesheetFromAPipe",
                    [](const QString&) {
                        return page(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"pipe\">"), QStringLiteral("<p>x</p>"));
                    },
                    nullptr, "pipe", {}},
        HostileCase{"StylesheetImported",
                    [](const QString&) {
                        return page(QStringLiteral("<style>@import url(/dev/zero);</style>"), QStringLiteral("<p>x</p>"));
                    },
                    nullptr, "/dev/zero", {}},
        HostileCase{"BackgroundOfTheBody",
                    [](const QString&) { return QStringLiteral("<html><body background=\"/dev/zero\"><p>x</p></body></html>"); },
                    nullptr, "/dev/zero", {}},
        HostileCase{"BackgroundOfACell",
                    [](const QString&) {
                        return page({}, QStringLiteral("<table><tr><td background=\"/dev/zero\">x</td></tr></table>"));
                    },
                    nullptr, "/dev/zero", {}},
        HostileCase{"BackgroundImageInAStyle",
                    [](const QString&) {
                        return page({}, QStringLiteral("<p style=\"background-image: url(/dev/zero)\">x</p>"));
                    },
                    nullptr, "/dev/zero", {}},
        HostileCase{"PictureFromADevice",
                    [](const QString&) { return page({}, QStringLiteral("<p><img src=\"/dev/zero\"></p>")); },
                    nullptr, "/dev/zero", {}},
        HostileCase{"PictureFromAPipeInTheFolder",
                    [](const QString&) { return page({}, QStringLiteral("<p><img src=\"pipe\"></p>")); },
                    nullptr, "pipe", {}},
        HostileCase{"TwentyLevelsOfTables",
                    [](const QString&) { return page({}, nestedTables(20)); }, "20 Ebenen", nullptr, {}},
        HostileCase{"ThirtyLevelsOfTables",
                    [](const QString&) { return page({}, nestedTables(30)); }, "30 Ebenen", nullptr, {}},
        HostileCase{"FourLevelsOfTablesArePrepared",
                    [](const QString&) { return page({}, nestedTables(kMaxTableDepth)); }, nullptr, nullptr, {}},
        HostileCase{"FourHundredPictureViews",
                    [](const QString&) {
                        // 400 full-page views are refused with the text "mehr als 16 Bilder".
                        return page({}, repeated(QStringLiteral("<img src=\"Chart1\" width=\"794\" height=\"1123\">"), 400));
                    },
                    "mehr als 16 Bilder", nullptr, {}},
        HostileCase{"SixteenFullPagePicturesStayInTheBudget",
                    [](const QString&) {
                        // kMaxPictureViews full-page pictures are prepared; each is drawn at a
                        // lower scale so all of them fit the budget.
                        return page({}, repeated(QStringLiteral("<p><img src=\"Chart1\" width=\"794\" height=\"1123\"></p>"),
                                                 kMaxPictureViews));
                    },
                    nullptr, nullptr,
                    [](const PreparedReport& r) {
                        /* drawn at a lower resolution than 300 dpi, but not lower than the budget needs */
                        EXPECT_GT(pictureBytes(r), kPictureBudgetBytes * 9 / 10);
                    }},
        HostileCase{"TenThousandFieldsInOneParagraph",
                    [](const QString&) {
                        // kMaxFields fields in one paragraph are all resolved once each; one more
                        // is refused with the text "mehr als 10000 Felder".
                        return page({}, QStringLiteral("<p>") + repeated(QStringLiteral("[A] "), kMaxFields) + QStringLiteral("</p>"));
                    },
                    nullptr, nullptr,
                    [](const PreparedReport& r) {
                        const QString text = r.document().toPlainText();
                        EXPECT_EQ(text.count(QStringLiteral("Wert von A")), kMaxFields);
                        EXPECT_FALSE(text.contains(QStringLiteral("[A]")));
                    }},
        HostileCase{"OneFieldTooMany",
                    [](const QString&) {
                        return page({}, QStringLiteral("<p>") + repeated(QStringLiteral("[A] "), kMaxFields + 1) + QStringLiteral("</p>"));
                    },
                    "mehr als 10000 Felder", nullptr, {}},
        HostileCase{"TenThousandPageFields",
                    [](const QString&) { return page({}, repeated(QStringLiteral("<p>[#PAGE]</p>"), kMaxFields)); },
                    nullptr, nullptr,
                    [](const PreparedReport& r) {
                        // One number per paragraph fills more than 50 pages.
                        ASSERT_GT(r.pageCount(), 50);
                        const QTextBlock last = r.document().lastBlock();
                        EXPECT_EQ(last.text(), QString::number(r.pageCount()));
                        EXPECT_EQ(r.document().firstBlock().text(), QStringLiteral("1"));
                        EXPECT_FALSE(r.document().toPlainText().contains(QStringLiteral("[#PAGE]")));
                        /* every number is the page its paragraph lies on */
                        for (QTextBlock b = r.document().begin(); b.isValid(); b = b.next())
                            ASSERT_EQ(b.text(), QString::number(r.pageOfPosition(b.position()) + 1));
                    }}),
    [](const ::testing::TestParamInfo<HostileCase>& c) { return std::string(c.param.name); });

/* A folder with a picture, one beside the folder, a link out of the folder and /dev/zero. */
struct PictureFolder {
    QTemporaryDir root;
    QString folder;
    QString templatePath;

    PictureFolder()
    {
        // The template's folder, one level below the temporary root.
        folder = root.filePath(QStringLiteral("reports"));
        QDir().mkpath(folder);
        templatePath = folder + QStringLiteral("/bilder.lrf");
        // A red picture inside the folder and a blue one beside it.
        picture(Qt::red).save(folder + QStringLiteral("/logo.png"));
        picture(Qt::blue).save(root.filePath(QStringLiteral("outside.png")));
        // A link inside the folder that points to the blue picture outside, so a name in the
        // folder can still lead out of it.
        QFile::link(root.filePath(QStringLiteral("outside.png")), folder + QStringLiteral("/link.png"));
    }
    static QImage picture(const QColor& colour)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    ReportTemplate templ() const
    {
        // Four views in this order: the picture in the folder, one reached through "..", the link
        // and the device.
        return parseTemplate(page({}, QStringLiteral("<p><img src=\"logo.png\" width=\"40\" height=\"20\"></p>"
                                                     "<p><img src=\"../outside.png\" width=\"40\" height=\"20\"></p>"
                                                     "<p><img src=\"link.png\" width=\"40\" height=\"20\"></p>"
                                                     "<p><img src=\"/dev/zero\" width=\"40\" height=\"20\"></p>")));
    }
};

TEST(TemplatePictures, OnlyThePictureInTheTemplatesFolderIsDrawn)
{
    const PictureFolder f;
    QStringList log;
    PrepareOptions options;
    options.baseFolder = f.folder;
    options.templatePath = f.templatePath;
    options.log = [&log](const QString& line) { log << line; };
    // No callbacks: only files from the folder can fill the views.
    const auto r = PreparedReport::prepare(f.templ(), {}, options);
    ASSERT_NE(r, nullptr);

    std::vector<QColor> colours;
    for (QTextBlock b = r->document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QImage image = r->document()
                                         .resource(QTextDocument::ImageResource,
                                                   QUrl(it.fragment().charFormat().toImageFormat().name()))
                                         .value<QImage>();
                // The colour at the centre of each image tells which file was drawn.
                colours.push_back(image.pixelColor(image.width() / 2, image.height() / 2));
            }
    ASSERT_EQ(colours.size(), 4u);
    // Only the first view shows its red picture; the other three stay white.
    EXPECT_EQ(colours[0], QColor(Qt::red));
    for (std::size_t i = 1; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], QColor(Qt::white)) << "view " << i << " is left empty";

    // One log line per refused picture, in document order, with the name in „“ quotes.
    ASSERT_EQ(log.size(), 3) << log.join(QLatin1Char('\n')).toStdString();
    const QStringList resources{QStringLiteral("../outside.png"), QStringLiteral("link.png"), QStringLiteral("/dev/zero")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(log[i].contains(f.templatePath)) << log[i].toStdString();
        EXPECT_TRUE(log[i].contains(QStringLiteral("„") + resources[i] + QStringLiteral("“"))) << log[i].toStdString();
    }
}

TEST(TemplatePictures, TheDesignerShowsOnlyThePictureInTheFolder)
{
    const PictureFolder f;
    QStringList log;
    DesignerContext context;
    context.options.log = [&log](const QString& line) { log << line; };
    // Message boxes are silenced so the test needs no person.
    context.ui.message = [](QWidget*, const QString&) {};
    ReportDesigner designer(f.templatePath, f.templ(), context);
    designer.resize(800, 600);
    designer.show();
    designer.grab(); // lays out and paints every picture
    const QTextDocument* doc = designer.Editor->document();
    // The trailing slash makes relative names resolve inside the folder; without it the last
    // segment would be replaced.
    const QUrl base = QUrl::fromLocalFile(f.folder + QLatin1Char('/'));
    const auto loaded = [&](const QString& name) {
        return doc->resource(QTextDocument::ImageResource, base.resolved(QUrl(name))).value<QImage>();
    };
    EXPECT_EQ(loaded(QStringLiteral("logo.png")).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(loaded(QStringLiteral("../outside.png")).isNull());
    EXPECT_TRUE(loaded(QStringLiteral("link.png")).isNull());
    EXPECT_TRUE(loaded(QStringLiteral("/dev/zero")).isNull());
    // The designer logs the same three refusals.
    EXPECT_EQ(log.size(), 3) << log.join(QLatin1Char('\n')).toStdString();
}

TEST(TemplatePictures, APictureFileAboveTheSizeLimitIsLeftOut)
{
    const PictureFolder f;
    QFile big(f.folder + QStringLiteral("/gross.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over kMaxPictureFileBytes; the file's size alone is enough to refuse it.
    ASSERT_TRUE(big.resize(kMaxPictureFileBytes + 1));
    big.close();
    QStringList log;
    TemplateResources resources(f.templatePath, f.folder, [&log](const QString& line) { log << line; });
    // Asking twice for the same file logs once.
    EXPECT_FALSE(resources.picture(QStringLiteral("gross.png")).has_value());
    EXPECT_FALSE(resources.picture(QStringLiteral("gross.png")).has_value());
    ASSERT_EQ(log.size(), 1) << "one line per refused resource";
    // The log line names the limit as 4 MiB.
    EXPECT_TRUE(log.first().contains(QStringLiteral("4 MiB"))) << log.first().toStdString();
    /* A picture that is smaller than its view needs keeps its size; a larger one is scaled down. */
    EXPECT_EQ(resources.picture(QStringLiteral("logo.png"), QSize(400, 400))->size(), QSize(40, 20));
    EXPECT_EQ(resources.picture(QStringLiteral("logo.png"), QSize(20, 20))->size(), QSize(20, 10));
}

TEST(TemplateFiles, ADeviceAPipeOrALinkToOneIsNotReadAsATemplate)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.lrf"));
    // A named pipe would block a plain open for reading until a writer comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.lrf"));
    // A link to a device, which a plain open would follow.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    for (const QString& path : {QStringLiteral("/dev/zero"), pipe, link}) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        // Each is refused as not a regular file within a second, so it is never opened for
        // reading.
        EXPECT_FALSE(loadTemplate(path, &error).has_value()) << path.toStdString();
        EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("keine gewöhnliche Datei"))) << error.toStdString();
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

} // namespace
