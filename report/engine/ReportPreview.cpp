/*
 * Shows a prepared report as a column of page widgets inside a scroll area, with a tool bar for
 * zoom, page navigation, find, printing and saving. Each PageWidget paints its page through the
 * report into an image it keeps; applyZoom resizes every page and drops those images, and
 * noteCached limits how many stay alive. The current page follows the scroll position through
 * updatePageFromScroll or is set by showPage, and markCurrentPage keeps the page box and
 * navigation actions in step. findNext stores the cursor the pages read when repainting, and
 * saveWith remembers a folder per file suffix in the shared ui state.
 */
#include "report/engine/ReportPreview.h"

#include <map>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "report/engine/EngineTexts.h"

namespace report {
namespace {
// Every zoom passes through these bounds in applyZoom, fitted ones included, so a tiny or huge
// viewport cannot shrink pages to nothing or blow them up without limit.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5.0;
// Factor per zoom step: from 1.0, two steps in give 1.5625 and one step out gives 0.8.
constexpr double kZoomStep = 1.25;
// Pixels around and between pages; showPage scrolls to half of it above a page's top.
constexpr int kPageGap = 16;
// At most this many page images are held at once; noteCached enforces it.
constexpr std::size_t kCachedPages = 8;

/* The first two entries fit the page into the window; their texts follow the language. */
constexpr double kZoomEntries[] = {0 /* fit width */, -1 /* fit page */, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

// The action is owned by the widget and named for lookup by object name; an empty key sequence
// leaves it without a shortcut.
QAction* action(QWidget* owner, const QString& name, const QKeySequence& key = {})
{
    auto* a = new QAction(owner);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}
} // namespace

/* One page, painted from the prepared report at the preview's zoom and kept as an image until the
   zoom or the marked text changes. */
class ReportPreview::PageWidget : public QWidget {
public:
    PageWidget(ReportPreview* preview, int page) : QWidget(nullptr), m_preview(preview), m_page(page)
    {
        // The widget starts without a parent until the preview's layout adds it to the page strip;
        // object names count from 1, so page 0 is "Page1".
        setObjectName(QStringLiteral("Page%1").arg(page + 1));
        // Opaque painting is allowed because every paint covers the whole widget with the cached
        // image.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Drops the image and schedules a repaint, so the next paintEvent paints the page afresh.
    void invalidate()
    {
        m_cache = QImage();
        update();
    }
    int page() const { return m_page; }
    // Frees the image without scheduling a repaint; the page is rebuilt the next time Qt asks it
    // to paint.
    void dropCache() { m_cache = QImage(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double dpr = devicePixelRatioF();
        // The image is rebuilt when it was dropped or when the widget's size in device pixels
        // differs, as after a zoom or on a screen with another pixel ratio: 595×842 at ratio 2
        // needs a 1190×1684 image.
        if (m_cache.isNull() || m_cache.size() != size() * dpr) {
            m_cache = QImage(size() * dpr, QImage::Format_RGB32);
            m_cache.setDevicePixelRatio(dpr);
            m_cache.fill(Qt::white);
            QPainter p(&m_cache);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            const QTextCursor found = m_preview->m_found;
            // The found cursor goes to the report only for the page holding the match's start, so
            // the mark is painted on that one page.
            const bool here = !found.isNull() && m_preview->m_report->pageOfPosition(found.selectionStart()) == m_page;
            m_preview->m_report->paintPage(p, m_page, m_preview->m_zoom, here ? found : QTextCursor());
            // Registering this page as freshly painted may drop the image of the least recently
            // painted page.
            m_preview->noteCached(this);
        }
        QPainter p(this);
        p.drawImage(0, 0, m_cache);
        p.setPen(QColor(120, 120, 120));
        // The grey frame is drawn over the image on every paint and is not part of the cache.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    ReportPreview* m_preview;
    int m_page;
    QImage m_cache;
};

ReportPreview::ReportPreview(std::unique_ptr<PreparedReport> report, ReportUi ui, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_report(std::move(report)), m_ui(completed(std::move(ui)))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // The window deletes itself when closed and does not keep the application running.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    Pages = new QScrollArea(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setBackgroundRole(QPalette::Dark);
    Pages->setAlignment(Qt::AlignHCenter);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("PageStrip"));
    auto* layout = new QVBoxLayout(strip);
    layout->setSpacing(kPageGap);
    layout->setContentsMargins(kPageGap, kPageGap, kPageGap, kPageGap);
    // One widget per page is created up front; their sizes are set only by applyZoom at the end of
    // the constructor.
    for (int p = 0; p < m_report->pageCount(); ++p) {
        auto* page = new PageWidget(this, p);
        m_pages.push_back(page);
        layout->addWidget(page, 0, Qt::AlignHCenter);
    }
    Pages->setWidget(strip);
    // Not resizable: the strip keeps the size its layout computes from the fixed page sizes, so
    // the area scrolls rather than squeezing the pages.
    Pages->setWidgetResizable(false);
    setCentralWidget(Pages);
    buildToolBar();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    connect(Pages->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::updatePageFromScroll);
    // Resizes of the viewport reach eventFilter, which recomputes a fitting zoom.
    Pages->viewport()->installEventFilter(this);
    // Starts at 1000×1000 pixels, shrunk to 90% of the screen's available area on smaller screens,
    // and centred there.
    QSize size(1000, 1000);
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        size = size.boundedTo(room.size() * 0.9);
        move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    resize(size);
    retranslate();
    // Needs the tool bar built; it stores zoom 1.0 with width fitting marked, and the fitted zoom
    // itself is computed by refit once the viewport receives its resize event.
    applyZoom(1.0, Fit::Width);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar()
{
    // The tool bar's title is set by retranslate.
    QToolBar* bar = addToolBar(QString());
    ToolBar = bar;
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);

    PrintAction = action(this, QStringLiteral("PrintAction"), QKeySequence::Print);
    PdfAction = action(this, QStringLiteral("PdfAction"), Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    TextAction = action(this, QStringLiteral("TextAction"));
    bar->addAction(PrintAction);
    bar->addAction(PdfAction);
    bar->addAction(TextAction);
    /* The tool bar's buttons take no focus of their own: these three are reached with Tab. */
    for (QAction* a : {PrintAction, PdfAction, TextAction})
        bar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    bar->addSeparator();

    ZoomOutAction = action(this, QStringLiteral("ZoomOutAction"), QKeySequence::ZoomOut);
    // The button texts are fixed symbols; retranslate sets only their tool tips.
    ZoomOutAction->setText(QStringLiteral("−"));
    ZoomInAction = action(this, QStringLiteral("ZoomInAction"), QKeySequence::ZoomIn);
    ZoomInAction->setText(QStringLiteral("+"));
    ZoomBox = new QComboBox(bar);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    for (const double zoom : kZoomEntries)
        ZoomBox->addItem(zoom > 0 ? QStringLiteral("%1 %").arg(qRound(zoom * 100)) : QString(), zoom);
    bar->addAction(ZoomOutAction);
    bar->addWidget(ZoomBox);
    bar->addAction(ZoomInAction);
    bar->addSeparator();

    FirstPageAction = action(this, QStringLiteral("FirstPageAction"), Qt::CTRL | Qt::Key_Home);
    FirstPageAction->setText(QStringLiteral("|◀"));
    PrevPageAction = action(this, QStringLiteral("PrevPageAction"), Qt::Key_PageUp);
    PrevPageAction->setText(QStringLiteral("◀"));
    NextPageAction = action(this, QStringLiteral("NextPageAction"), Qt::Key_PageDown);
    NextPageAction->setText(QStringLiteral("▶"));
    LastPageAction = action(this, QStringLiteral("LastPageAction"), Qt::CTRL | Qt::Key_End);
    LastPageAction->setText(QStringLiteral("▶|"));
    PageBox = new QSpinBox(bar);
    PageBox->setObjectName(QStringLiteral("PageBox"));
    PageBox->setRange(1, m_report->pageCount());
    PageCountLabel = new QLabel(bar);
    PageCountLabel->setObjectName(QStringLiteral("PageCountLabel"));
    bar->addAction(FirstPageAction);
    bar->addAction(PrevPageAction);
    bar->addWidget(PageBox);
    bar->addWidget(PageCountLabel);
    bar->addAction(NextPageAction);
    bar->addAction(LastPageAction);
    bar->addSeparator();

    FindText = new QLineEdit(bar);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setClearButtonEnabled(true);
    FindText->setMaximumWidth(180);
    FindAction = action(this, QStringLiteral("FindAction"), QKeySequence::FindNext);
    bar->addWidget(FindText);
    bar->addAction(FindAction);
    bar->addSeparator();
    CloseAction = action(this, QStringLiteral("CloseAction"), Qt::Key_Escape);
    bar->addAction(CloseAction);

    connect(PrintAction, &QAction::triggered, this, &ReportPreview::printReport);
    connect(PdfAction, &QAction::triggered, this, &ReportPreview::savePdf);
    connect(TextAction, &QAction::triggered, this, &ReportPreview::exportText);
    connect(ZoomInAction, &QAction::triggered, this, &ReportPreview::zoomIn);
    connect(ZoomOutAction, &QAction::triggered, this, &ReportPreview::zoomOut);
    // activated fires only on a user's choice, not when applyZoom sets the current index, so
    // selecting an entry from code does not zoom again; data 0 means fit width, below 0 fit page,
    // otherwise a plain zoom.
    connect(ZoomBox, &QComboBox::activated, this, [this](int index) {
        const double z = ZoomBox->itemData(index).toDouble();
        if (z == 0)
            fitWidth();
        else if (z < 0)
            fitPage();
        else
            setZoom(z);
    });
    connect(FirstPageAction, &QAction::triggered, this, [this] { showPage(0); });
    // Neighbours are passed unchecked; showPage clamps them to the first and last page.
    connect(PrevPageAction, &QAction::triggered, this, [this] { showPage(m_currentPage - 1); });
    connect(NextPageAction, &QAction::triggered, this, [this] { showPage(m_currentPage + 1); });
    connect(LastPageAction, &QAction::triggered, this, [this] { showPage(m_report->pageCount() - 1); });
    // The box counts from 1 and pages from 0; markCurrentPage blocks the box's signals, so this
    // runs only on user input.
    connect(PageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    // Return in the field and the find action both continue after the previous match.
    connect(FindText, &QLineEdit::returnPressed, this, [this] { findNext(FindText->text()); });
    connect(FindAction, &QAction::triggered, this, [this] { findNext(FindText->text()); });
    connect(CloseAction, &QAction::triggered, this, &QWidget::close);
}

void ReportPreview::applyZoom(double zoom, Fit fit)
{
    m_fit = fit;
    // Fitting a 595-wide page into 40 pixels gives about 0.067, which is raised to 0.1 here.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QSizeF page = m_report->pageSize() * m_zoom;
    for (PageWidget* w : m_pages) {
        w->setFixedSize(page.toSize());
        // Every cached image is dropped because it has the old size.
        w->invalidate();
    }
    if (QWidget* strip = Pages->widget()) {
        // Activating the layout and resizing the strip now makes the page positions current for
        // the showPage below.
        strip->layout()->activate();
        strip->adjustSize();
    }
    const int percent = qRound(m_zoom * 100);
    for (int i = 0; i < ZoomBox->count(); ++i) {
        const double z = ZoomBox->itemData(i).toDouble();
        // A fit selects its own entry, a plain zoom the entry with the same rounded percent; a
        // zoom such as 156 % matches none and leaves the box's selection as it was.
        const bool match = (fit == Fit::Width && z == 0) || (fit == Fit::Page && z < 0)
                           || (fit == Fit::None && z > 0 && qRound(z * 100) == percent);
        if (match) {
            ZoomBox->setCurrentIndex(i);
            break;
        }
    }
    statusBar()->showMessage(et(Et::ZoomStatus).arg(percent));
    // Scrolls back to the current page, since resizing the pages moved every page's position.
    showPage(m_currentPage);
}

void ReportPreview::setZoom(double zoom) { applyZoom(zoom, Fit::None); }
// Stepping leaves fit mode, so later resizes keep the stepped zoom.
void ReportPreview::zoomIn() { applyZoom(m_zoom * kZoomStep, Fit::None); }
void ReportPreview::zoomOut() { applyZoom(m_zoom / kZoomStep, Fit::None); }

/* The room for a page leaves space for the vertical scroll bar, so that fitting never adds a horizontal one. */
double ReportPreview::roomWidth() const
{
    // When the vertical bar is shown the viewport already excludes it; otherwise its width is
    // reserved so a bar appearing after the fit leaves the pages fitting. Viewport 800 with a
    // 17-pixel bar hint gives 800 − 17 − 32 − 2 = 749.
    const int bar = Pages->verticalScrollBar()->isVisible() ? 0 : Pages->verticalScrollBar()->sizeHint().width();
    return Pages->viewport()->width() - bar - 2.0 * kPageGap - 2;
}

void ReportPreview::fitWidth()
{
    const double room = roomWidth();
    // A 595-wide page in 749 pixels of room gives a zoom of about 1.26.
    applyZoom(room / m_report->pageSize().width(), Fit::Width);
}

void ReportPreview::fitPage()
{
    const QSizeF page = m_report->pageSize();
    const double w = roomWidth() / page.width();
    // The height room subtracts the gaps above and below; the smaller ratio makes the whole page
    // fit both ways.
    const double h = (Pages->viewport()->height() - 2.0 * kPageGap) / page.height();
    applyZoom(std::min(w, h), Fit::Page);
}

// Called on every viewport resize; a plain zoom stays unchanged.
void ReportPreview::refit()
{
    if (m_fit == Fit::Width)
        fitWidth();
    else if (m_fit == Fit::Page)
        fitPage();
}

/* A fitting zoom follows the room the pages have, whenever and in whatever order it changes. */
void ReportPreview::retranslate()
{
    // Without a report title the window gets the generic title; the page count label and zoom
    // status are filled too.
    setWindowTitle(m_report->title().isEmpty() ? et(Et::PreviewTitle) : et(Et::PreviewTitleOf).arg(m_report->title()));
    ToolBar->setWindowTitle(et(Et::PreviewToolBar));
    PrintAction->setText(et(Et::Print));
    PdfAction->setText(et(Et::SavePdf));
    TextAction->setText(et(Et::ExportText));
    ZoomOutAction->setToolTip(et(Et::ZoomOut));
    ZoomInAction->setToolTip(et(Et::ZoomIn));
    ZoomBox->setItemText(0, et(Et::FitWidth));
    ZoomBox->setItemText(1, et(Et::FitPage));
    FirstPageAction->setToolTip(et(Et::FirstPage));
    PrevPageAction->setToolTip(et(Et::PrevPage));
    NextPageAction->setToolTip(et(Et::NextPage));
    LastPageAction->setToolTip(et(Et::LastPage));
    PageCountLabel->setText(et(Et::PageCount).arg(m_report->pageCount()));
    FindText->setPlaceholderText(et(Et::FindPlaceholder));
    FindAction->setText(et(Et::Find));
    CloseAction->setText(et(Et::Close));
    statusBar()->showMessage(et(Et::ZoomStatus).arg(qRound(m_zoom * 100)));
}

void ReportPreview::changeEvent(QEvent* event)
{
    // The ToolBar check skips a language change arriving before buildToolBar has created the
    // controls retranslate uses.
    if (event->type() == QEvent::LanguageChange && ToolBar)
        retranslate();
    QMainWindow::changeEvent(event);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The event still reaches the base class, so the viewport resizes normally.
    if (watched == Pages->viewport() && event->type() == QEvent::Resize)
        refit();
    return QMainWindow::eventFilter(watched, event);
}

void ReportPreview::showPage(int page)
{
    // Clamping lets callers pass the current page ±1 without checking the ends.
    page = std::clamp(page, 0, m_report->pageCount() - 1);
    // Puts the page's top half a gap below the viewport's top; setValue runs updatePageFromScroll
    // at once, and the markCurrentPage after it makes the asked page current even when another
    // page sits in the middle, as near the report's end.
    Pages->verticalScrollBar()->setValue(m_pages[static_cast<std::size_t>(page)]->y() - kPageGap / 2);
    markCurrentPage(page);
}

void ReportPreview::markCurrentPage(int page)
{
    m_currentPage = page;
    // Blocking keeps the box from re-entering showPage through its valueChanged connection.
    const QSignalBlocker block(PageBox);
    PageBox->setValue(page + 1);
    FirstPageAction->setEnabled(page > 0);
    PrevPageAction->setEnabled(page > 0);
    NextPageAction->setEnabled(page + 1 < m_report->pageCount());
    LastPageAction->setEnabled(page + 1 < m_report->pageCount());
}

void ReportPreview::updatePageFromScroll()
{
    // The current page is the last whose top is at or above the viewport's vertical middle: with
    // pages 900 high and 16 gap, page 1 starts at 932, so a middle at 1000 gives page 1.
    const int middle = Pages->verticalScrollBar()->value() + Pages->viewport()->height() / 2;
    int page = 0;
    for (const PageWidget* w : m_pages)
        if (w->y() <= middle)
            page = w->page();
    if (page != m_currentPage)
        markCurrentPage(page);
}

/* Only the pages painted last keep their images: scrolling through a long report costs no more memory
   than a few pages. */
void ReportPreview::noteCached(PageWidget* page)
{
    // The page moves to the back; the front is the least recently painted.
    m_cached.erase(std::remove(m_cached.begin(), m_cached.end(), page), m_cached.end());
    m_cached.push_back(page);
    while (m_cached.size() > kCachedPages) {
        // Only the image goes; the page widget stays in the strip.
        m_cached.front()->dropCache();
        m_cached.erase(m_cached.begin());
    }
}

// Used after a search, since the mark may have moved to another page and every image is stale.
void ReportPreview::repaintPages()
{
    for (PageWidget* w : m_pages)
        w->invalidate();
}

bool ReportPreview::findNext(const QString& text)
{
    // The search continues after the last match only for an unchanged text that was found; a new
    // text, or a retry after a miss, starts at position 0, so a miss after the last match wraps
    // around.
    const bool again = text == m_lastSearch && !m_found.isNull();
    m_lastSearch = text;
    const QTextCursor found = m_report->find(text, again ? m_found.selectionEnd() : 0);
    m_found = found;
    // Repaints also on a miss, to remove the old mark.
    repaintPages();
    if (found.isNull()) {
        // An empty text only clears the mark, with no message.
        if (!text.isEmpty())
            statusBar()->showMessage(et(Et::NotFound).arg(text));
        return false;
    }
    const int page = m_report->pageOfPosition(found.selectionStart());
    showPage(page);
    const QRectF line = m_report->lineRectOnPage(found.selectionStart());
    const PageWidget* w = m_pages[static_cast<std::size_t>(page)];
    // The line's centre is scaled by the zoom into the page widget's position and kept in view
    // with 50 pixels of margin sideways and the line's height plus 50 vertically.
    Pages->ensureVisible(w->x() + qRound(line.center().x() * m_zoom), w->y() + qRound(line.center().y() * m_zoom),
                         50, qRound(line.height() * m_zoom) + 50);
    statusBar()->showMessage(et(Et::FoundOnPage).arg(text).arg(page + 1));
    return true;
}

// A separator is added only between kept characters, so leading and trailing runs leave nothing: "
// a  b " gives "a_b".
QString reportFileBase(const QString& title)
{
    QString base;
    bool gap = false;
    for (const QChar c : title) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            if (gap && !base.isEmpty())
                base += QLatin1Char('_');
            base += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return base;
}

QString ReportPreview::proposedName(const QString& suffix) const
{
    // Folders are remembered per suffix, so PDF and text each propose where the last file of that
    // kind went; with none, the home folder.
    const auto known = m_ui.saveFolders->find(suffix);
    const QString folder = known != m_ui.saveFolders->end() ? known->second : QString();
    QString base = reportFileBase(m_report->title());
    if (base.isEmpty())
        base = et(Et::DefaultFileName);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(base + suffix);
}

bool ReportPreview::printReport()
{
    // The report prepares the printer before the dialog opens; a cancelled dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    m_report->setUpPrinter(printer);
    if (!m_ui.printDialog(this, printer))
        return false;
    // Cancel and failure both return false; only a failure shows a message.
    if (!m_report->print(printer)) {
        m_ui.message(this, et(Et::PrintFailed));
        return false;
    }
    return true;
}

bool ReportPreview::saveWith(const QString& title, const QString& filter, const QString& suffix,
                             const std::function<bool(const QString&, QString*)>& write)
{
    QString name = m_ui.saveFileName(this, title, filter, proposedName(suffix));
    if (name.isEmpty())
        return false;
    // A name without suffix gets the default: "bericht" becomes "bericht.pdf", while a name with
    // any other suffix keeps it.
    if (QFileInfo(name).suffix().isEmpty())
        name += suffix;
    QString error;
    // The writer fills in the error text shown to the user.
    if (!write(name, &error)) {
        m_ui.message(this, error);
        return false;
    }
    (*m_ui.saveFolders)[suffix] = QFileInfo(name).absolutePath();
    statusBar()->showMessage(et(Et::PreviewSaved).arg(QDir::toNativeSeparators(name)));
    return true;
}

bool ReportPreview::savePdf()
{
    return saveWith(et(Et::PdfDialogTitle), et(Et::PdfDialogFilter), QStringLiteral(".pdf"),
                    [this](const QString& name, QString* error) { return m_report->writePdf(name, error); });
}

bool ReportPreview::exportText()
{
    return saveWith(et(Et::TextDialogTitle), et(Et::TextDialogFilter), QStringLiteral(".txt"),
                    [this](const QString& name, QString* error) { return m_report->writeText(name, error); });
}

} // namespace report
