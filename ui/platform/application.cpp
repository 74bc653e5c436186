#include "ui/platform/application.h"

#include <QByteArray>
#include <QMessageBox>

#include "ui/platform/application_title.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// The forms scale themselves by their font's line height and keep their
// designed position in screen pixels. Qt's own scaling (from Xft.dpi,
// QT_FONT_DPI or the scale factor variables) would multiply positions too,
// and at fractional factors it drops one-pixel lines of the panes' borders.
// Read once, when Qt starts.
void DrawInScreenPixels() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        DrawInScreenPixels();
        ownQt_ = std::make_unique<QApplication>(argc, argv);
    }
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
