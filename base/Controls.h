#pragma once
/// Small widgets the windows share: clickable colour panels, memos, status bars with panels.
#include <QColor>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QDoubleSpinBox>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <QStatusBar>
#include <QString>
#include <QVector>
#include <functional>

#include "base/MemoStore.h"
#include "config/ConfigFile.h"
#include "config/Items.h"

/// A panel with a caption and a background colour that reports clicks.
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(const QString& caption = {}, QWidget* parent = nullptr);
    QColor Color() const { return m_color; }
    void setColor(const QColor& color);
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    /// Default colour: the palette's window colour.
    void setDefaultColor();

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyStyle();
    QColor m_color;
    QColor m_fontColor;
    bool m_bold = false;

public:
    void setBold(bool bold);
};

/// A memo: a list of text lines that only grows until cleared, as the log pages use it.
/// Appending costs the same however many lines it holds: lines are kept as UTF-8 or as records (a
/// received report, say) in a MemoStore, nothing is made or laid out until painted, and only the
/// visible lines are painted. Lines can be selected with the mouse and copied (Ctrl+C, Ctrl+A,
/// context menu).
class TMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMemo(const QString& designText = {}, QWidget* parent = nullptr);

    /// Adds a line; carriage returns and line feeds inside the text start new lines.
    void addLine(const QString& line);
    void addLine(std::string_view utf8);
    void addLine(const char* utf8) { addLine(std::string_view(utf8)); }
    void addLines(const std::vector<std::string>& lines);
    /// Adds the lines of a record; the memo keeps its bytes and lets `format` make the lines when
    /// they are shown. The format's lines must not contain line breaks.
    void addRecord(const MemoFormat& format, std::span<const std::uint8_t> bytes);
    void clear();
    /// Lines held (at most INT_MAX are shown).
    int lineCount() const;
    /// The line at index (0-based).
    QString line(int index) const;
    QStringList lines() const;
    /// All lines joined by line feeds.
    QString text() const;
    /// Bytes held for the text and its index (for the memory figures of the benchmarks).
    std::size_t heldBytes() const;

    /// Selected lines as [first, last]; first > last when nothing is selected.
    int selectionFirst() const { return m_cursor < 0 ? 0 : std::min(m_anchor, m_cursor); }
    int selectionLast() const { return m_cursor < 0 ? -1 : std::max(m_anchor, m_cursor); }
    void selectAll();
    void copySelection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// The lines first .. last (inclusive) joined by line feeds.
    QString joinedLines(int first, int last) const;
    void scheduleScrollUpdate();
    void updateScrollBars();
    int lineHeight() const;
    int lineAt(int y) const;

    MemoStore m_store;
    bool m_scrollUpdatePending = false;
    int m_anchor = 0;
    int m_cursor = -1;
};

/// A status bar made of text panels. Each panel is at least its design width and grows with its text,
/// so nothing is cut off; the last panel takes the remaining width. A panel set to elide shows a text
/// too long for it shortened in the middle ("/home/…/anlage.zav"), with the full text as tooltip.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(const QVector<int>& widths, QWidget* parent = nullptr);
    /// The panel's full text (also while it is shown shortened).
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    /// Shortens the panel's text in the middle instead of widening the panel (long file names).
    void setPanelElided(int index, bool elided = true);
    /// The text the panel shows right now.
    QString shownText(int index) const;
    /// A bold note in the given colour beside the panels (hidden until shown), never over them.
    QLabel* addNote(const QString& objectName, const QString& colour);

private:
    QVector<class TStatusPanel*> m_panels;
};

/// A float spin edit as technicians type into it: "12.5" and "12,5" both mean 12,5 (the numeric keypad's
/// separator differs between keyboard layouts), and a value beyond the limits is taken while typing and
/// set to the nearest limit when the entry ends ("500" in a field up to 100 becomes 100,0).
class TFloatSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TFloatSpinEdit(QWidget* parent = nullptr);
    /// The number a typed text means, before limits and rounding; nothing when it is no number.
    std::optional<double> parseTyped(const QString& text) const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
};

/// A spin edit for a configuration item: its name, decimals, limits and default from the item table;
/// switching points step by 1, the other items by 0.1. Its value changes when the entry ends.
TFloatSpinEdit* ItemSpinEdit(const config::ConfigItem& item);

/// A colour panel's colour as configuration files and the model keep it (red + 256 * green +
/// 65536 * blue), and back.
inline QColor ColourToQColor(config::ColourValue v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

inline config::ColourValue QColorToColour(const QColor& c)
{
    return config::colourValue(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                               static_cast<std::uint8_t>(c.blue()));
}

class QTabWidget;

/// Keeps the keyboard off hidden sheets: Qt's tab bar moves to a hidden tab with the arrow keys and
/// Ctrl+Tab, showing a sheet the device type does not have. The selection goes on in the same
/// direction to the next shown sheet instead.
void SkipHiddenTabs(QTabWidget* tabs);

class QRadioButton;
class QComboBox;

/// Checks or unchecks a radio button; unchecking works in exclusive groups too (a file may leave a
/// whole group unchecked). Emits no change signals.
void SetRadioChecked(QRadioButton* button, bool checked);

/// Selects index in a drop-down list when it has such an item; any other index leaves the selection
/// as it is (a plain QComboBox would clear it). Emits no change signals. Returns whether it selected.
bool SelectComboIndex(QComboBox* box, int index);

/// Caption colour of a control (radio buttons coloured by the range rules); invalid colour resets it.
void SetCaptionColor(QWidget* control, const QColor& color);
QColor CaptionColor(const QWidget* control);
