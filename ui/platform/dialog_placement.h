// Where a dialog opens: its frame, as the user sees it, centred horizontally
// on a monitor, with a third of the free height above it and two thirds
// below.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;
class QWindow;

namespace platform {

// Top-left corner for a frame of `size` in the work area `available`. A
// frame larger than the area starts at the area's left or top edge.
QPoint PlacedTopLeft(const QRect& available, const QSize& size);

// The monitor showing the active window, else `mainWindow`'s, else the
// primary one.
QScreen* ScreenForDialog(const QWidget* mainWindow);

// The frame that is going to be put around `window`, a top-level widget's
// platform window that is created (QWidget::create) but not yet shown:
// from the platform window, or on X11 from a window manager that answers
// _NET_REQUEST_FRAME_EXTENTS. Empty where it is known only once the window
// is mapped.
QMargins FrameBeforeMapping(QWindow* window);

}  // namespace platform
