// Qt's own file dialog as the open and the save dialog show it: placed on
// the screen when it is shown, and able to refuse a name whose folder does
// not exist (Qt checks only the file itself, and only when opening).
#pragma once

#include <QFileDialog>
#include <QPointer>

namespace platform {

class FileDialogWindow : public QFileDialog {
    Q_OBJECT

public:
    // `mainWindow` gives the monitor when no window is active.
    FileDialogWindow(QWidget* parent, QWidget* mainWindow, bool pathMustExist);

public slots:
    void accept() override;

protected:
    // Placed here, once the dialog has its final size and before it is mapped.
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
    bool pathMustExist_;
};

}  // namespace platform
