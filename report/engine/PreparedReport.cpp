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
#include <algorithm>

namespace report {
namespace {
constexpr QChar kObject(QChar::ObjectReplacementCharacter);
const QString kPage = QStringLiteral("[#PAGE]");
const QString kPages = QStringLiteral("[#PAGES]");
/* A picture view without width and height gets this size. */
constexpr QSizeF kDefaultPictureSize(640, 250);

const QRegularExpression& fieldPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\[(#?[A-Za-z_][A-Za-z0-9_]*)\])"));
    return re;
}

/* Values may hold CR LF; inside a paragraph they become line breaks that keep the paragraph's format. */
QString asLineBreaks(QString value)
{
    value.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    value.replace(QLatin1Char('\r'), QChar::LineSeparator);
    value.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return value;
}

QStringList linesOf(QString text)
{
    text.remove(kObject);
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text.split(QChar::LineSeparator);
}

QString pageFields(QString line, int page, int pages)
{
    line.replace(kPages, QString::number(pages));
    line.replace(kPage, QString::number(page + 1));
    return line;
}

/* A table row as text lines: the cells side by side, separated by tabs, line by line. */
QStringList rowLines(const QTextTable* table, int row)
{
    std::vector<QStringList> cells;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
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

PreparedReport::PreparedReport() : m_doc(std::make_unique<QTextDocument>()) {}
PreparedReport::~PreparedReport() = default;

std::unique_ptr<PreparedReport> PreparedReport::prepare(const ReportTemplate& t, const ReportCallbacks& callbacks,
                                                        const PrepareOptions& options)
{
    std::unique_ptr<PreparedReport> r(new PreparedReport);
    r->m_page = t.page;
    if (!marginsFit(r->m_page))
        r->m_page.marginsMm = PageSetup{}.marginsMm;
    r->m_dpi = options.dpi > 0 ? options.dpi : 300;
    r->m_title = options.title;
    r->m_baseFolder = options.baseFolder;
    r->m_doc->setUndoRedoEnabled(false);
    r->m_doc->setDefaultFont(defaultReportFont());
    r->m_doc->setHtml(t.html);
    r->enterViews(callbacks);
    r->fillFields(callbacks, options.now);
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
    r->m_doc->setPageSize(paperSizeScreen(r->m_page));
    r->fillPageFields();
    return r;
}

void PreparedReport::enterViews(const ReportCallbacks& callbacks)
{
    const double scale = m_dpi / screenDpi();
    std::vector<int> pictures;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    pictures.push_back(it.fragment().position() + i);
        const QString text = QString(b.text()).remove(kObject);
        if (!text.trimmed().isEmpty() && callbacks.enterView) {
            ReportView view;
            view.memo = linesOf(text);
            view.scale = scale;
            callbacks.enterView(view.memo, view);
        }
    }
    for (int position : pictures) {
        QTextCursor c(m_doc.get());
        c.setPosition(position + 1);
        QTextImageFormat image = c.charFormat().toImageFormat();
        ReportView view;
        view.picture = true;
        view.memo = QStringList{image.name()};
        view.scale = scale;
        view.size = QSizeF(image.width(), image.height());
        if (view.size.width() <= 0 || view.size.height() <= 0)
            view.size = kDefaultPictureSize;
        /* A picture is drawn at print resolution: a view larger than the paper would only cost memory. */
        const QSizeF paper = paperSizeScreen(m_page);
        if (view.size.width() > paper.width() || view.size.height() > paper.height())
            view.size = view.size.scaled(paper, Qt::KeepAspectRatio);
        view.size = QSizeF(std::max(1.0, std::round(view.size.width())), std::max(1.0, std::round(view.size.height())));
        if (callbacks.enterView)
            callbacks.enterView(view.memo, view);
        fillPicture(position, view);
    }
}

/* Each picture gets a resource of its own, so that two views of one name can differ in size. */
void PreparedReport::fillPicture(int position, ReportView& view)
{
    QTextCursor c(m_doc.get());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat format = c.charFormat().toImageFormat();
    QImage image = view.image;
    if (image.isNull() && !m_baseFolder.isEmpty()) {
        const QString file = QDir(m_baseFolder).filePath(format.name());
        if (QFileInfo(file).isFile())
            image.load(file);
    }
    if (image.isNull()) {
        /* An empty view prints as blank paper rather than the toolkit's broken-image sign. */
        image = QImage(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    /* Opaque pictures go into PDF files without a transparency mask. */
    if (!image.hasAlphaChannel() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const QString name = QStringLiteral("lrf-view:%1").arg(++m_viewCount);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    format.setName(name);
    format.setWidth(view.size.width());
    format.setHeight(view.size.height());
    c.setCharFormat(format);
}

QString PreparedReport::fieldValue(const QString& name, const ReportCallbacks& callbacks, const QDateTime& now) const
{
    if (name == QLatin1String("#DATE"))
        return now.toString(QStringLiteral("dd.MM.yyyy"));
    if (name == QLatin1String("#TIME"))
        return now.toString(QStringLiteral("HH:mm"));
    if (!callbacks.value)
        return QLatin1Char('[') + name + QLatin1Char(']');
    return callbacks.value(name);
}

void PreparedReport::fillFields(const ReportCallbacks& callbacks, const QDateTime& now)
{
    int from = 0;
    for (QTextCursor c = m_doc->find(fieldPattern(), from); !c.isNull(); c = m_doc->find(fieldPattern(), from)) {
        const QString field = c.selectedText();
        const QString name = field.mid(1, field.size() - 2);
        if (field == kPage || field == kPages || (!callbacks.value && !name.startsWith(QLatin1Char('#')))) {
            from = c.selectionEnd();
            continue;
        }
        const QTextCharFormat format = c.charFormat();
        c.removeSelectedText();
        c.insertText(asLineBreaks(fieldValue(name, callbacks, now)), format);
        from = c.position();
    }
}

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

/* Page fields of the body depend on the layout: the page count first, then each field's own page. */
void PreparedReport::fillPageFields()
{
    const QString count = QString::number(pageCount());
    for (QTextCursor c = m_doc->find(kPages, 0, QTextDocument::FindCaseSensitively); !c.isNull();
         c = m_doc->find(kPages, c.position(), QTextDocument::FindCaseSensitively))
        c.insertText(count);
    for (QTextCursor c = m_doc->find(kPage, 0, QTextDocument::FindCaseSensitively); !c.isNull();
         c = m_doc->find(kPage, c.position(), QTextDocument::FindCaseSensitively))
        c.insertText(QString::number(pageOfPosition(c.selectionStart()) + 1));
}

int PreparedReport::pageCount() const { return std::max(1, m_doc->pageCount()); }

QSizeF PreparedReport::pageSize() const { return m_doc->pageSize(); }

QString PreparedReport::headerText(int page) const { return pageFields(m_header, page, pageCount()); }

QString PreparedReport::footerText(int page) const { return pageFields(m_footer, page, pageCount()); }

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
    context.palette.setColor(QPalette::Text, Qt::black);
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
    font.setPixelSize(qRound(8.0 * screenDpi() / 72.0));
    painter.setFont(font);
    painter.setPen(QColor(64, 64, 64));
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

QTextCursor PreparedReport::find(const QString& text, int position) const
{
    if (text.isEmpty())
        return {};
    QTextCursor c = m_doc->find(text, position);
    if (c.isNull() && position > 0)
        c = m_doc->find(text, 0);
    return c;
}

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
    return out.join(QLatin1String("\r\n\f")) + QLatin1String("\r\n");
}

QPageLayout PreparedReport::pageLayout() const
{
    return QPageLayout(QPageSize(m_page.paper), m_page.orientation, QMarginsF(0, 0, 0, 0));
}

bool PreparedReport::writePdf(QIODevice& device) const
{
    QPdfWriter writer(&device);
    writer.setResolution(qRound(m_dpi));
    writer.setPageLayout(pageLayout());
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Konfigurationssoftware"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = writer.resolution() / screenDpi();
    for (int p = 0; p < pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        paintPage(painter, p, scale);
    }
    return painter.end();
}

bool PreparedReport::writePdf(const QString& path, QString* error) const
{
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
    printer.setFromTo(0, 0);
}

bool PreparedReport::print(QPrinter& printer) const
{
    printer.setFullPage(true);
    int first = 0, last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = printer.resolution() / screenDpi();
    for (int p = first; p <= last; ++p) {
        if (p > first)
            printer.newPage();
        paintPage(painter, p, scale);
    }
    return painter.end();
}

} // namespace report
