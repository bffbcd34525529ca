// The report engine on its own: template files, preparing, pages, text and PDF, preview and designer.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QTest>
#include <QTreeWidget>

#include "ReportTestSupport.h"
#include "report/engine/PreparedReport.h"
#include "report/engine/ReportDesigner.h"
#include "report/engine/ReportPreview.h"
#include "report/engine/ReportTemplate.h"

// Lets googletest print QString values in failure messages as quoted UTF-8 text instead of raw
// bytes, so a failing EXPECT_EQ on two QStrings shows readable text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace report;
using namespace reporttest;

namespace {
// A fixed instant handed to PrepareOptions::now, so the #DATE and #TIME fields render to the same
// text on every run and the expected strings below can spell them out.
const QDateTime kNow(QDate(2024, 3, 7), QTime(14, 5));

// Wraps a body fragment in html and body elements and pairs it with a page setup, the default one
// unless given.
ReportTemplate templateOf(const QString& body, PageSetup page = {})
{
    return {page, QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>")};
}

/* Variables as a tiny program would answer them: two known names, everything else unknown. */
QString answer(const QString& name)
{
    // Names match exactly and with case, so "[gereat]" falls through to the unknown answer; the
    // Funktion value carries CR LF breaks for the table cell test.
    if (name == QLatin1String("Gereat"))
        return QStringLiteral("KRT-LED");
    if (name == QLatin1String("Funktion"))
        return QStringLiteral("Schaltpunkt\r\nEinschaltpunkt: 40,0µS\r\nAusschaltpunkt: 50,0µS");
    return QStringLiteral("Var n/f:\"%1\"").arg(name);
}

// Options shared by most tests: picture views are drawn for dpi, 300 unless given, and the fixed
// clock drives the date fields.
PrepareOptions options(double dpi = 300)
{
    PrepareOptions o;
    o.dpi = dpi;
    o.now = kNow;
    o.title = QStringLiteral("Test");
    return o;
}

// A picture of the given size in the given colour, with a black diagonal from the top left to the
// bottom right corner.
QImage filled(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

/* Fills the picture views Chart1 and Chart2 with images of round(size x scale) pixels. */
ReportCallbacks chartCallbacks(std::vector<ReportView>* seen = nullptr)
{
    ReportCallbacks cb;
    cb.value = answer;
    // Every view is recorded before the filter below, so text views named like a chart show up in
    // seen as well.
    cb.enterView = [seen](const QStringList& memo, ReportView& view) {
        if (seen)
            seen->push_back(view);
        // Text views and views without a name get no image.
        if (memo.isEmpty() || !view.picture)
            return;
        // The image has view size times scale in pixels; at 300 dpi over a 96 dpi screen the scale
        // is 3.125, so a 640 x 250 view gets 2000 x 781 pixels (250 x 3.125 = 781.25 rounds down).
        const QSize pixels(qRound(view.size.width() * view.scale), qRound(view.size.height() * view.scale));
        if (memo.first() == QLatin1String("Chart1"))
            view.image = filled(pixels, QColor(200, 230, 255));
        if (memo.first() == QLatin1String("Chart2"))
            view.image = filled(pixels, QColor(255, 220, 200));
    };
    return cb;
}

/* ---- Template files ---- */

TEST(ReportTemplateFile, PageSetupSurvivesTheTextAndTheDocument)
{
    // Every field differs from the default, and the header holds <, " and &, so the round trip
    // also proves they are escaped inside the meta element.
    PageSetup page;
    page.paper = QPageSize::Letter;
    page.orientation = QPageLayout::Landscape;
    page.marginsMm = QMarginsF(12.5, 10, 11, 9);
    page.header = QStringLiteral("[Gereat] <\"Kopf\"> & mehr");
    page.footer = QStringLiteral("Seite [#PAGE] von [#PAGES]");
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p>Gerät: <b>[Gereat]</b></p>"));
    // The page setup is written into a meta element named lrf-page, with its fields separated by
    // "; " and the margins in millimetres as left, top, right, bottom.
    const QString text = templateText(templateOfDocument(doc, page));
    EXPECT_TRUE(text.contains(QLatin1String("<meta name=\"lrf-page\" content=\"paper=Letter; orientation=landscape; "
                                            "margins=12.5,10,11,9\" />")))
        << text.toStdString();
    // Parsing takes the page setup back out of the head, so the html given to an editor carries no
    // lrf- metadata.
    const ReportTemplate back = parseTemplate(text);
    EXPECT_EQ(back.page, page);
    EXPECT_FALSE(back.html.contains(QLatin1String("lrf-")));
    QTextDocument again;
    again.setHtml(back.html);
    // The umlaut and the bracketed field survive the trip as plain text.
    EXPECT_EQ(again.toPlainText(), QStringLiteral("Gerät: [Gereat]"));
    /* Written twice, the text stays the same. */
    EXPECT_EQ(templateText(parseTemplate(text)), text);
}

TEST(ReportTemplateFile, UnreadablePageSetupKeepsTheDefaults)
{
    // The paper name, the orientation and the margins (three values instead of four) are all
    // unreadable here, and the result equals the default setup.
    const ReportTemplate t = parseTemplate(QStringLiteral(
        "<html><head><meta name=\"lrf-page\" content=\"paper=B7; orientation=sideways; margins=1,2,3\" />"
        "</head><body>x</body></html>"));
    EXPECT_EQ(t.page, PageSetup{});
    // Fields fall back one at a time: A5 is kept, while margins of 100 mm left and 100 mm right,
    // 200 mm together, are wider than the paper and revert to the defaults.
    const ReportTemplate wide = parseTemplate(QStringLiteral(
        "<html><head><meta name=\"lrf-page\" content=\"paper=A5; margins=100,10,100,10\" /></head><body/></html>"));
    EXPECT_EQ(wide.page.paper, QPageSize::A5);
    EXPECT_EQ(wide.page.marginsMm, PageSetup{}.marginsMm);  // no room left between the margins
}

TEST(ReportTemplateFile, ReadFailuresNameTheFile)
{
    QTemporaryDir dir;
    const QString binary = dir.filePath(QStringLiteral("binary.lrf"));
    // The length 16 is given because the bytes hold a NUL: six for "<html>", three raw bytes and
    // seven for " kaputt"; without it the write would stop at the NUL.
    ASSERT_TRUE(writeText(binary, QByteArray("<html>\xff\xfe\x00 kaputt", 16)));
    const QString plain = dir.filePath(QStringLiteral("plain.lrf"));
    ASSERT_TRUE(writeText(plain, "Nur Text, kein Dokument."));
    const QString missing = dir.filePath(QStringLiteral("fehlt/default.lrf"));
    // A binary file, text that is not a document, a file in a folder that does not exist and a
    // folder itself: each must fail with a message.
    for (const QString& path : {binary, plain, missing, dir.path()}) {
        QString error;
        EXPECT_FALSE(loadTemplate(path, &error).has_value()) << path.toStdString();
        // The message uses native separators, so on Windows the path appears with backslashes.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Die Berichtsvorlage „"))) << error.toStdString();
    }
}

TEST(ReportTemplateFile, SavingIntoAMissingFolderFailsWithTheName)
{
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("gibt-es-nicht/vorlage.lrf"));
    // Saving does not create missing folders; it fails and names the full path.
    EXPECT_FALSE(saveTemplate(templateOf(QStringLiteral("x")), path, &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
}

/* ---- Preparing ---- */

TEST(PreparedReportFields, VariablesBuiltInsAndLineBreaks)
{
    // A known variable, one with the wrong case, an unknown one, both date fields, a multi-line
    // value in a table cell, and bracket text with a space or only digits, which is left as it
    // stands while an unknown plain name still goes to the value callback.
    ReportTemplate t = templateOf(QStringLiteral(
        "<p>Gerät: [Gereat]; [gereat]; [Datum]; am [#DATE] um [#TIME]</p>"
        "<table><tr><td>Relais</td><td>[Funktion]</td></tr></table>"
        "<p>[Nicht ersetzt] [1] [#PAGE]/[#PAGES]</p>"));
    t.page.header = QStringLiteral("[Gereat] [#DATE]");
    t.page.footer = QStringLiteral("Seite [#PAGE] von [#PAGES]");
    const auto r = PreparedReport::prepare(t, chartCallbacks(), options());
    // The plain text holds the header, a blank line, the body and the footer of each page, with
    // lines ended by CR LF.
    const QString text = r->plainText();
    // The wrong-case and unknown names get the callback's unknown answer, and the dates follow the
    // fixed clock in day.month.year and hours:minutes form.
    EXPECT_TRUE(text.contains(QStringLiteral("Gerät: KRT-LED; Var n/f:\"gereat\"; Var n/f:\"Datum\"; am 07.03.2024 um 14:05")))
        << text.toStdString();
    /* A value with CR LF keeps its lines inside its table cell. */
    EXPECT_TRUE(text.contains(QStringLiteral("Relais\tSchaltpunkt\r\n\tEinschaltpunkt: 40,0µS\r\n\tAusschaltpunkt: 50,0µS")))
        << text.toStdString();
    // Page fields resolve to 1/1 for a single page.
    EXPECT_TRUE(text.contains(QStringLiteral("[Nicht ersetzt] [1] 1/1"))) << text.toStdString();
    EXPECT_EQ(r->headerText(0), QStringLiteral("KRT-LED 07.03.2024"));
    EXPECT_EQ(r->footerText(0), QStringLiteral("Seite 1 von 1"));
    // The header opens the text and is followed by one empty line before the body.
    EXPECT_TRUE(text.startsWith(QStringLiteral("KRT-LED 07.03.2024\r\n\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nSeite 1 von 1\r\n")));
}

TEST(PreparedReportFields, ValuesContainingBracketsAreNotExpandedAgain)
{
    ReportCallbacks cb;
    int calls = 0;
    // Each call wraps the name in brackets again, so a second expansion pass would call the
    // callback more than twice.
    cb.value = [&calls](const QString& name) {
        ++calls;
        return QStringLiteral("[%1]").arg(name);
    };
    const auto r = PreparedReport::prepare(templateOf(QStringLiteral("<p>[A] [B]</p>")), cb, options());
    // Two fields, two calls: the values are inserted once and never scanned for fields themselves.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(r->plainText().contains(QStringLiteral("[A] [B]")));
}

TEST(PreparedReportViews, PictureAndTextViewsNamedChart1)
{
    std::vector<ReportView> seen;
    // A paragraph whose text is Chart1 is a text view; the two img elements are picture views
    // named by their src.
    const auto r = PreparedReport::prepare(
        templateOf(QStringLiteral("<p>Chart1</p><p><img src=\"Chart1\" width=\"640\" height=\"250\" /></p>"
                                  "<p><img src=\"Chart2\" width=\"300\" height=\"100\" /></p>")),
        chartCallbacks(&seen), options(300));
    // The scale from screen units to print pixels: print dpi over screen dpi.
    const double f = 300.0 / screenDpi();
    // Views are entered in document order: the text view first, then Chart1 and Chart2.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].picture);
    EXPECT_EQ(seen[0].memo, QStringList{QStringLiteral("Chart1")});
    EXPECT_TRUE(seen[1].picture);
    EXPECT_EQ(seen[1].memo, QStringList{QStringLiteral("Chart1")});
    EXPECT_EQ(seen[1].size, QSizeF(640, 250));
    // A picture view's size stays in screen units from the template, and its scale carries the
    // step to print pixels.
    EXPECT_DOUBLE_EQ(seen[1].scale, f);
    EXPECT_EQ(seen[2].memo, QStringList{QStringLiteral("Chart2")});
    EXPECT_EQ(seen[2].size, QSizeF(300, 100));
    /* The text view stays text; the picture views hold their images at the view's size. */
    EXPECT_TRUE(r->plainText().contains(QStringLiteral("Chart1")));
    std::vector<QSize> images;
    // Walks every fragment; image fragments keep the template's width and height while their
    // resources hold the drawn pixels.
    for (QTextBlock b = r->document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat img = it.fragment().charFormat().toImageFormat();
                EXPECT_EQ(QSizeF(img.width(), img.height()), images.empty() ? QSizeF(640, 250) : QSizeF(300, 100));
                // The image itself is found in the document's resources under the name in the
                // image format.
                images.push_back(r->document().resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>().size());
            }
    ASSERT_EQ(images.size(), 2u);
    // The resources are drawn at print resolution, e.g. 640 x 3.125 = 2000 pixels wide at 96
    // screen dpi.
    EXPECT_EQ(images[0], QSize(qRound(640 * f), qRound(250 * f)));
    EXPECT_EQ(images[1], QSize(qRound(300 * f), qRound(100 * f)));
}

TEST(PreparedReportViews, PictureViewsLargerThanThePaperAreReduced)
{
    std::vector<ReportView> seen;
    // A view of 40000 x 20000 screen units, far wider than any paper.
    const auto r = PreparedReport::prepare(
        templateOf(QStringLiteral("<p><img src=\"Chart1\" width=\"40000\" height=\"20000\" /></p>")),
        chartCallbacks(&seen), options(300));
    ASSERT_EQ(seen.size(), 1u);
    const QSizeF paper = paperSizeScreen(PageSetup{});
    // The view is shrunk to the paper width and keeps its 2:1 proportion, so its height becomes
    // half that width; one unit of slack allows for rounding.
    EXPECT_NEAR(seen[0].size.width(), paper.width(), 1.0);
    EXPECT_NEAR(seen[0].size.height(), paper.width() / 2, 1.0);
}

TEST(PreparedReportPages, PageBreaksFieldsAndPageOfText)
{
    // Two page breaks give three pages; the body refers to page fields, and so does the footer.
    ReportTemplate t = templateOf(QStringLiteral("<p>Eins [#PAGE]</p><p style=\"page-break-before: always\">Zwei [#PAGE] "
                                                 "von [#PAGES]</p><p style=\"page-break-before: always\">Drei</p>"));
    t.page.footer = QStringLiteral("[#PAGE]/[#PAGES]");
    // Empty callbacks are enough: the template has no variables or views.
    const auto r = PreparedReport::prepare(t, {}, options());
    ASSERT_EQ(r->pageCount(), 3);
    const QString text = r->plainText();
    // Each page ends with a blank line and its footer, and a form feed separates the pages.
    EXPECT_TRUE(text.contains(QStringLiteral("Eins 1\r\n\r\n1/3\r\n\fZwei 2 von 3\r\n\r\n2/3\r\n\fDrei\r\n\r\n3/3")))
        << text.toStdString();
    // Page numbers from pageOfPosition start at 0, so the third page is 2.
    EXPECT_EQ(r->pageOfPosition(r->find(QStringLiteral("Drei"), 0).selectionStart()), 2);
    /* The search goes on from the start when nothing follows. */
    const QTextCursor zwei = r->find(QStringLiteral("zwei"), 0);
    ASSERT_FALSE(zwei.isNull());
    // Searching from after the only hit wraps around to the start and finds the same hit again.
    EXPECT_EQ(r->find(QStringLiteral("zwei"), zwei.selectionEnd()).selectionStart(), zwei.selectionStart());
    EXPECT_TRUE(r->find(QStringLiteral("Vier"), 0).isNull());
}

TEST(PreparedReportPages, MarginsHoldOnEveryPage)
{
    PageSetup page;
    // Margins in millimetres, given as left, top, right, bottom, all different, so a swapped side
    // would show.
    page.marginsMm = QMarginsF(30, 40, 20, 25);
    QString body;
    // 160 paragraphs are enough to fill more than one page.
    for (int i = 0; i < 160; ++i)
        body += QStringLiteral("<p>Zeile %1</p>").arg(i);
    const auto r = PreparedReport::prepare(templateOf(body, page), {}, options());
    ASSERT_GE(r->pageCount(), 2);
    // The same margins in screen units, the units of the document layout.
    const QMarginsF m = marginsScreen(page);
    const double h = r->pageSize().height();
    for (QTextBlock b = r->document().begin(); b.isValid(); b = b.next()) {
        /* The text of a paragraph, without the space above and below it. */
        const QRectF rect = r->document().documentLayout()->blockBoundingRect(b);
        // fmod maps a position in the document onto its own page; the block's top margin is added
        // because the bounding rectangle includes the space above the paragraph.
        const double top = std::fmod(rect.top(), h) + b.blockFormat().topMargin();
        const double bottom = std::fmod(rect.top(), h) + rect.height() - b.blockFormat().bottomMargin();
        // Half a unit of slack allows for rounding in the layout.
        EXPECT_GE(top + 0.5, m.top()) << b.text().toStdString();
        EXPECT_LE(bottom, h - m.bottom() + 0.5) << b.text().toStdString();
        // The left margin is the same on every page.
        EXPECT_NEAR(rect.left(), m.left(), 1.0);
    }
}

/* ---- Output ---- */

TEST(PreparedReportPdf, TwoChartImagesAtPrintResolutionAndTheText)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bericht.pdf"));
    // Two picture views of 640 x 250 and a heading with a variable.
    ReportTemplate t = templateOf(QStringLiteral("<h1>Protokoll [Gereat]</h1><p><img src=\"Chart1\" width=\"640\" "
                                                 "height=\"250\" /></p><p><img src=\"Chart2\" width=\"640\" height=\"250\" /></p>"));
    t.page.footer = QStringLiteral("Seite [#PAGE] von [#PAGES]");
    const auto r = PreparedReport::prepare(t, chartCallbacks(), options(300));
    QString error;
    // A failed write leaves a message in error.
    ASSERT_TRUE(r->writePdf(pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Protokoll KRT-LED"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1"))) << text.toStdString();
    // The images embedded in the PDF, with their type and pixel size.
    const auto images = pdfImages(pdf);
    const double f = 300.0 / screenDpi();
    ASSERT_EQ(images.size(), 2u);
    for (const auto& i : images) {
        EXPECT_EQ(i.type, QStringLiteral("image"));
        // The pictures reach the PDF at print resolution, view size times 300 over screen dpi.
        EXPECT_EQ(i.width, qRound(640 * f));
        EXPECT_EQ(i.height, qRound(250 * f));
    }
    // Even with two print-resolution pictures, the whole file stays below 1 MiB.
    EXPECT_LT(QFileInfo(pdf).size(), 1024 * 1024);
}

/* The archivable form: PDF/A-1b with an XMP metadata stream that names title, creator and subject
   (with characters XML must escape), and a file qpdf finds sound. */
TEST(PreparedReportPdf, IsPdfA1bWithTitleCreatorAndSubjectInItsMetadata)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("archiv.pdf"));
    PrepareOptions o = options();
    // The title has <, > and &, which XML must escape, and a non-ASCII dash.
    o.title = QStringLiteral("Konfiguration KRT-2x Analog – Anlage <Süd> & Nord");
    o.subject = QStringLiteral("KRT-2x Analog, 07.03.2024");
    ReportTemplate t = templateOf(QStringLiteral("<h1>Protokoll [Gereat]</h1><p><img src=\"Chart1\" /></p>"));
    const auto r = PreparedReport::prepare(t, chartCallbacks(), o);
    // The report keeps the subject from the options, so it can be written into the metadata.
    ASSERT_EQ(r->subject(), o.subject);
    QString error;
    ASSERT_TRUE(r->writePdf(pdf, &error)) << error.toStdString();

