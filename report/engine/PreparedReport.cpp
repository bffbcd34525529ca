/*
 * Turns a report template into a laid-out document for preview, printing, PDF and plain-text
 * export. prepare parses the HTML, scans it for pictures and bracketed fields and refuses
 * templates over the limits. It then fills pictures, fields, the header and footer lines and the
 * page geometry, and last the page-number fields, which need the layout. Pictures go first because
 * they change only formats, so the scanned positions stay valid. Afterwards the object is only
 * read: paintPage draws one page for preview, printer and PDF, and the text export sorts lines
 * onto pages by layout position.
 */
#include "report/engine/PreparedReport.h"
#include "report/engine/EngineTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace report {
namespace {
// The placeholder character the document holds for each inline picture; it is removed wherever
// text is read out.
constexpr QChar kObject(QChar::ObjectReplacementCharacter);
// In headers and footers these two fields stay literal until a page is drawn, where pageFields
// replaces them.
const QString kPage = QStringLiteral("[#PAGE]");
const QString kPages = QStringLiteral("[#PAGES]");
/* A picture view without width and height gets this size. */
constexpr QSizeF kDefaultPictureSize(640, 250);

const QRegularExpression& fieldPattern()
{
    // Matches a name in brackets, optionally led by #, made of letters, digits and underscores and
    // not starting with a digit, e.g. [Gereat] or [#DATE]. Group 1 is the name without brackets.
    static const QRegularExpression re(QStringLiteral(R"(\[(#?[A-Za-z_][A-Za-z0-9_]*)\])"));
    return re;
}

/* Values may hold CR LF; inside a paragraph they become line breaks that keep the paragraph's format. */
QString asLineBreaks(QString value)
{
    // CR LF is replaced first, so the pair becomes one break rather than two.
    value.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    value.replace(QLatin1Char('\r'), QChar::LineSeparator);
    value.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return value;
}

QStringList linesOf(QString text)
{
    // Pictures leave no text. Paragraph separators, which selected text spanning paragraphs
    // contains, and newlines become line breaks too, so one split yields every line.
    text.remove(kObject);
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text.split(QChar::LineSeparator);
}

QString pageFields(QString line, int page, int pages)
{
    line.replace(kPages, QString::number(pages));
    // page is zero-based: page 0 of 4 turns "[#PAGE]/[#PAGES]" into "1/4".
    line.replace(kPage, QString::number(page + 1));
    return line;
}

/* How deep tables lie inside tables, walked without recursion: a template may nest frames deeply. */
int tableDepth(QTextFrame* root)
{
    int deepest = 0;
    std::vector<std::pair<QTextFrame*, int>> todo{{root, 0}};
    while (!todo.empty()) {
        const auto [frame, depth] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, depth);
        for (QTextFrame* child : frame->childFrames())
            todo.emplace_back(child, depth + (qobject_cast<QTextTable*>(child) ? 1 : 0));
    }
    return deepest;
}

/* The picture views and fields of a parsed document, counted up to one past their limits. */
struct Scan {
    // Document positions of the picture characters, one for each character of each image fragment.
    std::vector<int> pictures;
    std::vector<PreparedReport::Field> fields;
    int tableDepth = 0;
};

Scan scanDocument(const QTextDocument& doc, std::size_t fieldLimit = kMaxFields)
{
    Scan scan;
    scan.tableDepth = tableDepth(doc.rootFrame());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The loops stop one entry past the limit. That is enough for refusalOf to see the excess
        // without building an unbounded list.
        for (auto it = b.begin(); !it.atEnd() && scan.pictures.size() <= kMaxPictureViews; ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length() && scan.pictures.size() <= kMaxPictureViews; ++i)
                    scan.pictures.push_back(it.fragment().position() + i);
        const QString text = b.text();
        auto m = fieldPattern().globalMatch(text);
        while (m.hasNext() && scan.fields.size() <= fieldLimit) {
            const auto match = m.next();
            // Positions are absolute in the document: the block's start plus the match's offset
            // within the block's text.
            scan.fields.push_back({b.position() + static_cast<int>(match.capturedStart()),
                                   static_cast<int>(match.capturedLength()), match.captured(1)});
        }
    }
    return scan;
}

