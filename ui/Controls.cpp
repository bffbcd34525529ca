#include "ui/Controls.h"

#include <QMouseEvent>
#include <QTextBlock>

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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

TMemo::TMemo(const QString& designText, QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    if (!designText.isEmpty())
        addLine(designText);
}

void TMemo::addLine(const QString& line) { appendPlainText(line); }

void TMemo::addLines(const std::vector<std::string>& lines)
{
    for (const auto& l : lines)
        appendPlainText(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
}

QString TMemo::line(int index) const { return document()->findBlockByNumber(index).text(); }

QStringList TMemo::lines() const
{
    QStringList out;
    for (int i = 0; i < lineCount(); ++i)
        out << line(i);
    return out;
}

TStatusBar::TStatusBar(const QVector<int>& widths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int w : widths) {
        auto* label = new QLabel(this);
        label->setFixedWidth(w);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panels.push_back(label);
    }
}

QString TStatusBar::panelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

void TStatusBar::setPanelText(int index, const QString& text)
{
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setText(text);
}
