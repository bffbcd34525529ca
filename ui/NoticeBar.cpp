/*
 * A notice bar that starts hidden and holds a word-wrapped selectable text, an action button and a
 * close button. showNotice fills the text, stores the action and shows the bar; dismiss forgets
 * the action and hides it. The action button's handler copies the action before dismissing,
 * because dismiss empties m_run, and then runs the copy. text() reports the label only while the
 * bar is shown.
 */
#include "ui/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("NoticeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 243, 205));
    p.setColor(QPalette::WindowText, QColor(60, 45, 0));
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("NoticeText"));
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("NoticeAction"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("NoticeClose"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_action);
    layout->addWidget(m_close);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Copied first: dismiss clears m_run, and the action may itself call showNotice again,
        // which must not be hidden afterwards.
        const auto run = m_run;
        dismiss();
        if (run)
            run();
    });
    connect(m_close, &QToolButton::clicked, this, &NoticeBar::dismiss);
    hide();
}

void NoticeBar::showNotice(const QString& text, const QString& actionText, std::function<void()> action)
{
    m_label->setText(text);
    m_run = std::move(action);
    // An empty actionText keeps the button's earlier caption, such as the one set by
    // setButtonTexts.
    if (!actionText.isEmpty())
        m_action->setText(actionText);
    // The button appears only when an action was given.
    m_action->setVisible(static_cast<bool>(m_run));
    show();
}

void NoticeBar::dismiss()
{
    m_run = {};
    hide();
}

void NoticeBar::setButtonTexts(const QString& actionText, const QString& closeText)
{
    m_action->setText(actionText);
    m_close->setToolTip(closeText);
    m_close->setAccessibleName(closeText);
}

// Empty while the bar is hidden, even though the label keeps its last text.
QString NoticeBar::text() const { return isHidden() ? QString() : m_label->text(); }