    // pdfinfo -meta prints the XMP metadata stream.
    const QString meta = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    // Part 1 and conformance B mark PDF/A-1b; the title appears escaped in XMP, and the producer
    // names Qt.
    for (const QString& expected :
         {QStringLiteral("<pdfaid:part>1</pdfaid:part>"), QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>"),
          QStringLiteral("Konfiguration KRT-2x Analog – Anlage &lt;Süd&gt; &amp; Nord</rdf:li>"),
          QStringLiteral("KRT-2x Analog, 07.03.2024</rdf:li>"),
          QStringLiteral("<xmp:CreatorTool>Konfigurationssoftware</xmp:CreatorTool>"),
          QStringLiteral("<pdf:Producer>Qt ")})
        EXPECT_TRUE(meta.contains(expected)) << expected.toStdString() << "\n" << meta.toStdString();
    // pdfinfo -isodates prints the document information dictionary, where the title appears
    // unescaped, and its dates in ISO form.
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Konfiguration KRT-2x Analog – Anlage <Süd> & Nord"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Konfigurationssoftware")))) << info.toStdString();
    // PDF/A-1 is based on PDF 1.4, so the file must declare that version.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1.4")))) << info.toStdString();
    /* The creation time of the document information and of the XMP are the same instant. */
    const auto created = QRegularExpression(QStringLiteral("<xmp:CreateDate>([^<]+)</xmp:CreateDate>")).match(meta);
    ASSERT_TRUE(created.hasMatch()) << meta.toStdString();
    // The XMP creation time, parsed as an ISO date.
    const QDateTime xmpTime = QDateTime::fromString(created.captured(1), Qt::ISODate);
    ASSERT_TRUE(xmpTime.isValid()) << created.captured(1).toStdString();
    const auto infoDate = QRegularExpression(QStringLiteral("CreationDate:\\s+(\\S+)")).match(info);
    ASSERT_TRUE(infoDate.hasMatch()) << info.toStdString();
    // Compared in seconds since the epoch, so two spellings of the same instant in different time
    // zones still match.
    EXPECT_EQ(QDateTime::fromString(infoDate.captured(1), Qt::ISODate).toSecsSinceEpoch(), xmpTime.toSecsSinceEpoch())
        << info.toStdString() << meta.toStdString();

    // qpdf --check reads the whole file structure and prints this phrase when it finds no errors.
    const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors found"))) << check.toStdString();
    EXPECT_EQ(pdfText(pdf).contains(QStringLiteral("Protokoll KRT-LED")), true);
}

