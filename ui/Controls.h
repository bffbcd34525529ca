#pragma once
/// Small widgets the windows share: clickable colour panels, memos, status bars with panels.
#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QString>
#include <QVector>
#include <functional>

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

/// A memo: a plain-text list of lines that only grows until cleared. Appending is cheap however long it gets.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(const QString& designText = {}, QWidget* parent = nullptr);
    void addLine(const QString& line);
    void addLines(const std::vector<std::string>& lines);
    void clearLines() { clear(); }
    int lineCount() const { return document()->blockCount() - (document()->isEmpty() ? 1 : 0); }
    /// The line at index (0-based), as the memo holds it.
    QString line(int index) const;
    QStringList lines() const;
};

/// A status bar made of fixed-width text panels.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(const QVector<int>& widths, QWidget* parent = nullptr);
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    int panelCount() const { return static_cast<int>(m_panels.size()); }

private:
    QVector<QLabel*> m_panels;
};
