#pragma once
/// Windows that fit the screen they open on: no window opens larger than the room its screen leaves
/// beside the task bars, nor partly off that room. A service laptop has 1366 × 768 pixels and a task
/// bar; every button of every window must stay reachable there.
#include <QMargins>
#include <QRect>

class QApplication;
class QWidget;

/// Where a window's frame goes in the room: its size, no larger than the room, and its place moved by
/// the least distance that brings it wholly inside.
QRect fitIntoRoom(const QRect& frame, const QRect& room);

/// The frame the window manager puts around a window: read from the window once it is framed, assumed
/// (a title bar of usual height) before that or where no window manager frames it.
QMargins windowDecoration(const QWidget* window);

/// Fits a top-level window into the available room of its screen (frame included). It never becomes
/// smaller than its layout allows: the windows are built so that their minimum fits a laptop screen.
void fitOnScreen(QWidget* window);

/// Fits every top-level window and dialog into its screen each time it is shown.
void fitWindowsOnShow(QApplication& app);
