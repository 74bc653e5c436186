/*
 * Runs a file dialog built afresh on each Execute call from the stored mode, title and options.
 * Only an accepted file name is kept afterwards, and it preselects the file next time.
 */
#include "ui/platform/file_dialog.h"

#include <QApplication>
#include <QStringList>

#include "ui/platform/file_dialog_window.h"

namespace platform {

TFileDialog::TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
    : QObject(owner), mode_(mode) {}

bool TFileDialog::Execute() {
    auto* owner = qobject_cast<QWidget*>(parent());
    QWidget* parentWindow = QApplication::activeWindow();
    if (parentWindow == nullptr && owner != nullptr) parentWindow = owner->window();

    FileDialogWindow dialog(parentWindow, owner, options_.testFlag(DialogOption::PathMustExist));
    dialog.setAcceptMode(mode_);
    // A save dialog accepts a new name even with FileMustExist set, because the flag counts only
    // when opening.
    const bool mustExist =
        mode_ == QFileDialog::AcceptOpen && options_.testFlag(DialogOption::FileMustExist);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's option switches the prompt off, so the flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !options_.testFlag(DialogOption::OverwritePrompt));
    if (!title_.isEmpty()) dialog.setWindowTitle(title_);
    if (!fileName_.isEmpty()) dialog.selectFile(fileName_);
    dialog.setWindowModality(Qt::ApplicationModal);

    const bool sizing = options_.testFlag(DialogOption::EnableSizing);
    dialog.setSizeGripEnabled(sizing);
    if (!sizing) {
        // This has to come first, because setFixedSize freezes the size the dialog has at that
        // moment.
        dialog.adjustSize();
        dialog.setFixedSize(dialog.size());
    }

    const int result = dialog.exec();
    // Not every platform hands the activation back once the dialog is gone.
    if (parentWindow != nullptr) parentWindow->activateWindow();
    if (result != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    // Both file modes set above select a single file, so the first entry is the whole choice.
    fileName_ = chosen.first();
    return true;
}

}  // namespace platform