TEST(PreparedReportPdf, UnwritableFileGivesAMessage)
{
    QTemporaryDir dir;
    // A one-paragraph report with no callbacks.
    const auto r = PreparedReport::prepare(templateOf(QStringLiteral("<p>x</p>")), {}, options());
    QString error;
    // The folder fehlt does not exist, so neither file can be created.
    const QString path = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    EXPECT_FALSE(r->writePdf(path, &error));
    // The message names the file in native form.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    // The text export fails the same way.
    EXPECT_FALSE(r->writeText(path, &error));
}

/* ---- Preview ---- */

struct PreviewFixture : ::testing::Test {
    // Every file the preview writes, including what the print dialog redirects, lands here.
    QTemporaryDir dir;
    // Texts of the message boxes the code would have shown.
    QStringList messages;
    // Captions of the save dialogs, in the order they were asked for.
    QStringList asked;
    // Texts of the yes/no questions.
    QStringList questions;
    // What every question returns.
    bool answerYes = false;
    // What the save dialog returns; an empty name stands for a cancelled dialog.
    QString nextName;

    // Dialog hooks that record instead of showing anything, so tests run without a person; the
    // lambdas capture the fixture, which must outlive the widget that uses them.
    ReportUi ui()
    {
        ReportUi u;
        u.message = [this](QWidget*, const QString& m) { messages << m; };
        u.question = [this](QWidget*, const QString&, const QString& text) {
            questions << text;
            return answerYes;
        };
        u.saveFileName = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            asked << caption;
            return nextName;
        };
        // Sends the print to gedruckt.pdf in the test folder and reports the dialog as accepted.
        u.printDialog = [this](QWidget*, QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("gedruckt.pdf")));
            return true;
        };
        return u;
    }

    // The first page names [Gereat]; every later page has its own page break and the word
    // Suchwort, which the first page lacks.
    ReportPreview* preview(int pages = 3)
    {
        QString body = QStringLiteral("<p>Erste Seite [Gereat]</p>");
        for (int p = 2; p <= pages; ++p)
            body += QStringLiteral("<p style=\"page-break-before: always\">Seite %1 Suchwort</p>").arg(p);
        // The preview is created with new; the test closes or deletes it.
        return new ReportPreview(PreparedReport::prepare(templateOf(body), chartCallbacks(), options()), ui());
    }
};