// Gives the message for the first limit exceeded, checking table depth, then pictures, then
// fields. The message names the template file when a path is given; when every limit holds, it
// gives nothing.
std::optional<QString> refusalOf(const Scan& scan, const QString& templatePath)
{
    const QString what = templatePath.isEmpty()
                              ? QStringLiteral("Die Berichtsvorlage wird nicht verwendet: ")
                              : QStringLiteral("Die Berichtsvorlage „%1“ wird nicht verwendet: ")
                                    .arg(QDir::toNativeSeparators(templatePath));
    if (scan.tableDepth > kMaxTableDepth)
        return what + QStringLiteral("Sie enthält Tabellen in %1 Ebenen ineinander, erlaubt sind höchstens %2.")
                          .arg(scan.tableDepth)
                          .arg(kMaxTableDepth);
    if (scan.pictures.size() > kMaxPictureViews)
        return what + QStringLiteral("Sie enthält mehr als %1 Bilder.").arg(kMaxPictureViews);
    if (scan.fields.size() > kMaxFields)
        return what + QStringLiteral("Sie enthält mehr als %1 Felder.").arg(kMaxFields);
    return std::nullopt;
}

/* A table row as text lines: the cells side by side, separated by tabs, line by line. */
QStringList rowLines(const QTextTable* table, int row)
{
    std::vector<QStringList> cells;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // Cells covered by a span are skipped: cellAt returns the spanning cell, whose origin row
        // or column differs from the one asked for.
        if (cell.row() != row || cell.column() != c)
            continue;
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cells.push_back(linesOf(cursor.selectedText()));
    }
    qsizetype height = 0;
    for (const auto& c : cells)
        height = std::max(height, c.size());
    QStringList lines;
    // Line i joins the i-th line of every cell, and a shorter cell adds an empty part. Cells "a,
    // b" and "c" give "a\tc" and "b"; trailing tabs from empty parts are cut.
    for (qsizetype i = 0; i < height; ++i) {
        QStringList parts;
        for (const auto& c : cells)
            parts << (i < c.size() ? c[i] : QString());
        QString line = parts.join(QLatin1Char('\t'));
        while (line.endsWith(QLatin1Char('\t')))
            line.chop(1);
        lines << line;
    }
    return lines;
}
} // namespace

// Checks a template against the limits without preparing a report; the resources get no base
// folder.
std::optional<QString> templateRefusal(const ReportTemplate& t, const QString& templatePath)
{
    /* Nothing is loaded for the count, and nothing is told: the report or the designer tells it. */
    TemplateDocument doc(TemplateResources(templatePath, {}, [](const QString&) {}));
    doc.setTemplateHtml(t.html);
    return refusalOf(scanDocument(doc), templatePath);
}

PreparedReport::PreparedReport(TemplateResources resources)
    : m_doc(std::make_unique<TemplateDocument>(std::move(resources)))
{
}
// Defined here, where TemplateDocument is complete, as the unique_ptr member requires.
PreparedReport::~PreparedReport() = default;

// Returns null, and sets error when given, if the template is refused; otherwise it returns a
// fully filled report.
std::unique_ptr<PreparedReport> PreparedReport::prepare(const ReportTemplate& t, const ReportCallbacks& callbacks,
                                                        const PrepareOptions& options, QString* error)
{
    const QString& templatePath = options.templatePath;
    std::unique_ptr<PreparedReport> r(
        new PreparedReport(TemplateResources(templatePath, options.baseFolder, options.log)));
    r->m_page = t.page;
    // Margins that fail marginsFit fall back to PageSetup's default margins instead of failing the
    // report.
    if (!marginsFit(r->m_page))
        r->m_page.marginsMm = PageSetup{}.marginsMm;
    // A missing or non-positive resolution means 300 dpi. It sets both the print scale of pictures
    // and the PDF resolution.
    r->m_dpi = options.dpi > 0 ? options.dpi : 300;
    r->m_title = options.title;
    r->m_subject = options.subject;
    // No undo history is kept for the many edits that filling makes.
    r->m_doc->setUndoRedoEnabled(false);
    r->m_doc->setDefaultFont(defaultReportFont());
    r->m_doc->setTemplateHtml(t.html);
    const Scan scan = scanDocument(*r->m_doc);
    if (const auto refusal = refusalOf(scan, templatePath)) {
        if (error)
            *error = *refusal;
        return nullptr;
    }
    // Pictures go in before the fields: fillFields shifts the text, and the scanned picture
    // positions are valid only while the text before them is unchanged.
    r->enterViews(callbacks, scan.pictures);
    r->fillFields(callbacks, options.now, scan.fields);
    // Header and footer are filled once here; their page fields stay literal until each page is
    // drawn.
    r->m_header = r->fillLine(t.page.header, callbacks, options.now);
    r->m_footer = r->fillLine(t.page.footer, callbacks, options.now);

    /* Every page keeps the template's margins: the layout repeats the root frame's margins per page. */
    const QMarginsF m = marginsScreen(r->m_page);
    QTextFrameFormat root = r->m_doc->rootFrame()->frameFormat();
    root.setLeftMargin(m.left());
    root.setTopMargin(m.top());
    root.setRightMargin(m.right());
    root.setBottomMargin(m.bottom());
    r->m_doc->rootFrame()->setFrameFormat(root);
    // The page size is set before the page fields are filled, because those are counted from the
    // resulting layout.
    r->m_doc->setPageSize(paperSizeScreen(r->m_page));
    r->fillPageFields();
    return r;
}

