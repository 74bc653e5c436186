// The open and the save dialog, driven through Qt's own file dialog.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "dialog_driver.h"
#include "ui/platform/dialog_placement.h"
#include "ui/platform/open_dialog.h"
#include "ui/platform/save_dialog.h"

using platform::DialogOption;

namespace {

const platform::DialogOptions kOpenOptions =
    DialogOption::FileMustExist | DialogOption::PathMustExist | DialogOption::EnableSizing;
const platform::DialogOptions kSaveOptions =
    DialogOption::PathMustExist | DialogOption::OverwritePrompt | DialogOption::EnableSizing;

// Steps for the driver, written in a table: "type:<name>" with %1 for the
// test folder, "cancel", or "press:yes|no|ok".
void Script(DialogDriver& driver, const QStringList& steps, const QString& folder) {
    for (const QString& step : steps) {
        if (step.startsWith("type:")) {
            driver.TypeAndAccept(step.mid(5).arg(folder));
        } else if (step == "cancel") {
            driver.Cancel();
        } else if (step == "press:yes") {
            driver.Press(QMessageBox::Yes);
        } else if (step == "press:no") {
            driver.Press(QMessageBox::No);
        } else {
            QVERIFY2(step == "press:ok", qPrintable(step));
            driver.Press(QMessageBox::Ok);
        }
    }
}

// Where each file dialog's frame was when the dialog was first exposed,
// before anything of it was painted: what the user sees first.
class FirstExposures : public QObject {
public:
    FirstExposures() { qApp->installEventFilter(this); }
    const QList<QRect>& Frames() const { return frames_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() &&
            !seen_.contains(window)) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->windowHandle() == window && qobject_cast<QFileDialog*>(widget)) {
                    seen_.append(window);
                    frames_.append(widget->frameGeometry());
                }
            }
        }
        return false;
    }

private:
    QList<QWindow*> seen_;
    QList<QRect> frames_;
};

}  // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placementSplitsTheFreeSpace_data();
    void placementSplitsTheFreeSpace();
    void opensCentredOnTheActiveWindowsScreen();
    void sizingCanBeTurnedOff();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void executeReturnsTheChosenName_data();
    void executeReturnsTheChosenName();
    void eachDialogStartsFromItsOwnLastName();

private:
    std::unique_ptr<platform::TFileDialog> MakeDialog(const QString& kind);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QWidget> mainWindow_;
};

void FileDialogsTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QFile existing(folder_->filePath("existing.txt"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->resize(487, 256);
    mainWindow_->show();
    QApplication::setActiveWindow(mainWindow_.get());
}

void FileDialogsTest::cleanup() {
    mainWindow_.reset();
    folder_.reset();
}

std::unique_ptr<platform::TFileDialog> FileDialogsTest::MakeDialog(const QString& kind) {
    if (kind == "open") {
        auto dialog = std::make_unique<platform::TOpenDialog>(mainWindow_.get());
        dialog->SetTitle("Load Input Data");
        dialog->SetOptions(kOpenOptions);
        return dialog;
    }
    auto dialog = std::make_unique<platform::TSaveDialog>(mainWindow_.get());
    dialog->SetTitle("Save Output to file");
    dialog->SetOptions(kSaveOptions);
    return dialog;
}

void FileDialogsTest::placementSplitsTheFreeSpace_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeft");

    QTest::newRow("full screen") << QRect(0, 0, 1920, 1080) << QSize(600, 420) << QPoint(660, 220);
    QTest::newRow("second monitor under a panel")
        << QRect(1920, 30, 1280, 994) << QSize(600, 400) << QPoint(2260, 228);
    QTest::newRow("taller than the area")
        << QRect(0, 0, 800, 600) << QSize(600, 700) << QPoint(100, 0);
    QTest::newRow("wider than the area")
        << QRect(0, 0, 800, 600) << QSize(900, 300) << QPoint(0, 100);
}

void FileDialogsTest::placementSplitsTheFreeSpace() {
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(QPoint, topLeft);
    QCOMPARE(platform::PlacedTopLeft(available, size), topLeft);
}

void FileDialogsTest::opensCentredOnTheActiveWindowsScreen() {
    for (const QString kind : {"open", "save"}) {
        const auto dialog = MakeDialog(kind);
        DialogDriver driver;
        driver.Cancel();
        const FirstExposures exposures;
        QVERIFY(!dialog->Execute());
        QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));

        const DialogDriver::Seen& seen = driver.SeenWindows().first();
        // Placed where it is from the moment it shows: no visible jump.
        QCOMPARE(exposures.Frames(), QList<QRect>{seen.frame});
        QCOMPARE(seen.available, mainWindow_->screen()->availableGeometry());
        const int left = seen.frame.left() - seen.available.left();
        const int right = seen.available.right() - seen.frame.right();
        const int above = seen.frame.top() - seen.available.top();
        const int below = seen.available.bottom() - seen.frame.bottom();
        QVERIFY2(std::abs(left - right) <= 1,
                 qPrintable(QString("%1 left, %2 right").arg(left).arg(right)));
        QVERIFY2(std::abs(2 * above - below) <= 2,
                 qPrintable(QString("%1 above, %2 below").arg(above).arg(below)));
        QVERIFY(above > 0);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QVERIFY(seen.resizable);
        QCOMPARE(seen.title, dialog->Title());
        QTRY_COMPARE(QApplication::activeWindow(), mainWindow_.get());
    }
}

