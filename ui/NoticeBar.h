#pragma once
/// A bar across the top of a window that tells what the program just did, with an optional action
/// button ("Rückgängig") and a button that closes it. It stays until closed, its action is used, or
/// the program replaces or hides it.
#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    /// Shows the text; with an action, its button (actionText) runs it and closes the bar.
    void showNotice(const QString& text, const QString& actionText = {}, std::function<void()> action = {});
    /// Closes the bar.
    void dismiss();
    /// Puts the language in force into the buttons' texts.
    void setButtonTexts(const QString& actionText, const QString& closeText);

    QString text() const;
    QLabel* label() const { return m_label; }
    QPushButton* actionButton() const { return m_action; }
    QToolButton* closeButton() const { return m_close; }

private:
    QLabel* m_label;
    QPushButton* m_action;
    QToolButton* m_close;
    std::function<void()> m_run;
};