void PreparedReport::enterViews(const ReportCallbacks& callbacks, const std::vector<int>& pictures)
{
    // printScale converts screen units to print pixels: m_dpi over the screen resolution.
    const double printScale = m_dpi / screenDpi();
    // Each paragraph with text, pictures removed, goes to the enterView callback as memo lines
    // with the print scale. The view is not kept afterwards.
    if (callbacks.enterView) {
        for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
            const QString text = QString(b.text()).remove(kObject);
            if (text.trimmed().isEmpty())
                continue;
            ReportView view;
            view.memo = linesOf(text);
            view.scale = printScale;
            callbacks.enterView(view.memo, view);
        }
    }
    std::vector<ReportView> views;
    double area = 0;
    for (int position : pictures) {
        QTextCursor c(m_doc.get());
        // charFormat reads the character before the cursor, so the cursor stands right after the
        // picture character.
        c.setPosition(position + 1);
        const QTextImageFormat image = c.charFormat().toImageFormat();
        ReportView view;
        view.picture = true;
        view.memo = QStringList{image.name()};
        view.size = QSizeF(image.width(), image.height());
        if (view.size.width() <= 0 || view.size.height() <= 0)
            view.size = kDefaultPictureSize;
        /* A picture is drawn at print resolution: a view larger than the paper would only cost memory. */
        const QSizeF paper = paperSizeScreen(m_page);
        // A view larger than the paper is shrunk to fit inside it with its aspect ratio kept, then
        // rounded to at least 1 by 1.
        if (view.size.width() > paper.width() || view.size.height() > paper.height())
            view.size = view.size.scaled(paper, Qt::KeepAspectRatio);
        view.size = QSizeF(std::max(1.0, std::round(view.size.width())), std::max(1.0, std::round(view.size.height())));
        /* a pixel more each way covers the rounding of the drawn size */
        area += (view.size.width() + 1) * (view.size.height() + 1);
        views.push_back(std::move(view));
    }
    /* All pictures at the print resolution when they fit the budget, all at a lower one when not. */
    const double budgetScale = area > 0 ? std::sqrt(static_cast<double>(kPictureBudgetBytes) / 4.0 / area) : printScale;
    const double scale = std::min(printScale, budgetScale);
    for (std::size_t i = 0; i < views.size(); ++i) {
        ReportView& view = views[i];
        view.scale = scale;
        // The callback sees the final scale and may set view.image, or change the memo and size,
        // before the picture goes in.
        if (callbacks.enterView)
            callbacks.enterView(view.memo, view);
        fillPicture(pictures[i], view);
    }
}

