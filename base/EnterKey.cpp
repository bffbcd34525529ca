/*
 * An application-wide event filter turns a plain Enter or Return on a focused, enabled push or
 * tool button into a click. Buttons in a dialog window are passed over, keeping Qt's
 * default-button handling there. The filter is installed once per application.
 */
#include "base/EnterKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {
bool inDialog(const QWidget* w)
{
    return qobject_cast<const QDialog*>(w->window()) != nullptr;
}

class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool pushLike = qobject_cast<QPushButton*>(watched) || qobject_cast<QToolButton*>(watched);
        // Any failed condition hands the event on untouched.
        if (!button || !pushLike || !button->hasFocus() || !button->isEnabled() || inDialog(button)
            || !isPlainEnter(*static_cast<QKeyEvent*>(event)))
            return QObject::eventFilter(watched, event);
        // Repeats are consumed without a click, so holding Enter clicks once.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return true;
        button->click();
        return true;
    }
};
} // namespace

bool isPlainEnter(const QKeyEvent& event)
{
    // The keypad flag is dropped so keypad Enter counts; any other modifier disqualifies the key.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

void pressFocusedButtonsWithEnter(QApplication& app)
{
    const QString name = QStringLiteral("pressFocusedButtonsWithEnter");
    // The object name marks an installed filter, so a second call adds no second filter that would
    // click twice.
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new EnterPresses(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}
