/*
 * Provides small widgets and helpers: a label panel whose background, font color and boldness are
 * rebuilt into one style sheet on every change; a memo that only appends UTF-8 lines into growing
 * byte chunks, paints just the visible rows and supports line selection and copying; a status bar
 * of panels that either elide their full text or widen to fit it; a double spin box that reads
 * decimal comma or point input; and functions that check radio buttons or select combo entries
 * without emitting signals, or recolor captions.
 */
#include "ui/Controls.h"

#include <QMouseEvent>
#include <cmath>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

TPanel::TPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setDefaultColor();
}

void TPanel::setColor(const QColor& color)
{
    m_color = color;
    applyStyle();
}

void TPanel::setFontColor(const QColor& color)
{
    m_fontColor = color;
    applyStyle();
}

void TPanel::setBold(bool bold)
{
    m_bold = bold;
    applyStyle();
}

void TPanel::setDefaultColor()
{
    m_color = palette().color(QPalette::Window);
    setStyleSheet({});
    applyStyle();
}

void TPanel::applyStyle()
{
    // Every setter rebuilds the whole sheet from the three fields, so changing one keeps the
    // others; an invalid m_fontColor, as a default QColor is, leaves the text color to the style.
    QString css = QStringLiteral("background-color: %1;").arg(m_color.name());
    if (m_fontColor.isValid())
        css += QStringLiteral(" color: %1;").arg(m_fontColor.name());
    if (m_bold)
        css += QStringLiteral(" font-weight: bold;");
    setStyleSheet(css);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the panel, so dragging off the
    // panel before releasing cancels it; OnClick may be unset.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

namespace {
/* Chunks grow from small to 1 MiB, so short memos stay small and long ones allocate rarely. */
constexpr std::size_t kFirstChunkBytes = 4 << 10;
// Chunk sizes start at 4 KiB and double per new chunk (8, 16, ... KiB) until they reach this 1 MiB
// cap.
constexpr std::size_t kChunkBytes = 1 << 20;
} // namespace

TMemo::TMemo(const QString& designText, QWidget* parent) : QAbstractScrollArea(parent)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(mono);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!designText.isEmpty())
        addLine(designText);
}

// A line is stored as a (chunk, offset, length) reference and never spans chunks. When the current
// chunk lacks room, a new one is allocated, never smaller than the line itself, so a 3 MB line
// gets a 3 MB chunk. Example: with 4000 of 4096 bytes used, a 200-byte line opens an 8192-byte
// chunk, and the 96 bytes left behind stay allocated and counted.
void TMemo::appendOne(std::string_view utf8)
{
    const std::size_t n = utf8.size();
    if (m_chunks.empty() || m_chunkUsed + n > m_chunkSize) {
        m_chunkSize = m_chunks.empty() ? kFirstChunkBytes : std::min(m_chunkSize * 2, kChunkBytes);
        m_chunkSize = std::max(m_chunkSize, n);
        // The bytes are left uninitialized; only ranges that some LineRef covers are ever read.
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(m_chunkSize));
        m_heldChunkBytes += m_chunkSize;
        m_chunkUsed = 0;
    }
    std::copy(utf8.begin(), utf8.end(), m_chunks.back().get() + m_chunkUsed);
    m_lines.push_back({static_cast<std::uint32_t>(m_chunks.size() - 1), static_cast<std::uint32_t>(m_chunkUsed),
                       static_cast<std::uint32_t>(n)});
    m_chunkUsed += n;
    // The longest line in bytes sets the horizontal scroll range in updateScrollBars.
    m_longestLine = std::max(m_longestLine, n);
}

void TMemo::addLine(std::string_view utf8)
{
    /* A text with line breaks becomes several lines, as the memo shows it. */
    std::size_t start = 0;
    // CR, LF and CRLF each end one line, with CRLF consumed as a single break. Example: "a\r\nb\n"
    // gives "a", "b" and a final empty line.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\r' && utf8[i] != '\n')
            continue;
        appendOne(utf8.substr(start, i - start));
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The text after the last break is always appended, so an empty text adds one empty line.
    appendOne(utf8.substr(start));
    scheduleScrollUpdate();
}

