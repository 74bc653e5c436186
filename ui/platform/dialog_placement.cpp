#include "ui/platform/dialog_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QPoint PlacedTopLeft(const QRect& available, const QSize& size) {
    const int freeWidth = std::max(0, available.width() - size.width());
    const int freeHeight = std::max(0, available.height() - size.height());
    return {available.left() + freeWidth / 2, available.top() + freeHeight / 3};
}

QScreen* ScreenForDialog(const QWidget* mainWindow) {
    if (const QWidget* active = QApplication::activeWindow()) return active->screen();
    if (mainWindow != nullptr) return mainWindow->window()->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace platform