/* Each picture gets a resource of its own, so that two views of one name can differ in size. */
void PreparedReport::fillPicture(int position, ReportView& view)
{
    QTextCursor c(m_doc.get());
    c.setPosition(position);
    // Selects just the picture character, so the setCharFormat at the end changes only that one.
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat format = c.charFormat().toImageFormat();
    // The pixel size of the drawn picture is the view size times the scale, rounded and never
    // below 1.
    const QSize pixels(std::max(1, qRound(view.size.width() * view.scale)),
                       std::max(1, qRound(view.size.height() * view.scale)));
    QImage image = view.image;
    // An image from the callback wins. Otherwise the resources load the named picture at the pixel
    // size, and a failed load leaves the image null.
    if (image.isNull() && !format.name().isEmpty()) {
        if (auto file = m_doc->resources().picture(format.name(), pixels))
            image = std::move(*file);
    }
    /* A picture never takes more memory than its view needs, whoever drew it. */
    if (image.width() > pixels.width() + 1 || image.height() > pixels.height() + 1)
        image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) {
        /* An empty view prints as blank paper rather than the toolkit's broken-image sign. */
        image = QImage(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    /* Opaque pictures go into PDF files without a transparency mask. */
    if (!image.hasAlphaChannel() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The counter only grows, so resource names never repeat within one report.
    const QString name = QStringLiteral("lrf-view:%1").arg(++m_viewCount);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    format.setName(name);
    // Width and height stay in screen units; the larger image is drawn scaled into them, which
    // gives the print resolution.
    format.setWidth(view.size.width());
    format.setHeight(view.size.height());
    c.setCharFormat(format);
}

QString PreparedReport::fieldValue(const QString& name, const ReportCallbacks& callbacks, const QDateTime& now) const
{
    // #DATE and #TIME are formatted from the given time as day.month.year and hours:minutes. Any
    // other name goes to the value callback; without one, it comes back as its bracketed field.
    if (name == QLatin1String("#DATE"))
        return now.toString(QStringLiteral("dd.MM.yyyy"));
    if (name == QLatin1String("#TIME"))
        return now.toString(QStringLiteral("HH:mm"));
    if (!callbacks.value)
        return QLatin1Char('[') + name + QLatin1Char(']');
    return callbacks.value(name);
}

/* Values are asked for in the order of the document; they go in from the end, inside one edit
   block, so that no insert moves the places still to come and nothing is laid out in between. */
void PreparedReport::fillFields(const ReportCallbacks& callbacks, const QDateTime& now, const std::vector<Field>& fields)
{
    std::vector<Field> chosen;
    std::vector<QString> values;
    for (const Field& f : fields) {
        // Page fields wait for the layout. Without a value callback, names without # stay as
        // written in the template.
        if (f.name == QLatin1String("#PAGE") || f.name == QLatin1String("#PAGES")
            || (!callbacks.value && !f.name.startsWith(QLatin1Char('#'))))
            continue;
        chosen.push_back(f);
        // Values are requested in document order, so the callback sees the fields in the order
        // they appear.
        values.push_back(asLineBreaks(fieldValue(f.name, callbacks, now)));
    }
    replaceFields(chosen, values);
}

// Expects the fields in ascending position order, with one value for each field.
void PreparedReport::replaceFields(const std::vector<Field>& fields, const std::vector<QString>& values)
{
    if (fields.empty())
        return;
    QTextCursor c(m_doc.get());
    c.beginEditBlock();
    for (std::size_t i = fields.size(); i-- > 0;) {
        c.setPosition(fields[i].position);
        c.setPosition(fields[i].position + fields[i].length, QTextCursor::KeepAnchor);
        // The field's format is taken before the text is removed, so the value keeps the field's
        // font and style.
        const QTextCharFormat format = c.charFormat();
        c.removeSelectedText();
        c.insertText(values[i], format);
    }
    c.endEditBlock();
}

// Copies the text between matches and substitutes each field. Page fields are copied unchanged for
// pageFields, and CR LF or LF in a value becomes a space because the line is drawn as a single
// line.
QString PreparedReport::fillLine(const QString& line, const ReportCallbacks& callbacks, const QDateTime& now) const
{
    QString out;
    qsizetype last = 0;
    auto it = fieldPattern().globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        out += line.mid(last, m.capturedStart() - last);
        const QString field = m.captured(0);
        if (field == kPage || field == kPages) {
            out += field;
        } else {
            QString value = fieldValue(m.captured(1), callbacks, now);
            value.replace(QLatin1String("\r\n"), QLatin1String(" "));
            value.replace(QLatin1Char('\n'), QLatin1Char(' '));
            out += value;
        }
        last = m.capturedEnd();
    }
    return out + line.mid(last);
}

/* Page fields of the body depend on the layout: one layout gives the page count and each field's
   page; the numbers then go in as the other fields do. A number is shorter than its field, so the
   text can only move up, and the page a field was counted on is the one it starts on. */
void PreparedReport::fillPageFields()
{
    std::vector<Field> fields;
    // No practical field limit applies here: the template already passed the limits, and only page
    // fields are kept.
    for (Field& f : scanDocument(*m_doc, std::numeric_limits<std::size_t>::max() - 1).fields)
        if (f.name == QLatin1String("#PAGE") || f.name == QLatin1String("#PAGES"))
            fields.push_back(std::move(f));
    if (fields.empty())
        return;
    const QString count = QString::number(pageCount());
    std::vector<QString> values;
    values.reserve(fields.size());
    for (const Field& f : fields)
        values.push_back(f.name == QLatin1String("#PAGES") ? count : QString::number(pageOfPosition(f.position) + 1));
    replaceFields(fields, values);
}

// An empty layout still counts as one page.
int PreparedReport::pageCount() const { return std::max(1, m_doc->pageCount()); }

QSizeF PreparedReport::pageSize() const { return m_doc->pageSize(); }

QString PreparedReport::headerText(int page) const { return pageFields(m_header, page, pageCount()); }

QString PreparedReport::footerText(int page) const { return pageFields(m_footer, page, pageCount()); }

// Gives the rect of the laid-out line holding position, in the coordinates of its own page. With a
// page height of 1000 and a line centred at y 2350, the page is 2 and the rect moves up by 2000. A
// position outside the document gives an empty rect.
QRectF PreparedReport::lineRectOnPage(int position) const
{
    const QTextBlock block = m_doc->findBlock(position);
    if (!block.isValid())
        return {};
    const QRectF blockRect = m_doc->documentLayout()->blockBoundingRect(block);
    QRectF line = blockRect;
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine l = layout->lineForTextPosition(position - block.position());
        if (l.isValid())
            line = l.rect().translated(blockRect.topLeft());
    }
    const double h = pageSize().height();
    const int page = h > 0 ? static_cast<int>(line.center().y() / h) : 0;
    return line.translated(0, -page * h);
}

