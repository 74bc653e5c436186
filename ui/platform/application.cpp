#include "ui/platform/application.h"

#include <QMessageBox>

#include "ui/platform/application_title.h"

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) ownQt_ = std::make_unique<QApplication>(argc, argv);
    Application = this;
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
}

int TApplication::Run() {
    if (mainForm_ == nullptr) return 0;
    mainForm_->show();
    return QApplication::exec();
}

QString TApplication::Title() const {
    return TitleFromProgramFile(QCoreApplication::applicationFilePath());
}

void TApplication::ShowException(const std::exception& error) {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) owner = mainForm_;
    QMessageBox box(QMessageBox::Critical, Title(), QString::fromUtf8(ErrorBoxText(error.what())),
                    QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace platform
