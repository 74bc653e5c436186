// Answers the modal windows a test opens, one step per window in the order
// given: a file dialog gets a name typed and accepted, or is cancelled; a
// message box gets one of its buttons pressed. A watchdog closes whatever is
// still open after a while, so that a stuck dialog fails the test instead of
// hanging it.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class DialogDriver : public QObject {
    Q_OBJECT

public:
    // What a modal window looked like when it came up.
    struct Seen {
        bool fileDialog = false;
        QString title;
        QString text;          // message box text
        QString directory;     // file dialog folder
        QString fileNameText;  // file dialog name field before typing
        QRect frame;           // window frame on the screen
        QRect available;       // work area of its screen
        Qt::WindowModality modality = Qt::NonModal;
        bool resizable = false;
    };

    explicit DialogDriver(int watchdogMs = 10000);

    void TypeAndAccept(const QString& name);
    void Cancel();
    void Press(QMessageBox::StandardButton button);

    // Empty when every step found its window and no other window came up.
    QString Failure() const;
    const QList<Seen>& SeenWindows() const { return seen_; }

private:
    enum class Action { Type, Cancel, Press };
    struct Step {
        Action action;
        QString name;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
    };

    void Poll();
    void Fail(const QString& why);

    QList<Step> steps_;
    QList<Seen> seen_;
    QString failure_;
    QPointer<QWidget> candidate_;
    QPointer<QWidget> lastHandled_;
    bool abandoned_ = false;
    QTimer poll_;
    QTimer watchdog_;
};