TEST_F(PreviewFixture, ZoomNavigationAndFind)
{
    ReportPreview* p = preview();
    p->show();
    // Zoom to page width depends on the size of the shown window, so the test waits until it is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    // A new preview opens fitted to the page width.
    EXPECT_EQ(p->ZoomBox->currentText(), QStringLiteral("Seitenbreite"));
    p->setZoom(1.0);
    EXPECT_EQ(p->ZoomBox->currentText(), QStringLiteral("100 %"));
    // Zoom steps by a factor of 1.25: 1.0 goes to 1.25, and two steps down give 1.0 and then 0.8.
    p->ZoomInAction->trigger();
    EXPECT_DOUBLE_EQ(p->zoom(), 1.25);
    p->ZoomOutAction->trigger();
    p->ZoomOutAction->trigger();
    EXPECT_DOUBLE_EQ(p->zoom(), 0.8);
    p->fitPage();
    EXPECT_EQ(p->ZoomBox->currentText(), QStringLiteral("Ganze Seite"));

    // currentPage counts from 0 while the page box counts from 1, so the last of three pages is 2
    // and 3.
    p->LastPageAction->trigger();
    EXPECT_EQ(p->currentPage(), 2);
    EXPECT_EQ(p->PageBox->value(), 3);
    EXPECT_FALSE(p->NextPageAction->isEnabled());
    p->PrevPageAction->trigger();
    EXPECT_EQ(p->currentPage(), 1);
    // Setting the page box moves the view to that page.
    p->PageBox->setValue(1);
    EXPECT_EQ(p->currentPage(), 0);
    EXPECT_FALSE(p->PrevPageAction->isEnabled());

    // Lower case text finds "Suchwort": the search ignores case, and the first hit is on page 2,
    // index 1, because page 1 lacks the word.
    p->FindText->setText(QStringLiteral("suchwort"));
    p->FindAction->trigger();
    EXPECT_EQ(p->currentPage(), 1);
    EXPECT_EQ(p->foundText().selectedText(), QStringLiteral("Suchwort"));
    p->FindAction->trigger();
    EXPECT_EQ(p->currentPage(), 2);
    // After the last hit, the search wraps to the first again.
    p->FindAction->trigger();
    EXPECT_EQ(p->currentPage(), 1);  // around again
    // A failed search returns false and clears the found cursor.
    EXPECT_FALSE(p->findNext(QStringLiteral("nirgends")));
    EXPECT_TRUE(p->foundText().isNull());
    p->close();
}

