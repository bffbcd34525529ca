/*
 * Widgets and helpers for forms. A coloured label rebuilds its style sheet from three fields on
 * every change. A memo draws only its visible lines from a line store and lets the user select,
 * copy and follow new output. A status bar holds panels that either elide their text or widen to
 * fit it. A spin box accepts both comma and full stop in German number format. Free functions set
 * radio buttons and combo boxes without emitting signals, recolour captions, and make a tab widget
 * step over hidden tabs.
 */
#include "base/Controls.h"

#include <QTabWidget>
#include <memory>
#include "base/Strings.h"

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
#include <limits>

TPanel::TPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The panel starts from the palette's window colour, with no font colour and not bold.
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
    // Only the background returns to the palette. The font colour and bold setting are kept and
    // written back by applyStyle.
    m_color = palette().color(QPalette::Window);
    setStyleSheet({});
    applyStyle();
}

void TPanel::applyStyle()
{
    // The whole sheet is rebuilt from all three fields, so changing one keeps the others. A
    // default, invalid font colour leaves the text colour out.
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
    // The click fires only for a left-button release inside the panel, so a press dragged outside
    // and released there does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

TMemo::TMemo(const QString& designText, QWidget* parent) : QAbstractScrollArea(parent)
{
    // The fixed-width font lets updateScrollBars estimate a line's pixel width from its character
    // count.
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

void TMemo::addLine(std::string_view utf8)
{
    /* A text with line breaks becomes several lines, as the memo shows it. */
    std::size_t start = 0;
    // CR, LF and CRLF each end a line, and CRLF counts as one break. "a\r\nb\nc" gives three
    // lines, and "a\n" gives "a" and an empty line.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\r' && utf8[i] != '\n')
            continue;
        m_store.addText(utf8.substr(start, i - start));
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    m_store.addText(utf8.substr(start));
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

void TMemo::addRecord(const MemoFormat& format, std::span<const std::uint8_t> bytes)
{
    m_store.addRecord(format, bytes);
    scheduleScrollUpdate();
}

void TMemo::clear()
{
    m_store.clear();
    // A cursor of -1 marks that no line has been clicked yet. mousePressEvent relies on this for
    // shift-clicks.
    m_anchor = 0;
    m_cursor = -1;
    verticalScrollBar()->setValue(0);
    scheduleScrollUpdate();
}

int TMemo::lineCount() const
{
    // The line count is capped at INT_MAX so the int-based scroll bars and indexes stay in range.
    return static_cast<int>(std::min<std::size_t>(m_store.lineCount(), std::numeric_limits<int>::max()));
}

QString TMemo::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    return QString::fromStdString(m_store.line(static_cast<std::size_t>(index)));
}

QStringList TMemo::lines() const
{
    QStringList out;
    out.reserve(lineCount());
    if (lineCount() > 0)
        m_store.forEachLine(0, static_cast<std::size_t>(lineCount() - 1),
                            [&](std::size_t, const std::string& l) { out << QString::fromStdString(l); });
    return out;
}

QString TMemo::joinedLines(int first, int last) const
{
    QString out;
    // Gives an empty result for a negative first index or a reversed range, so text() on an empty
    // memo, whose last index is -1, gives "".
    if (first < 0 || first > last)
        return out;
    m_store.forEachLine(static_cast<std::size_t>(first), static_cast<std::size_t>(last), [&](std::size_t i, const std::string& l) {
        if (i != static_cast<std::size_t>(first))
            out += QLatin1Char('\n');
        out += QString::fromStdString(l);
    });
    return out;
}

QString TMemo::text() const { return joinedLines(0, lineCount() - 1); }

std::size_t TMemo::heldBytes() const { return m_store.heldBytes(); }

void TMemo::scheduleScrollUpdate()
{
    /* Many lines arrive per reply: adjust the scroll bars once, when the program is idle again. */
    if (!m_scrollUpdatePending) {
        m_scrollUpdatePending = true;
        // The flag merges any number of adds into one queued call, and updateScrollBars clears it.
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
    // The check runs before the range changes. For example, with 100 lines and 20 visible the
    // range is 0..80; sitting at 80 when 5 lines arrive moves the view to the new maximum 85.
    const bool atEnd = v->value() >= v->maximum();
    v->setRange(0, std::max(0, lineCount() - visible));
    v->setPageStep(visible);
    if (atEnd)
        v->setValue(v->maximum());
    QScrollBar* h = horizontalScrollBar();
    // Width is the advance of '0' times the widest line's characters, plus 8 pixels for margins.
    // It is computed in 64 bits and clamped, so a very long line cannot overflow the int range.
    const qint64 width = qint64{fontMetrics().horizontalAdvance(QLatin1Char('0'))} * static_cast<qint64>(m_store.widestLine()) + 8;
    h->setRange(0, static_cast<int>(std::clamp<qint64>(width - viewport()->width(), 0, std::numeric_limits<int>::max())));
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
    // Two extra rows cover lines cut off at the top and bottom edges.
    const int count = viewport()->height() / h + 2;
    // Text starts 4 pixels in, shifted left by the horizontal scroll position.
    const int x = 4 - horizontalScrollBar()->value();
    const QPalette& pal = palette();
    if (first >= lineCount())
        return;
    /* Only the visible lines are made from what the memo keeps, in order. */
    m_store.forEachLine(static_cast<std::size_t>(first), static_cast<std::size_t>(first + count - 1),
                        [&](std::size_t at, const std::string& text) {
        const int index = static_cast<int>(at);
        const QRect row(0, (index - first) * h, viewport()->width(), h);
        const bool selected = index >= selectionFirst() && index <= selectionLast();
        if (selected)
            p.fillRect(row, pal.highlight());
        p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p.drawText(QRect(x, row.top(), row.width() - x, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   QString::fromStdString(text));
    });
}

int TMemo::lineAt(int y) const
{
    // The result is clamped to an existing line, so a click below the last line selects the last
    // line.
    return std::clamp(verticalScrollBar()->value() + y / lineHeight(), 0, std::max(0, lineCount() - 1));
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (lineCount() == 0 || event->button() != Qt::LeftButton)
        return;
    const int at = lineAt(event->position().toPoint().y());
    // Shift extends the selection from the kept anchor, but only once a cursor exists; otherwise
    // the click starts a new selection.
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
    // When selectionFirst exceeds selectionLast, the whole memo is copied.
    const int first = selectionFirst() <= selectionLast() ? selectionFirst() : 0;
    const int last = selectionFirst() <= selectionLast() ? selectionLast() : lineCount() - 1;
    QGuiApplication::clipboard()->setText(joinedLines(first, last));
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
class TStatusPanel : public QLabel {
public:
    TStatusPanel(int designWidth, QWidget* parent) : QLabel(parent), m_designWidth(designWidth)
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        // The design width is the least width in both modes.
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh()
    {
        // Frame, margin and 8 pixels of slack are kept free of text.
        const int padding = 2 * frameWidth() + 2 * margin() + 8;
        if (m_elided) {
            setMinimumWidth(m_designWidth);
            const int room = std::max(0, width() - padding);
            // In elided mode the middle of the text gives way to fit the current width. Otherwise
            // the least width grows until the full text fits.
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

/* Defined out of the class, so that the class has one home for its type information. */
void TStatusPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Only elided text depends on the width, so only then is the text redone on resize.
    if (m_elided)
        refresh();
}

TStatusBar::TStatusBar(const QVector<int>& widths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < widths.size(); ++i) {
        auto* panel = new TStatusPanel(widths[i], this);
        // Only the last panel stretches and takes the room left over.
        addWidget(panel, i + 1 == widths.size() ? 1 : 0);
        m_panels.push_back(panel);
    }
}

QString TStatusBar::panelText(int index) const
{
    // panelText gives the full text and shownText what is drawn, which differs while elided. An
    // index out of range gives an empty string.
    return index >= 0 && index < m_panels.size() ? m_panels[index]->fullText() : QString();
}

QString TStatusBar::shownText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

QLabel* TStatusBar::addNote(const QString& objectName, const QString& colour)
{
    auto* note = new QLabel(this);
    note->setObjectName(objectName);
    note->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour));
    // The note starts hidden; the caller shows it through the returned label.
    note->hide();
    addPermanentWidget(note);
    return note;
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

std::optional<double> TFloatSpinEdit::parseTyped(const QString& text) const
{
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    t = t.trimmed();
    // A full stop is turned into a comma, so both separators read in German format. A second
    // separator is refused. For example, "12.5" becomes "12,5" and gives 12.5, while "1.000,5" is
    // refused.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
    // Infinity and NaN are refused.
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
    // Counts the digits after the separator. "1,234" with 2 decimals is too precise.
    const bool tooPrecise = sep >= 0 && t.size() - sep - 1 > decimals();
    // Out-of-range, too-precise and full-stop entries are Intermediate, so fixup rewrites them.
    // "12.5" is then shown as textFromValue gives it.
    if (tooPrecise || *v < minimum() || *v > maximum() || t.contains(QLatin1Char('.')))
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

double TFloatSpinEdit::valueFromText(const QString& text) const
{
    const auto v = parseTyped(text);
    // Unreadable text keeps the current value; a readable one is clamped to the range.
    return v ? std::clamp(*v, minimum(), maximum()) : value();
}

void TFloatSpinEdit::fixup(QString& input) const
{
    /* The entry ends: the nearest allowed value, shown in the program's own format. */
    if (const auto v = parseTyped(input))
        input = textFromValue(std::clamp(*v, minimum(), maximum()));
}

TFloatSpinEdit* ItemSpinEdit(const config::ConfigItem& item)
{
    auto* e = new TFloatSpinEdit;
    e->setObjectName(toQString(item.control));
    e->setDecimals(item.decimals);
    e->setRange(item.minimum, item.maximum);
    // Thresholds step by 1, and every other item by 0.1.
    e->setSingleStep(item.kind == config::ItemKind::Threshold ? 1.0 : 0.1);
    e->setValue(item.defaultValue);
    /* The value counts once the entry ends, not after each keystroke. */
    e->setKeyboardTracking(false);
    return e;
}

void SetRadioChecked(QRadioButton* button, bool checked)
{
    const QSignalBlocker block(button);
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    // Qt does not uncheck the checked button of an exclusive group or an auto-exclusive button.
    // Both are relaxed for the uncheck and restored afterwards, with signals blocked throughout.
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
    // An index out of range leaves the box unchanged and returns false.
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
    // An invalid colour restores the application palette's colour for each of the three roles.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, color.isValid() ? color : standard.color(role));
    control->setPalette(p);
}

QColor CaptionColor(const QWidget* control) { return control->palette().color(QPalette::WindowText); }

void SkipHiddenTabs(QTabWidget* tabs)
{
    // The shared pointer lets every copy of the lambda keep the same last index for as long as the
    // connection lives.
    auto last = std::make_shared<int>(tabs->currentIndex());
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs, last](int index) {
        const int count = tabs->count();
        if (index < 0 || tabs->isTabVisible(index) || count == 0) {
            *last = index;
            return;
        }
        // Moving to a lower index searches backward, except that wrapping from the last tab to 0
        // searches forward and wrapping from 0 to the last searches backward. For example, with 5
        // tabs, going from 4 to a hidden 0 lands on 1.
        const int step = (index < *last && !(*last == count - 1 && index == 0)) || (*last == 0 && index == count - 1) ? -1 : 1;
        for (int i = 1; i < count; ++i) {
            // The double modulo keeps the candidate non-negative. For example, index 0, step -1
            // and count 5 give 4.
            const int candidate = ((index + step * i) % count + count) % count;
            if (tabs->isTabVisible(candidate)) {
                // The call emits currentChanged again, and that visible index then becomes the
                // recorded last one.
                tabs->setCurrentIndex(candidate);
                return;
            }
        }
    });
}
