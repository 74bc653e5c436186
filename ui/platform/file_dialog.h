// What the open and the save dialog share: a title, the file name chosen
// last, a few options, and Execute, which shows Qt's own file dialog modal to
// the application. Each dialog starts from the full name it returned last.
#pragma once

#include <QFileDialog>
#include <QFlags>
#include <QObject>
#include <QString>

namespace platform {

enum class DialogOption {
    FileMustExist = 0x1,    // the open dialog takes only an existing file
    PathMustExist = 0x2,    // the chosen name's folder must exist
    OverwritePrompt = 0x4,  // the save dialog asks before replacing a file
    EnableSizing = 0x8,     // the user can resize the dialog
};
Q_DECLARE_FLAGS(DialogOptions, DialogOption)

class TFileDialog : public QObject {
    Q_OBJECT

public:
    // Shows the dialog with its frame centred horizontally on the monitor of
    // the active window (else the owner's), a third of the free height above.
    // Returns true and remembers the chosen full name in FileName when the
    // user accepts; returns false and changes nothing when the user cancels.
    bool Execute();

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    void SetOptions(DialogOptions options) { options_ = options; }

protected:
    // `owner` (usually the main window) owns the dialog and is the window it
    // is modal over when no window is active.
    TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode);

private:
    QFileDialog::AcceptMode mode_;
    QString title_;
    QString fileName_;
    DialogOptions options_ = DialogOption::EnableSizing;
};

}  // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::DialogOptions)