TEST_F(PreviewFixture, PdfTextAndPrintThroughTheirDialogs)
{
    ReportPreview* p = preview(2);
    // The name has no extension; the saved file gets ".pdf" added.
    nextName = dir.filePath(QStringLiteral("ohne-endung"));
    p->PdfAction->trigger();
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("ohne-endung.pdf"))), 2);
    nextName = dir.filePath(QStringLiteral("bericht.txt"));
    // The text export writes exactly the report's plain text.
    p->TextAction->trigger();
    EXPECT_EQ(readText(nextName), p->report().plainText());
    EXPECT_TRUE(readText(nextName).contains(QStringLiteral("Erste Seite KRT-LED\r\n")));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Als PDF speichern"), QStringLiteral("Als Text exportieren")}));
    // The print dialog hook sends the printout into a PDF, so its pages and text can be checked.
    p->PrintAction->trigger();
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("gedruckt.pdf"))), 2);
    EXPECT_TRUE(pdfText(dir.filePath(QStringLiteral("gedruckt.pdf"))).contains(QStringLiteral("Erste Seite KRT-LED")));
    nextName.clear();  // cancelled dialogs write nothing
    EXPECT_FALSE(p->savePdf());
    // A name in a missing folder fails with a message, while the cancel before it showed none,
    // hence exactly one message.
    nextName = dir.filePath(QStringLiteral("fehlt/x.pdf"));
    EXPECT_FALSE(p->savePdf());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("fehlt"))) << messages[0].toStdString();
    delete p;
}