// Finds the line the same way as lineRectOnPage and returns its zero-based page, clamped to the
// existing pages. The line's centre decides, so a line crossing a page break counts on the page
// that holds its centre.
int PreparedReport::pageOfPosition(int position) const
{
    const QTextBlock block = m_doc->findBlock(position);
    if (!block.isValid())
        return 0;
    QRectF line = m_doc->documentLayout()->blockBoundingRect(block);
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine l = layout->lineForTextPosition(position - block.position());
        if (l.isValid())
            line = l.rect().translated(line.topLeft());
    }
    const double h = pageSize().height();
    const int page = h > 0 ? static_cast<int>(line.center().y() / h) : 0;
    return std::clamp(page, 0, pageCount() - 1);
}

// Draws one page in screen units scaled by scale. The whole document is shifted up by page heights
// so that this page's slice lies at the origin, and the clip rect and paint context limit drawing
// to it.
void PreparedReport::paintPage(QPainter& painter, int page, double scale, const QTextCursor& highlight) const
{
    const QSizeF size = pageSize();
    const QMarginsF m = marginsScreen(m_page);
    painter.save();
    painter.scale(scale, scale);

    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.translate(0, -page * size.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * size.height(), size.width(), size.height());
    // Text is drawn black whatever the widget palette says.
    context.palette.setColor(QPalette::Text, Qt::black);
    // A non-null highlight, such as a find result, is drawn with a yellow background.
    if (!highlight.isNull()) {
        QAbstractTextDocumentLayout::Selection s;
        s.cursor = highlight;
        s.format.setBackground(QColor(255, 214, 0));
        s.format.setForeground(Qt::black);
        context.selections << s;
    }
    m_doc->documentLayout()->draw(&painter, context);
    painter.restore();

    /* Header and footer in pixels of screen units, so that the painter's scale sizes them like the body. */
    QFont font = m_doc->defaultFont();
    // 8 points at screen resolution, as a pixel size.
    font.setPixelSize(qRound(8.0 * screenDpi() / 72.0));
    painter.setFont(font);
    painter.setPen(QColor(64, 64, 64));
    // Header and footer are centred between the side margins, the header in the top margin band
    // and the footer in the bottom one.
    const double width = size.width() - m.left() - m.right();
    const QString header = headerText(page);
    if (!header.isEmpty())
        painter.drawText(QRectF(m.left(), 0, width, m.top()), Qt::AlignCenter | Qt::TextSingleLine, header);
    const QString footer = footerText(page);
    if (!footer.isEmpty())
        painter.drawText(QRectF(m.left(), size.height() - m.bottom(), width, m.bottom()),
                         Qt::AlignCenter | Qt::TextSingleLine, footer);
    painter.restore();
}

