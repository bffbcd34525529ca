#include "base/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
/* Window managers' title bars are 24 to 32 pixels high; 32 is on the safe side. */
constexpr QMargins kAssumedDecoration(0, 32, 0, 0);

int clampStart(int start, int length, int roomStart, int roomLength)
{
    return std::clamp(start, roomStart, std::max(roomStart, roomStart + roomLength - length));
}

class FitOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                fitOnScreen(w);
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QRect fitIntoRoom(const QRect& frame, const QRect& room)
{
    const QSize size = frame.size().boundedTo(room.size());
    return {QPoint(clampStart(frame.x(), size.width(), room.x(), room.width()),
                   clampStart(frame.y(), size.height(), room.y(), room.height())),
            size};
}

QMargins windowDecoration(const QWidget* window)
{
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins framed(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                          frame.bottom() - inner.bottom());
    return framed.isNull() ? kAssumedDecoration : framed;
}

void fitOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QMargins deco = windowDecoration(window);
    const QRect frame(window->frameGeometry().topLeft(), window->size().grownBy(deco));
    const QRect fitted = fitIntoRoom(frame, screen->availableGeometry());
    const QSize inner = fitted.size().shrunkBy(deco).expandedTo(window->minimumSize());
    if (inner != window->size())
        window->resize(inner);
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

void fitWindowsOnShow(QApplication& app)
{
    const QString name = QStringLiteral("fitWindowsOnShow");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new FitOnShow(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}
