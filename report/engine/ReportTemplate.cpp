/*
 * Reads and writes report templates as HTML that carries page set-up, header and footer in three
 * meta tags. parseTemplate takes those tags out of the text into a PageSetup, keeping earlier
 * values for entries it cannot read; templateText removes such tags and writes fresh ones into the
 * head, creating the head or whole document when missing. loadTemplate checks the file, its size
 * and encoding before parsing, and saveTemplate writes through QSaveFile. The other functions
 * convert paper sizes and millimetre margins into screen units at the resolution the text layout
 * uses.
 */
#include "report/engine/ReportTemplate.h"
#include "report/engine/EngineTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <array>

namespace report {
namespace {
// Files above 8 MiB are refused, checked both before and after reading.
constexpr qint64 kMaxTemplateBytes = 8 * 1024 * 1024;
// The content area must keep at least 20 mm each way; each margin read is limited to 100 mm.
constexpr double kMinContentMm = 20.0;
constexpr double kMaxMarginMm = 100.0;

struct Paper {
    QPageSize::PageSizeId id;
    const char* name;
};
// The only papers read, written and offered.
constexpr std::array<Paper, 5> kPapers{{
    {QPageSize::A4, "A4"},
    {QPageSize::A5, "A5"},
    {QPageSize::A3, "A3"},
    {QPageSize::Letter, "Letter"},
    {QPageSize::Legal, "Legal"},
}};

const QRegularExpression& metaPattern()
{
    // Matches one tag with the whitespace after it, so removing it leaves no empty lines; the
    // content cannot hold a double quote, which templateText escapes.
    static const QRegularExpression re(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"lrf-(page|header|footer)"\s+content\s*=\s*"([^"]*)"\s*/?>\s*)re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString unescape(QString s)
{
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // "&amp;" goes last, so "&amp;lt;" becomes "&lt;" and not "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// Six significant digits: 12.5 stays "12.5" and 20 is "20".
QString number(double v) { return QString::number(v, 'g', 6); }

// Entries are "key=value" parts separated by ";" with case-insensitive keys, as "paper=A5;
// margins=10,10,10,10"; unknown keys and unreadable values keep the values before.
void readPageEntry(const QString& content, PageSetup& page)
{
    PageSetup read = page;
    for (const QString& part : content.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("paper")) {
            if (const auto id = paperByName(value))
                read.paper = *id;
        } else if (key == QLatin1String("orientation")) {
            // Any orientation other than "landscape" reads as portrait.
            read.orientation = value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait;
        } else if (key == QLatin1String("margins")) {
            const QStringList m = value.split(QLatin1Char(','));
            std::array<double, 4> mm{};
            // Margins are taken only as a full set of four numbers, each 0 to 100 mm, in the order
            // left, top, right, bottom.
            bool all = m.size() == 4;
            for (int i = 0; all && i < 4; ++i) {
                bool ok = false;
                mm[static_cast<std::size_t>(i)] = m[i].trimmed().toDouble(&ok);
                all = ok && mm[static_cast<std::size_t>(i)] >= 0 && mm[static_cast<std::size_t>(i)] <= kMaxMarginMm;
            }
            if (all)
                read.marginsMm = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
        }
    }
    /* Margins that leave no room for the content would make the layout put every line on a page of its own. */
    if (!marginsFit(read))
        read.marginsMm = page.marginsMm;
    page = read;
}
} // namespace

double screenDpi()
{
    /* The same resolution the rich-text layout measures fonts and lengths with. */
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96.0;
    // The primary screen's logical resolution, rounded; 96 when there is no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96.0;
}

QFont defaultReportFont()
{
    QFont font(QStringLiteral("Sans Serif"), 10);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString paperName(QPageSize::PageSizeId paper)
{
    for (const auto& p : kPapers)
        if (p.id == paper)
            return QString::fromLatin1(p.name);
    // A paper outside the table is written as A4.
    return QStringLiteral("A4");
}

// Case-insensitive; a name outside the table gives nothing, which readPageEntry ignores.
std::optional<QPageSize::PageSizeId> paperByName(const QString& name)
{
    for (const auto& p : kPapers)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return p.id;
    return std::nullopt;
}

QList<QPageSize::PageSizeId> supportedPapers()
{
    QList<QPageSize::PageSizeId> list;
    for (const auto& p : kPapers)
        list << p.id;
    return list;
}

QSizeF paperSizeScreen(const PageSetup& page)
{
    const QSizeF points = QPageSize(page.paper).sizePoints();
    // Points are 1/72 inch: A4 is 595×842 points, about 794×1123 at 96 dpi.
    const QSizeF screen = points * (screenDpi() / 72.0);
    return page.orientation == QPageLayout::Landscape ? screen.transposed() : screen;
}

// 25.4 mm per inch: 20 mm at 96 dpi is about 75.6.
QMarginsF marginsScreen(const PageSetup& page) { return page.marginsMm * (screenDpi() / 25.4); }

bool marginsFit(const PageSetup& page)
{
    // Compared in millimetres with the orientation applied: A4 portrait is 210 wide, so left 100
    // and right 95 leave 15, below the 20 needed.
    QSizeF mm = QPageSize(page.paper).size(QPageSize::Millimeter);
    if (page.orientation == QPageLayout::Landscape)
        mm.transpose();
    const QMarginsF& m = page.marginsMm;
    return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0
           && mm.width() - m.left() - m.right() >= kMinContentMm && mm.height() - m.top() - m.bottom() >= kMinContentMm;
}

ReportTemplate parseTemplate(const QString& text)
{
    ReportTemplate t;
    QString html = text;
    // Tags are read in order, so a later tag of a kind overrides an earlier one, and page entries
    // build on values read before.
    auto it = metaPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString kind = m.captured(1).toLower();
        const QString content = unescape(m.captured(2));
        if (kind == QLatin1String("page"))
            readPageEntry(content, t.page);
        else if (kind == QLatin1String("header"))
            t.page.header = content;
        else
            t.page.footer = content;
    }
    html.remove(metaPattern());
    t.html = html;
    return t;
}

QString templateText(const ReportTemplate& t)
{
    const PageSetup& p = t.page;
    const QString meta =
        QStringLiteral("<meta name=\"lrf-page\" content=\"paper=%1; orientation=%2; margins=%3,%4,%5,%6\" />\n"
                       "<meta name=\"lrf-header\" content=\"%7\" />\n"
                       "<meta name=\"lrf-footer\" content=\"%8\" />\n")
            .arg(paperName(p.paper),
                 p.orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                 number(p.marginsMm.left()), number(p.marginsMm.top()), number(p.marginsMm.right()),
                 number(p.marginsMm.bottom()), p.header.toHtmlEscaped(), p.footer.toHtmlEscaped());
    // Existing tags are removed so saving a loaded or edited text does not repeat them.
    QString html = t.html;
    html.remove(metaPattern());
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(html);
    // Tags go right after the head's opening tag; without a head one is put after the html tag,
    // and without either the text is wrapped in a whole document.
    if (m.hasMatch())
        return html.insert(m.capturedEnd(), meta);
    static const QRegularExpression root(QStringLiteral("<html[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const auto r = root.match(html);
    if (r.hasMatch())
        return html.insert(r.capturedEnd(), QStringLiteral("<head>") + meta + QStringLiteral("</head>"));
    return QStringLiteral("<html><head>") + meta + QStringLiteral("</head><body>") + html
           + QStringLiteral("</body></html>");
}

ReportTemplate templateOfDocument(const QTextDocument& document, const PageSetup& page)
{
    return {page, document.toHtml()};
}

std::optional<ReportTemplate> loadTemplate(const QString& path, QString* error)
{
    // Returns nothing and fills the message only when an error string is asked for.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = et(Et::TemplateUnreadable).arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir())
        return fail(et(Et::TemplateIsFolder));
    /* A device or a pipe in a template's place would be read without end, or block the program. */
    if (info.exists() && !info.isFile())
        return fail(et(Et::TemplateNotAFile));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The size is checked before reading, and the read takes at most one byte over the limit, so a
    // file grown meanwhile is still caught.
    if (file.size() > kMaxTemplateBytes)
        return fail(et(Et::TemplateTooLarge));
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > kMaxTemplateBytes)
        return fail(QStringLiteral("Die Datei ist größer als 8 MiB."));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Invalid UTF-8 is refused rather than replaced.
    if (utf8.hasError())
        return fail(et(Et::TemplateNotUtf8));
    // A text without "<html" anywhere is not taken as a template.
    if (!text.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        return fail(et(Et::TemplateNoHtml));
    return parseTemplate(text);
}

bool saveTemplate(const ReportTemplate& t, const QString& path, QString* error)
{
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed save
    // leaves the old file.
    QSaveFile file(path);
    /* A folder that may not get new files can still hold a writable template. */
    file.setDirectWriteFallback(true);
    const QByteArray bytes = templateText(t).toUtf8();
    // Any failed step, opening, a short write or the commit, reports the file's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = et(Et::TemplateNotSaved)
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace report
