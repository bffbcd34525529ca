#include "base/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>

namespace {
/* Window managers' title bars are 24 to 32 pixels high; 32 is on the safe side. */
constexpr QMargins kAssumedDecoration(0, 32, 0, 0);

int clampStart(int start, int length, int roomStart, int roomLength)
{
    return std::clamp(start, roomStart, std::max(roomStart, roomStart + roomLength - length));
}

/* What the window manager told about the frame: the platform window asks the server, so it is known
   as soon as the window is framed, before the widget's own idea of its frame follows. */
QMargins serverMargins(const QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    return handle && handle->handle() ? handle->frameMargins() : QMargins();
}

bool framed(const QWidget* w) { return !serverMargins(w).isNull() || w->frameGeometry() != w->geometry(); }

constexpr char kRefitUntil[] = "konfigRefitUntil";
constexpr char kRefitPending[] = "konfigRefitPending";
/* How long after showing a window the window manager may still be framing and placing it. */
constexpr qint64 kFramingMs = 1500;

qint64 nowMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

/* A window is fitted as it is shown, and again whenever the window manager frames, moves or resizes it
   in the moment after: a busy window manager may place the frame after the first fit, with the real
   frame's size. Later moves are the user's and are left alone. */
class FitOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize || t == QEvent::WindowActivate)
            && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
                if (t == QEvent::Show) {
                    w->setProperty(kRefitUntil, nowMs() + kFramingMs);
                    fitOnScreen(w);
                } else if (nowMs() < w->property(kRefitUntil).toLongLong() && framed(w)
                           && !w->property(kRefitPending).toBool()) {
                    w->setProperty(kRefitPending, true);
                    QPointer<QWidget> window = w;
                    QTimer::singleShot(0, w, [window] {
                        if (!window)
                            return;
                        window->setProperty(kRefitPending, false);
                        if (window->isVisible())
                            fitOnScreen(window);
                    });
                }
            }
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
    if (const QMargins server = serverMargins(window); !server.isNull())
        return server;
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
    /* The widget knows its frame only some time after the window manager framed it. */
    const bool widgetKnowsFrame = window->frameGeometry() != window->geometry();
    QWindow* handle = !widgetKnowsFrame && window->windowHandle() && window->windowHandle()->handle()
                          ? window->windowHandle()
                          : nullptr;
    /* The frame where it is: from the platform window once it is framed, else where the program put it. */
    const QPoint at = handle && framed(window) ? handle->framePosition() : window->frameGeometry().topLeft();
    const QRect frame(at, window->size().grownBy(deco));
    const QRect fitted = fitIntoRoom(frame, screen->availableGeometry());
    const QSize inner = fitted.size().shrunkBy(deco).expandedTo(window->minimumSize());
    if (inner != window->size())
        window->resize(inner);
    /* move() of a created window places its client area while the widget's frame is not known yet, and
       the title bar would go above the place: the platform window is asked for the frame's place. */
    if (handle)
        handle->setFramePosition(fitted.topLeft());
    else if (fitted.topLeft() != frame.topLeft())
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
