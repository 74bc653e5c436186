// A fresh, active main window and an empty folder for each test function,
// with the clicks that drive the window's buttons.
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ui/Unit1.h"

class WindowFixture : public QObject {
protected:
    // For the test's init() and cleanup() slots.
    void OpenWindow() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void CloseWindow() {
        form_.reset();
        folder_.reset();
    }

    QString Path(const QString& name) const { return folder_->filePath(name); }
    void ClickLoad() { QTest::mouseClick(form_->BtnLoad, Qt::LeftButton); }
    void ClickRun() { QTest::mouseClick(form_->BtnRun, Qt::LeftButton); }
    void ClickSave() { QTest::mouseClick(form_->BtnSave, Qt::LeftButton); }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TForm1> form_;
};
