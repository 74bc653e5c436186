/*
 * Drives modal windows from a timer, so a test queues its steps before the call that opens the
 * first window and blocks. Each poll looks at the active modal widget; once that has settled, its
 * looks go into seen_ and the next step is taken from steps_. A mismatch, an unexpected window or
 * the watchdog records a failure and sets abandoned_, after which polls only reject dialogs. The
 * test reads Failure() at the end.
 */
#include "dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

DialogDriver::DialogDriver(int watchdogMs) {
    connect(&poll_, &QTimer::timeout, this, &DialogDriver::Poll);
    poll_.start(10);
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("watchdog: a dialog was still open"));
        abandoned_ = true;
    });
    watchdog_.start(watchdogMs);
}

void DialogDriver::TypeAndAccept(const QString& name) { steps_.append({Action::Type, name}); }
void DialogDriver::Cancel() { steps_.append({Action::Cancel, {}}); }
void DialogDriver::Press(QMessageBox::StandardButton button) {
    steps_.append({Action::Press, {}, button});
}

QString DialogDriver::Failure() const {
    if (!failure_.isEmpty()) return failure_;
    // Three steps queued and one window shown gives "2 step(s) found no window".
    if (!steps_.isEmpty()) return QStringLiteral("%1 step(s) found no window").arg(steps_.size());
    return {};
}

void DialogDriver::Fail(const QString& why) {
    // The first failure is kept, since later ones may only follow from it.
    if (failure_.isEmpty()) failure_ = why;
}

void DialogDriver::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (abandoned_) {
        if (dialog != nullptr)
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // A window is handled once it has stayed on top for two polls: the last
    // action is queued, and a window under a closing message box can show
    // through for one poll before its own action finishes.
    if (modal == lastHandled_) return;
    // Seen as the user sees it: on the screen, placed by the window manager.
    if (modal->windowHandle() == nullptr || !modal->windowHandle()->isExposed()) return;
    if (modal != candidate_) {
        candidate_ = modal;
        return;
    }
    // A QPointer turns null when its window is destroyed, so a new window at the same address is
    // not taken for the old one.
    lastHandled_ = modal;

    auto* fileDialog = qobject_cast<QFileDialog*>(modal);
    auto* box = qobject_cast<QMessageBox*>(modal);
    Seen seen;
    seen.fileDialog = fileDialog != nullptr;
    seen.title = modal->windowTitle();
    seen.frame = modal->frameGeometry();
    seen.available = modal->screen()->availableGeometry();
    seen.modality = modal->windowModality();
    // A window of fixed size has equal minimum and maximum sizes.
    seen.resizable = modal->minimumSize() != modal->maximumSize();
    QLineEdit* nameField =
        fileDialog ? fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (fileDialog != nullptr) seen.directory = fileDialog->directory().absolutePath();
    if (nameField != nullptr) seen.fileNameText = nameField->text();
    if (box != nullptr) seen.text = box->text();
    seen_.append(seen);

    if (steps_.isEmpty()) {
        Fail("unexpected window \"" + seen.title + "\" " + seen.text);
        abandoned_ = true;
        return;
    }
    // Taken before it is checked, so a step that meets the wrong kind of window is used up and not
    // counted as left over.
    const Step step = steps_.takeFirst();
    if (step.action == Action::Press) {
        QAbstractButton* button = box ? box->button(step.button) : nullptr;
        if (button == nullptr) {
            Fail("expected a message box with the button, got \"" + seen.title + "\" " + seen.text);
            abandoned_ = true;
            return;
        }
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    }
    if (nameField == nullptr) {
        Fail("expected a file dialog, got \"" + seen.title + "\" " + seen.text);
        abandoned_ = true;
        return;
    }
    if (step.action == Action::Type) {
        // Typed into the name field: selectFile does nothing while it has focus.
        nameField->setText(step.name);
        QMetaObject::invokeMethod(fileDialog, &QDialog::accept, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(fileDialog, &QDialog::reject, Qt::QueuedConnection);
    }
}