void FileDialogsTest::sizingCanBeTurnedOff() {
    platform::TOpenDialog dialog(mainWindow_.get());
    dialog.SetOptions(DialogOption::FileMustExist);
    DialogDriver driver;
    driver.Cancel();

    QVERIFY(!dialog.Execute());

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QVERIFY(!driver.SeenWindows().first().resizable);
}

void FileDialogsTest::cancelChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("save") << QStringLiteral("save");
}

void FileDialogsTest::cancelChangesNothing() {
    QFETCH(QString, kind);
    const auto dialog = MakeDialog(kind);
    const QString earlier = folder_->filePath("existing.txt");
    dialog->SetFileName(earlier);
    DialogDriver driver;
    driver.Cancel();

    QVERIFY(!dialog->Execute());

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(dialog->FileName(), earlier);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"existing.txt"});
}

void FileDialogsTest::executeReturnsTheChosenName_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes");  // titles of the message boxes seen
    QTest::addColumn<QString>("fileName");   // empty: Execute returns false

    QTest::newRow("open an existing file")
        << "open" << QStringList{"type:%1/existing.txt"} << QStringList{} << "%1/existing.txt";
    QTest::newRow("open refuses a missing file")
        << "open" << QStringList{"type:%1/missing.txt", "press:ok", "cancel"}
        << QStringList{"Load Input Data"} << QString();
    QTest::newRow("open refuses a missing folder")
        << "open" << QStringList{"type:%1/missing/in.txt", "press:ok", "cancel"}
        << QStringList{"Load Input Data"} << QString();
    QTest::newRow("save a new file")
        << "save" << QStringList{"type:%1/out.txt"} << QStringList{} << "%1/out.txt";
    QTest::newRow("save adds no extension")
        << "save" << QStringList{"type:%1/out"} << QStringList{} << "%1/out";
    QTest::newRow("save replaces a file when told yes")
        << "save" << QStringList{"type:%1/existing.txt", "press:yes"}
        << QStringList{"Save Output to file"} << "%1/existing.txt";
    QTest::newRow("save keeps a file when told no")
        << "save" << QStringList{"type:%1/existing.txt", "press:no", "cancel"}
        << QStringList{"Save Output to file"} << QString();
    QTest::newRow("save refuses a missing folder")
        << "save" << QStringList{"type:%1/missing/out.txt", "press:ok", "cancel"}
        << QStringList{"Save Output to file"} << QString();
}

void FileDialogsTest::executeReturnsTheChosenName() {
    QFETCH(QString, kind);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);
    QFETCH(QString, fileName);
    const auto dialog = MakeDialog(kind);
    DialogDriver driver;
    Script(driver, steps, folder_->path());

    const bool chosen = dialog->Execute();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(chosen, !fileName.isEmpty());
    QCOMPARE(dialog->FileName(), fileName.isEmpty() ? QString() : fileName.arg(folder_->path()));
    QStringList boxTitles;
    for (const DialogDriver::Seen& seen : driver.SeenWindows()) {
        if (!seen.fileDialog) boxTitles.append(seen.title);
    }
    QCOMPARE(boxTitles, boxes);
    // Choosing a name writes nothing.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"existing.txt"});
}

void FileDialogsTest::eachDialogStartsFromItsOwnLastName() {
    QVERIFY(QDir(folder_->path()).mkdir("sub"));
    const QString chosen = folder_->filePath("sub/in.txt");
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const auto open = MakeDialog("open");
    const auto save = MakeDialog("save");

    DialogDriver driver;
    driver.TypeAndAccept(chosen);
    driver.Cancel();
    driver.Cancel();
    QVERIFY(open->Execute());
    QVERIFY(!open->Execute());
    QVERIFY(!save->Execute());
    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));

    const QList<DialogDriver::Seen>& seen = driver.SeenWindows();
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].fileNameText, QString());
    QCOMPARE(seen[1].directory, folder_->filePath("sub"));
    QCOMPARE(seen[1].fileNameText, QStringLiteral("in.txt"));
    QCOMPARE(seen[2].fileNameText, QString());
    QCOMPARE(open->FileName(), chosen);
}

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
