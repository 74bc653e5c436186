#include "ui/platform/file_dialog_window.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include "ui/platform/dialog_placement.h"
#include "ui/platform/file_icons.h"

namespace platform {

namespace {

// Qt's file dialog keeps its history and last folder among the user's
// settings, read when a dialog is made. This program keeps no state from one
// run to the next: its dialogs keep theirs in a folder that lives as long as
// the program does.
QWidget* WithSettingsOfThisRun(QWidget* parent) {
    static QTemporaryDir folder;
    static const bool redirected = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        return true;
    }();
    (void)redirected;
    return parent;
}

}  // namespace

FileDialogWindow::FileDialogWindow(QWidget* parent, QWidget* mainWindow, bool pathMustExist)
    : QFileDialog(WithSettingsOfThisRun(parent)),
      mainWindow_(mainWindow),
      pathMustExist_(pathMustExist) {
    // Qt's own dialog behaves the same on every desktop; set before anything else.
    setOption(QFileDialog::DontUseNativeDialog);
    // Shared, and alive to the end: the dialog's background thread may
    // still ask it while the dialog goes away.
    static FileIcons icons;
    setIconProvider(&icons);
}

void FileDialogWindow::accept() {
    if (pathMustExist_) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    tr("%1\nPath does not exist.\nPlease verify the correct path was given.")
                        .arg(QDir::toNativeSeparators(chosen.absolutePath())));
                return;
            }
        }
    }
    QFileDialog::accept();
}

void FileDialogWindow::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    if (showing) {
        // The size Qt would show it at; placed before it is mapped, by the
        // frame the window manager says it will add where it can say so.
        if (!testAttribute(Qt::WA_Resized)) adjustSize();
        // create(), not winId(): winId() marks the dialog a native window,
        // and Qt then gives each control of the window it belongs to a
        // native window of its own.
        create();
        placedBy_ = FrameBeforeMapping(windowHandle());
        PlaceFrame(placedBy_);
    }
    QFileDialog::setVisible(visible);
    if (showing && windowHandle() != nullptr) {
        awaitingFrame_ = true;
        windowHandle()->installEventFilter(this);
    }
}

bool FileDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (awaitingFrame_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        // Mapped: the frame is known now. Before the first paint, move the
        // dialog if its frame is not the one it was placed by.
        awaitingFrame_ = false;
        windowHandle()->removeEventFilter(this);
        const QMargins frame = windowHandle()->frameMargins();
        if (frame != placedBy_) PlaceFrame(frame);
    }
    return QFileDialog::eventFilter(watched, event);
}

void FileDialogWindow::PlaceFrame(const QMargins& frame) {
    const QScreen* screen = ScreenForDialog(mainWindow_);
    const QPoint frameTopLeft = PlacedTopLeft(screen->availableGeometry(), size().grownBy(frame));
    // The client area's rectangle: its meaning does not depend on whether
    // Qt knows the frame yet.
    setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size()));
}

}  // namespace platform