// Searches from position and, if nothing is found after it, once more from the start. An empty
// text gives a null cursor.
QTextCursor PreparedReport::find(const QString& text, int position) const
{
    if (text.isEmpty())
        return {};
    QTextCursor c = m_doc->find(text, position);
    if (c.isNull() && position > 0)
        c = m_doc->find(text, 0);
    return c;
}

// Walks the frames in document order and appends lines to the page each part starts on. A table
// row goes whole to the page of its first cell, other frames are walked into, and each paragraph
// adds its lines; an empty paragraph adds an empty line.
void PreparedReport::collectText(QTextFrame* frame, std::vector<QStringList>& pages) const
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<QTextTable*>(child)) {
                for (int r = 0; r < table->rows(); ++r) {
                    const int page = pageOfPosition(table->cellAt(r, 0).firstPosition());
                    pages[static_cast<std::size_t>(page)] << rowLines(table, r);
                }
            } else {
                collectText(child, pages);
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QString text = block.text();
        /* A paragraph that only holds pictures leaves no line. */
        if (!text.isEmpty() && QString(text).remove(kObject).trimmed().isEmpty())
            continue;
        pages[static_cast<std::size_t>(pageOfPosition(block.position()))] << linesOf(text);
    }
}

QString PreparedReport::plainText() const
{
    // pages has one entry per page, and pageOfPosition clamps, so every index used in collectText
    // is valid.
    std::vector<QStringList> pages(static_cast<std::size_t>(pageCount()));
    collectText(m_doc->rootFrame(), pages);
    QStringList out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        QStringList page;
        const QString header = headerText(static_cast<int>(p));
        if (!header.isEmpty())
            page << header << QString();
        page << pages[p];
        const QString footer = footerText(static_cast<int>(p));
        if (!footer.isEmpty())
            page << QString() << footer;
        out << page.join(QLatin1String("\r\n"));
    }
    // Pages are joined by CR LF plus a form feed. A header or footer, when present, is set off by
    // an empty line, and the text ends with CR LF.
    return out.join(QLatin1String("\r\n\f")) + QLatin1String("\r\n");
}

// Margins are zero because the root frame already carries them and paintPage draws the whole
// sheet, header and footer included. Printer and writer use full-page mode to match.
QPageLayout PreparedReport::pageLayout() const
{
    return QPageLayout(QPageSize(m_page.paper), m_page.orientation, QMarginsF(0, 0, 0, 0));
}

