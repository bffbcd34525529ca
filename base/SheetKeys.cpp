/*
 * Finds the next sheet a person can reach in a tab widget, going round the ends, and binds
 * window-wide shortcuts that switch to it. addSheetKeys makes one QShortcut per key sequence, five
 * in all, each moving the current index with a step of +1 or -1 through nextVisibleSheet.
 */
#include "base/SheetKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QWidget>

int nextVisibleSheet(const QTabWidget& tabs, int from, int step)
{
    const int count = tabs.count();
    // Tries each of the other count - 1 sheets once. With no tabs, or none usable, the loop finds
    // nothing and `from` is returned.
    for (int i = 1; i < count; ++i) {
        // Adding count before the second modulo keeps the result non-negative for step -1, e.g.
        // count 4, from 0: ((-1 % 4) + 4) % 4 = 3.
        const int at = ((from + i * step) % count + count) % count;
        if (tabs.isTabVisible(at) && tabs.isTabEnabled(at))
            return at;
    }
    return from;
}

void addSheetKeys(QWidget* window, QTabWidget* tabs)
{
    /* Window-wide shortcuts: a focused spin box or list would otherwise keep Ctrl+PgDn for itself. */
    const auto bind = [window, tabs](const QKeySequence& key, int step) {
        // Parented to the window, the shortcut is deleted with it.
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, tabs,
                         [tabs, step] { tabs->setCurrentIndex(nextVisibleSheet(*tabs, tabs->currentIndex(), step)); });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}
