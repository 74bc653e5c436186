#include "ui/platform/file_dialog_window.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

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

void FileDialogWindow::showEvent(QShowEvent* event) {
    const QScreen* screen = ScreenForDialog(mainWindow_);
    move(PlacedTopLeft(screen->availableGeometry(), frameGeometry().size()));
    QFileDialog::showEvent(event);
}

}  // namespace platform
