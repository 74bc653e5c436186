#include "file_dialog_window.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

#include "dialog_placement.h"

namespace platform {

FileDialogWindow::FileDialogWindow(QWidget* parent, QWidget* mainWindow, bool pathMustExist)
    : QFileDialog(parent), mainWindow_(mainWindow), pathMustExist_(pathMustExist) {
    // Qt's own dialog behaves the same on every desktop; set before anything else.
    setOption(QFileDialog::DontUseNativeDialog);
}

void FileDialogWindow::accept() {
    if (pathMustExist_) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1\nPath does not exist.\nPlease verify the correct path was given.")
                                         .arg(QDir::toNativeSeparators(chosen.absolutePath())));
                return;
            }
        }
    }
    QFileDialog::accept();
}

void FileDialogWindow::showEvent(QShowEvent* event) {
    const QScreen* screen = ScreenForDialog(mainWindow_);
    move(PlacedTopLeft(screen->availableGeometry(), frameGeometry().size()));
    QFileDialog::showEvent(event);
}

}  // namespace platform