void TMemo::addLine(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    addLine(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void TMemo::addLines(const std::vector<std::string>& lines)
{
    for (const auto& l : lines)
        addLine(std::string_view(l));
}

void TMemo::clear()
{
    // Clearing frees all chunks and shrinks the line table, so heldBytes falls to zero and the
    // next line starts again with a 4 KiB chunk; a cursor of -1 means no selection start.
    m_chunks.clear();
    m_chunkUsed = 0;
    m_chunkSize = 0;
    m_heldChunkBytes = 0;
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_longestLine = 0;
    m_anchor = 0;
    m_cursor = -1;
    verticalScrollBar()->setValue(0);
    scheduleScrollUpdate();
}

// Expects an index in range; line() checks it before calling.
std::string_view TMemo::lineBytes(int index) const
{
    const LineRef& r = m_lines[static_cast<std::size_t>(index)];
    return {m_chunks[r.chunk].get() + r.offset, r.length};
}

QString TMemo::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const auto b = lineBytes(index);
    return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
}

QStringList TMemo::lines() const
{
    QStringList out;
    out.reserve(lineCount());
    for (int i = 0; i < lineCount(); ++i)
        out << line(i);
    return out;
}

QString TMemo::text() const { return lines().join(QLatin1Char('\n')); }

std::size_t TMemo::heldBytes() const
{
    // Counts whole allocated chunks, unused tails included, plus the line table's capacity rather
    // than its size.
    return m_heldChunkBytes + m_lines.capacity() * sizeof(LineRef);
}

void TMemo::scheduleScrollUpdate()
{
    /* Many lines arrive per reply: adjust the scroll bars once, when the program is idle again. */
    if (!m_scrollUpdatePending) {
        m_scrollUpdatePending = true;
        QMetaObject::invokeMethod(this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
    }
}

int TMemo::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

void TMemo::updateScrollBars()
{
    m_scrollUpdatePending = false;
    /* A memo scrolled to its last line follows new lines; one the user scrolled up stays where it is. */
    const int visible = std::max(1, viewport()->height() / lineHeight());
    QScrollBar* v = verticalScrollBar();
    // Read before the range changes, so a memo at its end before new lines arrive stays at its end
    // afterwards.
    const bool atEnd = v->value() >= v->maximum();
    // The vertical value is a line index, not pixels; the range stops where the last line fits.
    // Example: 100 lines with 20 visible give 0..80.
    v->setRange(0, std::max(0, lineCount() - visible));
    v->setPageStep(visible);
    if (atEnd)
        v->setValue(v->maximum());
    QScrollBar* h = horizontalScrollBar();
    // Width is estimated from the width of '0' times the longest line's byte count plus 8 px,
    // which fits the fixed font; multi-byte characters count once per byte.
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * static_cast<int>(m_longestLine) + 8;
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(viewport()->width());
    viewport()->update();
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int h = lineHeight();
    const int first = verticalScrollBar()->value();
    // Two extra rows cover a partly visible row at the bottom and the remainder of the division.
    const int count = viewport()->height() / h + 2;
    // A 4 px left margin, shifted by the horizontal scroll value in pixels.
    const int x = 4 - horizontalScrollBar()->value();
    const QPalette& pal = palette();
    for (int i = 0; i < count && first + i < lineCount(); ++i) {
        const int index = first + i;
        const QRect row(0, i * h, viewport()->width(), h);
        const bool selected = index >= selectionFirst() && index <= selectionLast();
        if (selected)
            p.fillRect(row, pal.highlight());
        p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p.drawText(QRect(x, row.top(), row.width() - x, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   line(index));
    }
}

int TMemo::lineAt(int y) const
{
    // Positions below the last line map to the last line, and on an empty memo to 0.
    return std::clamp(verticalScrollBar()->value() + y / lineHeight(), 0, std::max(0, lineCount() - 1));
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (lineCount() == 0 || event->button() != Qt::LeftButton)
        return;
    const int at = lineAt(event->position().toPoint().y());
    // Shift extends from the old anchor only when a cursor exists; otherwise the click starts a
    // new selection at that line.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_cursor < 0)
        m_anchor = at;
    m_cursor = at;
    viewport()->update();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (lineCount() == 0 || !(event->buttons() & Qt::LeftButton))
        return;
    m_cursor = lineAt(event->position().toPoint().y());
    viewport()->update();
}

void TMemo::selectAll()
{
    m_anchor = 0;
    // On an empty memo this sets the cursor to -1.
    m_cursor = lineCount() - 1;
    viewport()->update();
}

void TMemo::copySelection() const
{
    QStringList out;
    // When selectionFirst exceeds selectionLast, every line is copied.
    const int first = selectionFirst() <= selectionLast() ? selectionFirst() : 0;
    const int last = selectionFirst() <= selectionLast() ? selectionLast() : lineCount() - 1;
    for (int i = first; i <= last; ++i)
        out << line(i);
    QGuiApplication::clipboard()->setText(out.join(QLatin1Char('\n')));
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        copySelection();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Kopieren"), this, &TMemo::copySelection);
    menu.addAction(QStringLiteral("Alles markieren"), this, &TMemo::selectAll);
    menu.exec(event->globalPos());
}

/* A status panel keeps its full text; when eliding it shows what fits, else it widens to the text. */
class StatusPanel : public QLabel {
public:
    StatusPanel(int designWidth, QWidget* parent) : QLabel(parent), m_designWidth(designWidth)
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setMinimumWidth(designWidth);
    }
    QString fullText() const { return m_full; }
    void setFullText(const QString& text)
    {
        m_full = text;
        setToolTip(text);
        refresh();
    }
    void setElided(bool elided)
    {
        m_elided = elided;
        refresh();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        if (m_elided)
            refresh();
    }

private:
    void refresh()
    {
        // Padding is the frame and margin on both sides plus 8 px.
        const int padding = 2 * frameWidth() + 2 * margin() + 8;
        // Eliding shows the middle-elided text within the current width and must refresh on each
        // resize; otherwise the minimum width grows to the full text, never below the design
        // width.
        if (m_elided) {
            setMinimumWidth(m_designWidth);
            const int room = std::max(0, width() - padding);
            setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, room));
        } else {
            setMinimumWidth(std::max(m_designWidth, fontMetrics().horizontalAdvance(m_full) + padding));
            setText(m_full);
        }
    }
    int m_designWidth;
    QString m_full;
    bool m_elided = false;
};

