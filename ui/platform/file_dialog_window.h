// Qt's own file dialog as the open and the save dialog show it: placed by
// its frame on the screen when it is shown, and able to refuse a name whose
// folder does not exist (Qt checks only the file itself, and only when
// opening).
#pragma once

#include <QFileDialog>
#include <QMargins>
#include <QPointer>

namespace platform {

class FileDialogWindow : public QFileDialog {
    Q_OBJECT

public:
    // `mainWindow` gives the monitor when no window is active.
    FileDialogWindow(QWidget* parent, QWidget* mainWindow, bool pathMustExist);

    // On showing: placed before it is mapped, by the frame known by then;
    // moved at its first exposure, before it is painted, if the frame it
    // gets is another.
    void setVisible(bool visible) override;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the frame, taken to be `frame` around the dialog's size.
    void PlaceFrame(const QMargins& frame);

    QPointer<QWidget> mainWindow_;
    bool pathMustExist_;
    // The frame the dialog was placed by, until it is first exposed.
    QMargins placedBy_;
    bool awaitingFrame_ = false;
};

}  // namespace platform
