#pragma once
/// The keys of every desktop program for the sheets of a window: Ctrl+Tab and Ctrl+PgDn go to the next
/// sheet, Ctrl+Shift+Tab and Ctrl+PgUp to the one before, round the end, wherever the keyboard focus
/// is in the window. Sheets that are hidden or disabled are passed over.
class QTabWidget;
class QWidget;

/// The index of the next sheet a person can see from `from` in `step` (+1 or -1); `from` when none.
int nextVisibleSheet(const QTabWidget& tabs, int from, int step);

/// Gives `window` the four keys that switch the sheets of `tabs`.
void addSheetKeys(QWidget* window, QTabWidget* tabs);
