// Where a dialog opens: centred horizontally on a monitor, with a third of
// the free height above it and two thirds below.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace platform {

// Top-left corner for a dialog of `size` in the work area `available`. A
// dialog larger than the area starts at the area's left or top edge.
QPoint PlacedTopLeft(const QRect& available, const QSize& size);

// The monitor showing the active window, else `mainWindow`'s, else the
// primary one.
QScreen* ScreenForDialog(const QWidget* mainWindow);

}  // namespace platform