TStatusBar::TStatusBar(const QVector<int>& widths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < widths.size(); ++i) {
        auto* panel = new StatusPanel(widths[i], this);
        // Only the last panel stretches, taking the remaining width; the others keep their design
        // widths.
        addWidget(panel, i + 1 == widths.size() ? 1 : 0);
        m_panels.push_back(panel);
    }
}

QString TStatusBar::panelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->fullText() : QString();
}

QString TStatusBar::shownText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

void TStatusBar::setPanelText(int index, const QString& text)
{
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setFullText(text);
}

void TStatusBar::setPanelElided(int index, bool elided)
{
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setElided(elided);
}

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent) : QDoubleSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

// Strips prefix and suffix, turns '.' into ',' and parses in the German locale, so "1.5" and "1,5"
// both read 1.5; a second separator, as in "1.000,5", is refused, and so are infinite and NaN
// results.
std::optional<double> TFloatSpinEdit::parseTyped(const QString& text) const
{
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    t = t.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QValidator::State TFloatSpinEdit::validate(QString& input, int&) const
{
    QString t = input;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    t = t.trimmed();
    /* Part of a number while typing: nothing yet, a sign, or a separator still waiting for digits. */
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+") || t.endsWith(QLatin1Char(',')) ||
        t.endsWith(QLatin1Char('.')))
        return parseTyped(t + QLatin1Char('0')) || t.size() <= 1 ? QValidator::Intermediate : QValidator::Invalid;
    const auto v = parseTyped(t);
    if (!v)
        return QValidator::Invalid;
    const qsizetype sep = std::max(t.indexOf(QLatin1Char(',')), t.indexOf(QLatin1Char('.')));
    const bool tooPrecise = sep >= 0 && t.size() - sep - 1 > decimals();
    // Too many decimals, a value out of range or a '.' separator stay Intermediate rather than
    // Acceptable, so fixup rewrites the entry in the spin box's own format.
    if (tooPrecise || *v < minimum() || *v > maximum() || t.contains(QLatin1Char('.')))
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

double TFloatSpinEdit::valueFromText(const QString& text) const
{
    const auto v = parseTyped(text);
    // Parsed values are clamped into range; text that cannot be parsed keeps the current value.
    return v ? std::clamp(*v, minimum(), maximum()) : value();
}

void TFloatSpinEdit::fixup(QString& input) const
{
    /* The entry ends: the nearest allowed value, shown in the program's own format. */
    if (const auto v = parseTyped(input))
        input = textFromValue(std::clamp(*v, minimum(), maximum()));
}

void SetRadioChecked(QRadioButton* button, bool checked)
{
    // Signals are blocked, so no handler sees this programmatic change.
    const QSignalBlocker block(button);
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    // Qt does not uncheck the checked button of an exclusive group or an auto-exclusive button, so
    // exclusivity is switched off around setChecked and restored afterwards.
    if (!checked && exclusive)
        group->setExclusive(false);
    const bool autoExclusive = button->autoExclusive();
    if (!checked)
        button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(autoExclusive);
    if (!checked && exclusive)
        group->setExclusive(true);
}

bool SelectComboIndex(QComboBox* box, int index)
{
    // Returns false and leaves the box unchanged for an index outside its entries; otherwise the
    // selection emits no signals.
    if (index < 0 || index >= box->count())
        return false;
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
    return true;
}

void SetCaptionColor(QWidget* control, const QColor& color)
{
    QPalette p = control->palette();
    const QPalette standard = QApplication::palette(control);
    // An invalid color restores each role from the application palette for this widget, so the
    // caption returns to its standard color.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, color.isValid() ? color : standard.color(role));
    control->setPalette(p);
}

// Reads WindowText, one of the three roles that SetCaptionColor sets together.
QColor CaptionColor(const QWidget* control) { return control->palette().color(QPalette::WindowText); }