namespace {
constexpr char kCreator[] = "Konfigurationssoftware";
/* The producer the PDF writer puts into the document information; the XMP must say the same. */
constexpr char kProducer[] = "Qt " QT_VERSION_STR;

/* A time as XMP writes it, to the second with its offset from UTC. */
QString xmpDate(const QDateTime& t)
{
    // An offset of 3600 seconds gives "+01:00", and -16200 gives "-04:30".
    const int offset = t.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

/* The creation time as the document information holds it: "/CreationDate (D:20261216020001". */
QByteArray infoDate(const QDateTime& t)
{
    // Only the prefix up to the seconds is built, without the offset that follows it in the file.
    return "/CreationDate (D:" + t.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

/* The metadata stream of a PDF/A-1b file. Title, creator, producer and creation time repeat the
   document information, as PDF/A asks; the subject is kept here alone (the writer has no entry for
   it in the document information). */
QByteArray xmpMetadata(const QString& title, const QString& subject, const QDateTime& created)
{
    // Writes four descriptions: title and optional description, the creator tool and dates, the
    // producer, and the PDF/A part 1 conformance B identification.
    QByteArray xmp;
    QXmlStreamWriter w(&xmp);
    w.setAutoFormatting(true);
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("begin='' id='W5M0MpCehiHzreSzNTczkc9d'"));
    w.writeStartElement(QStringLiteral("x:xmpmeta"));
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeStartElement(QStringLiteral("rdf:RDF"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#"), QStringLiteral("rdf"));

    const QString about = QStringLiteral("rdf:about");
    w.writeStartElement(QStringLiteral("rdf:Description"));
    w.writeAttribute(about, QString());
    w.writeNamespace(QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
    const auto alternative = [&w](const QString& element, const QString& text) {
        w.writeStartElement(element);
        w.writeStartElement(QStringLiteral("rdf:Alt"));
        w.writeStartElement(QStringLiteral("rdf:li"));
        w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
        w.writeCharacters(text);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    alternative(QStringLiteral("dc:title"), title);
    if (!subject.isEmpty())
        alternative(QStringLiteral("dc:description"), subject);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("rdf:Description"));
    w.writeAttribute(about, QString());
    w.writeNamespace(QStringLiteral("http://ns.adobe.com/xap/1.0/"), QStringLiteral("xmp"));
    w.writeTextElement(QStringLiteral("xmp:CreatorTool"), QLatin1String(kCreator));
    w.writeTextElement(QStringLiteral("xmp:CreateDate"), xmpDate(created));
    w.writeTextElement(QStringLiteral("xmp:ModifyDate"), xmpDate(created));
    w.writeTextElement(QStringLiteral("xmp:MetadataDate"), xmpDate(created));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("rdf:Description"));
    w.writeAttribute(about, QString());
    w.writeNamespace(QStringLiteral("http://ns.adobe.com/pdf/1.3/"), QStringLiteral("pdf"));
    w.writeTextElement(QStringLiteral("pdf:Producer"), QLatin1String(kProducer));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("rdf:Description"));
    w.writeAttribute(about, QString());
    w.writeNamespace(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("pdfaid"));
    w.writeTextElement(QStringLiteral("pdfaid:part"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("pdfaid:conformance"), QStringLiteral("B"));
    w.writeEndElement();

    w.writeEndElement(); // rdf:RDF
    w.writeEndElement(); // x:xmpmeta
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end='w'"));
    w.writeEndDocument();
    /* the stream starts with the packet, without an XML declaration */
    return xmp.trimmed();
}
} // namespace

bool PreparedReport::writePdfOnce(QIODevice& device, const QDateTime& created) const
{
    // Writes the whole report once as PDF/A-1b at the report's resolution, one page after another.
    QPdfWriter writer(&device);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setResolution(qRound(m_dpi));
    writer.setPageLayout(pageLayout());
    writer.setTitle(m_title);
    writer.setCreator(QLatin1String(kCreator));
    writer.setDocumentXmpMetadata(xmpMetadata(m_title, m_subject, created));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Writer resolution over screen resolution maps screen units to PDF device pixels.
    const double scale = writer.resolution() / screenDpi();
    for (int p = 0; p < pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        paintPage(painter, p, scale);
    }
    return painter.end();
}

/* The writer stamps the document information with its own clock when it starts; the XMP carries
   the time read just before. Should a second have passed in between, the file is made again, so
   that both name the same time as PDF/A asks. */
bool PreparedReport::writePdf(QIODevice& device) const
{
    QByteArray bytes;
    // At most 3 attempts are made. If none of them matches, the last attempt is written anyway;
    // each attempt renders into memory, so the device gets only one copy.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDateTime created = QDateTime::currentDateTime();
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!writePdfOnce(buffer, created))
            return false;
        // The creation date is looked for in the first 4096 bytes of the file.
        if (bytes.left(4096).contains(infoDate(created)))
            break;
    }
    // Succeeds only if every byte reaches the device.
    return device.write(bytes) == bytes.size();
}

bool PreparedReport::writePdf(const QString& path, QString* error) const
{
    // QSaveFile writes a temporary file and replaces the target only on commit; where that is not
    // possible, the fallback writes the target directly.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || !writePdf(file) || !file.commit()) {
        if (error)
            *error = et(Et::PdfNotWritten)
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool PreparedReport::writeText(const QString& path, QString* error) const
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // The text is built and encoded as UTF-8 before the file is opened.
    const QByteArray bytes = plainText().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = et(Et::TextNotWritten)
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

void PreparedReport::setUpPrinter(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    printer.setDocName(m_title);
    // setFromTo(0, 0) clears any page range left from an earlier print.
    printer.setFromTo(0, 0);
}

bool PreparedReport::print(QPrinter& printer) const
{
    printer.setFullPage(true);
    // From and to are one-based and are clamped into the existing pages, and a to of 0 means the
    // last page. With 5 pages, a range of 2 to 9 prints pages 2 to 5.
    int first = 0, last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Printer resolution over screen resolution maps screen units to printer pixels.
    const double scale = printer.resolution() / screenDpi();
    for (int p = first; p <= last; ++p) {
        if (p > first)
            printer.newPage();
        paintPage(painter, p, scale);
    }
    return painter.end();
}

} // namespace report