TEST_F(PreviewFixture, ClosedByTheWindowManagerInsideTheMainLoop)
{
    // QPointer turns null when the preview is deleted, so the last step can see the window go.
    QPointer<ReportPreview> p = preview(2);
    p->show();
    // Each step waits until its condition holds in the running main loop, then does its action;
    // run returns the names of steps that never came true.
    const QStringList failures =
        Steps()
            .then(QStringLiteral("preview shown"), [&] { return p && p->isVisible(); },
                  [&] { QTest::keyClick(p->FindText, Qt::Key_S); })
            .then(QStringLiteral("typed"), always,
                  [&] {
                      // Return in the find field starts the search, which moves to the first hit
                      // on page 2.
                      p->FindText->setText(QStringLiteral("Suchwort"));
                      QTest::keyClick(p->FindText, Qt::Key_Return);
                  })
            .then(QStringLiteral("found on page 2"), [&] { return p->currentPage() == 1; },
                  [&] { closeLikeWindowManager(p); })
            .then(QStringLiteral("window gone"), [&] { return p.isNull(); }, [] {})
            .run();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

/* ---- Designer ---- */

struct DesignerFixture : PreviewFixture {
    // The template file that SetUp writes and each designer loads.
    QString path;

    void SetUp() override
    {
        // Before each test, a template with a heading, an unfinished "Gerät: " line and a
        // page-number footer is saved to disk.
        path = dir.filePath(QStringLiteral("vorlage.lrf"));
        PageSetup page;
        page.footer = QStringLiteral("Seite [#PAGE]");
        ASSERT_TRUE(saveTemplate(templateOf(QStringLiteral("<h1>Protokoll</h1><p>Gerät: </p>"), page), path, nullptr));
    }

    // Reads the template from disk at every call, so a second designer sees what the first one
    // saved.
    ReportDesigner* designer()
    {
        QString error;
        const auto t = loadTemplate(path, &error);
        EXPECT_TRUE(t.has_value()) << error.toStdString();
        DesignerContext context;
        // The variable list offered by the designer: two names with their current values.
        context.variables = [] {
            return std::vector<VariableEntry>{{QStringLiteral("Gereat"), QStringLiteral("KRT-LED")},
                                              {QStringLiteral("Funktion"), answer(QStringLiteral("Funktion"))}};
        };
        context.callbacks = chartCallbacks();
        context.options = options();
        context.ui = ui();
        // Created with new; the test deletes it or lets it delete itself on close.
        return new ReportDesigner(path, *t, std::move(context));
    }

    static void moveToEndOf(ReportDesigner* d, const QString& text)
    {
        // find selects the text; clearing the selection leaves the cursor at its end, so
        // insertions land right after it.
        QTextCursor c = d->Editor->document()->find(text);
        c.clearSelection();
        d->Editor->setTextCursor(c);
    }
};

TEST_F(DesignerFixture, InsertedVariableIsSavedAndReloadsAsTheSameDocument)
{
    ReportDesigner* d = designer();
    moveToEndOf(d, QStringLiteral("Gerät: "));
    // The variable goes into the text as its name in brackets.
    d->insertVariable(QStringLiteral("Gereat"));
    // A new paragraph, so the picture starts on its own line.
    d->Editor->textCursor().insertBlock();
    d->insertPicture(QStringLiteral("Chart2"), QSize(500, 200));
    d->insertTable(2, 3);
    PageSetup page = d->pageSetup();
    page.orientation = QPageLayout::Landscape;
    // Changing the page setup marks the document as modified like any edit.
    d->setPageSetup(page);
    EXPECT_TRUE(d->isModified());
    ASSERT_TRUE(d->save());
    EXPECT_FALSE(d->isModified());
    // The editor html is taken after saving, to compare with what a reload shows.
    const QString saved = d->Editor->toHtml();
    delete d;

    const QString file = readText(path);
    EXPECT_TRUE(file.contains(QLatin1String("[Gereat]")));
    EXPECT_TRUE(file.contains(QLatin1String("orientation=landscape")));
    // The footer is stored in the content attribute of a meta element.
    EXPECT_TRUE(file.contains(QLatin1String("content=\"Seite [#PAGE]\"")));
    ReportDesigner* again = designer();
    // Reloading the file gives the same editor html and page setup, and a clean, unmodified state.
    EXPECT_EQ(again->Editor->toHtml(), saved);
    EXPECT_EQ(again->pageSetup(), page);
    EXPECT_FALSE(again->isModified());
    /* Picture views show as placeholders of their own, not as the toolkit's broken-image sign. */
    const QImage shown = again->Editor->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Chart2"))).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(640, 250));
    /* The saved template prints the variable's value and the picture view. */
    std::vector<ReportView> seen;
    // Preparing the saved file resolves the variable, and the picture view is the last one entered
    // with its saved size.
    const auto r = PreparedReport::prepare(*loadTemplate(path, nullptr), chartCallbacks(&seen), options());
    EXPECT_TRUE(r->plainText().contains(QStringLiteral("Gerät: KRT-LED")));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().picture);
    EXPECT_EQ(seen.back().size, QSizeF(500, 200));
    delete again;
}

TEST_F(DesignerFixture, UnwritableTemplateOffersSaveAs)
{
    std::unique_ptr<ReportDesigner> d(designer());
    // One edit, so saving has something to write.
    d->insertVariable(QStringLiteral("Gereat"));
    /* Where the template was, there is now a folder: nobody can write the file. */
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vorlage.lrf")));
    answerYes = false;
    // With the question answered no, the save fails, the text stays modified and the path stays as
    // it was.
    EXPECT_FALSE(d->save());
    ASSERT_EQ(questions.size(), 1);
    // The question names the file and offers "Speichern unter".
    EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(path))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("„Speichern unter“"))) << questions[0].toStdString();
    EXPECT_TRUE(d->isModified());
    EXPECT_EQ(d->path(), path);

    answerYes = true;
    const QString elsewhere = dir.filePath(QStringLiteral("anders"));
    nextName = elsewhere;
    // With yes, the save dialog supplies a new name; the save asks the question again, so there
    // are now two questions.
    EXPECT_TRUE(d->save());
    EXPECT_EQ(questions.size(), 2);
    // ".lrf" is added to a name without extension, and the designer now works on the new file.
    EXPECT_EQ(d->path(), elsewhere + QStringLiteral(".lrf"));
    EXPECT_FALSE(d->isModified());
    EXPECT_TRUE(readText(elsewhere + QStringLiteral(".lrf")).contains(QLatin1String("[Gereat]")));
}

TEST_F(DesignerFixture, DialogsInsertThroughTheMainLoop)
{
    // QPointer, because the designer deletes itself when closed at the end.
    QPointer<ReportDesigner> d = designer();
    d->show();
    moveToEndOf(d, QStringLiteral("Gerät: "));
    QPointer<ReportPreview> preview;
    const QStringList failures =
        Steps()
            .then(QStringLiteral("designer shown"), [&] { return d->isVisible(); },
                  [&] { QTimer::singleShot(0, d, [&] { d->VariableAction->trigger(); }); })
            .then(QStringLiteral("variable list open"), [] { return topLevel<VariableDialog>(QStringLiteral("VariableDialog")) != nullptr; },
                  [] {
                      // topLevel finds the open dialog by its object name.
                      auto* dialog = topLevel<VariableDialog>(QStringLiteral("VariableDialog"));
                      QTreeWidget* list = dialog->VariableList;
                      /* Every variable with its current value, then the built-in fields. */
                      EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("KRT-LED"));
                      EXPECT_EQ(list->topLevelItem(1)->text(1),
                                QStringLiteral("Schaltpunkt ⏎ Einschaltpunkt: 40,0µS ⏎ Ausschaltpunkt: 50,0µS"));
                      // The built-in fields follow the variables.
                      EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("#DATE"));
                      // Choosing the first entry and accepting inserts [Gereat] at the cursor.
                      list->setCurrentItem(list->topLevelItem(0));
                      dialog->accept();
                  })
            .then(QStringLiteral("variable inserted"),
                  [&] { return d->Editor->toPlainText().contains(QStringLiteral("Gerät: [Gereat]")); },
                  [&] { QTimer::singleShot(0, d, [&] { d->PictureAction->trigger(); }); })
            .then(QStringLiteral("picture dialog open"), [] { return topLevel<PictureDialog>(QStringLiteral("PictureDialog")) != nullptr; },
                  [] {
                      auto* dialog = topLevel<PictureDialog>(QStringLiteral("PictureDialog"));
                      // Index 1 of the picture list is Chart2, as the next step's src check
                      // confirms.
                      dialog->PictureName->setCurrentIndex(1);
                      dialog->PictureWidth->setValue(320);
                      dialog->PictureHeight->setValue(120);
                      dialog->accept();
                  })
            .then(QStringLiteral("picture inserted"),
                  [&] { return d->Editor->toHtml().contains(QStringLiteral("src=\"Chart2\"")); },
                  [&] {
                      EXPECT_TRUE(d->Editor->toHtml().contains(QStringLiteral("width=\"320\" height=\"120\"")));
                      QTimer::singleShot(0, d, [&] { d->TableAction->trigger(); });
                  })
            .then(QStringLiteral("table dialog open"), [] { return topLevel<TableDialog>(QStringLiteral("TableDialog")) != nullptr; },
                  [] {
                      auto* dialog = topLevel<TableDialog>(QStringLiteral("TableDialog"));
                      // Four rows and two columns.
                      dialog->TableRows->setValue(4);
                      dialog->TableColumns->setValue(2);
                      dialog->accept();
                  })
            .then(QStringLiteral("table inserted"), [&] { return d->Editor->textCursor().currentTable() != nullptr; },
                  [&] {
                      EXPECT_EQ(d->Editor->textCursor().currentTable()->rows(), 4);
                      // Insert row adds one row to the table under the cursor: 4 becomes 5.
                      d->InsertRowAction->trigger();
                      EXPECT_EQ(d->Editor->textCursor().currentTable()->rows(), 5);
                      QTimer::singleShot(0, d, [&] { d->PageSetupAction->trigger(); });
                  })
            .then(QStringLiteral("page set-up open"), [] { return topLevel<PageSetupDialog>(QStringLiteral("PageSetupDialog")) != nullptr; },
                  [] {
                      auto* dialog = topLevel<PageSetupDialog>(QStringLiteral("PageSetupDialog"));
                      // The paper is chosen by its shown name.
                      dialog->PaperBox->setCurrentText(QStringLiteral("A5"));
                      dialog->HeaderEdit->setText(QStringLiteral("Kopf [Gereat]"));
                      dialog->accept();
                  })
            .then(QStringLiteral("page set up"), [&] { return d->pageSetup().paper == QPageSize::A5; },
                  [&] { preview = d->showPreview(); })
            .then(QStringLiteral("preview shown"), [&] { return preview && preview->isVisible(); },
                  [&] {
                      // The new header is resolved in the preview, so the page setup change
                      // reached it.
                      EXPECT_EQ(preview->report().headerText(0), QStringLiteral("Kopf KRT-LED"));
                      EXPECT_TRUE(preview->report().plainText().contains(QStringLiteral("Gerät: KRT-LED")));
                      closeLikeWindowManager(preview);
                      // Saving after the preview closes; the next step waits until the modified
                      // flag clears.
                      d->SaveAction->trigger();
                  })
            .then(QStringLiteral("saved"), [&] { return !d->isModified(); }, [&] { closeLikeWindowManager(d); })
            .then(QStringLiteral("designer closed"), [&] { return d.isNull(); }, [] {})
            .run();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The file on disk carries the paper chosen in the dialog.
    EXPECT_TRUE(readText(path).contains(QLatin1String("paper=A5")));
}

TEST_F(DesignerFixture, ClosingWithChangesAsksToSave)
{
    // The file as SetUp wrote it, to prove a declined save leaves it untouched.
    const QString before = readText(path);
    std::unique_ptr<ReportDesigner> d(designer());
    // Keeps the widget alive across the three closes; the unique_ptr deletes it at the end.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->show();
    d->close();  // nothing changed: no question
    EXPECT_TRUE(questions.isEmpty());

    d->show();
    d->insertVariable(QStringLiteral("Gereat"));
    // Answered no, the window still closes, and the file stays unchanged.
    answerYes = false;
    d->close();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(readText(path), before);

    d->show();
    // Answered yes, closing saves the change first.
    answerYes = true;
    d->close();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(readText(path).contains(QLatin1String("[Gereat]")));
}
} // namespace
