// The load and the save button of the main window, driven through the real
// buttons, dialogs and error box.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "dialog_driver.h"
#include "example_texts.h"
#include "file_failures.h"
#include "test_file_io.h"
#include "ui/Unit1.h"
#include "ui/platform/application.h"
#include "window_fixture.h"

namespace {

using namespace std::string_literals;

using example::kLog;
using example::kOutput;
const QString kBoxTitle = QStringLiteral("window_files_test");

}  // namespace

class WindowFilesTest : public WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void loadReplacesTheInputText_data();
    void loadReplacesTheInputText();
    void loadOfTheTextShownChangesNothing();
    void loadThenRunGivesWhatTypingGives();
    void saveAfterTwoRunsWritesBoth();
    void saveOfAnEmptyPaneGivesAnEmptyFile();
    void failureShowsItsMessage_data();
    void failureShowsItsMessage();

private:
    QStringList FolderEntries() const {
        return QDir(folder_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The three panes' texts, to see that an action left them alone.
    std::string Panes() const {
        return form_->MemoIn->Lines().GetText() + '|' + form_->MemoOut->Lines().GetText() + '|' +
               form_->MemoLog->Lines().GetText();
    }
};

void WindowFilesTest::init() { OpenWindow(); }

void WindowFilesTest::cleanup() { CloseWindow(); }

void WindowFilesTest::cancelChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("load") << QStringLiteral("load") << QStringLiteral("Load Input Data");
    QTest::newRow("save") << QStringLiteral("save") << QStringLiteral("Save Output to file");
}

void WindowFilesTest::cancelChangesNothing() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    ClickRun();
    const std::string before = Panes();
    DialogDriver driver;
    driver.Cancel();

    button == "load" ? ClickLoad() : ClickSave();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(driver.SeenWindows().size(), 1);
    QCOMPARE(driver.SeenWindows().first().title, title);
    QCOMPARE(Panes(), before);
    QCOMPARE(FolderEntries(), QStringList{});
}

void WindowFilesTest::loadReplacesTheInputText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("CR LF") << QByteArray("a b\r\na b\r\n") << QByteArray("a b\r\na b\r\n");
    QTest::newRow("LF only") << QByteArray("a b\na b\n") << QByteArray("a b\r\na b\r\n");
    QTest::newRow("CR only") << QByteArray("a b\ra b\r") << QByteArray("a b\r\na b\r\n");
    QTest::newRow("LF CR") << QByteArray("a b\n\ra b") << QByteArray("a b\r\n\r\na b");
    QTest::newRow("NUL") << QByteArray("a b\r\na\0b\r\n", 10) << QByteArray("a b\r\na");
}

void WindowFilesTest::loadReplacesTheInputText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    WriteFile(Path("in.txt"), bytes.toStdString());
    form_->MemoOut->Lines().SetText("out\r\n");
    form_->MemoLog->Lines().SetText("log");
    DialogDriver driver;
    driver.TypeAndAccept(Path("in.txt"));

    ClickLoad();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(QByteArray::fromStdString(form_->MemoIn->Lines().GetText()), expected);
    QCOMPARE(form_->MemoOut->Lines().GetText(), "out\r\n"s);
    QCOMPARE(form_->MemoLog->Lines().GetText(), "log"s);
    QCOMPARE(form_->OpenDialog1->FileName(), Path("in.txt"));
}

void WindowFilesTest::loadOfTheTextShownChangesNothing() {
    // The same lines with other line breaks; the pane's caret and undo
    // history show whether its text was replaced.
    WriteFile(Path("in.txt"), "a b f g\na b b f\rv w x y z\r\nv y x v z v w v \n");
    platform::TMemo* memo = form_->MemoIn;
    memo->setCursorPosition(2, 3);
    DialogDriver driver;
    driver.TypeAndAccept(Path("in.txt"));

    ClickLoad();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(memo->Lines().GetText(), example::kInput);
    int line = -1;
    int index = -1;
    memo->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QCOMPARE(index, 3);
}

void WindowFilesTest::loadThenRunGivesWhatTypingGives() {
    WriteFile(Path("in.txt"), "a b\nb a\nx y z\nz x\n");
    DialogDriver driver;
    driver.TypeAndAccept(Path("in.txt"));
    ClickLoad();
    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    ClickRun();
    const std::string loadedOutput = form_->MemoOut->Lines().GetText();
    const std::string loadedLog = form_->MemoLog->Lines().GetText();

    cleanup();
    init();
    platform::TMemo* memo = form_->MemoIn;
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    for (const char* line : {"a b", "b a", "x y z", "z x"}) {
        QTest::keyClicks(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
    }
    QCOMPARE(memo->Lines().GetText(), "a b\r\nb a\r\nx y z\r\nz x\r\n"s);
    ClickRun();

    QCOMPARE(form_->MemoOut->Lines().GetText(), loadedOutput);
    QCOMPARE(form_->MemoLog->Lines().GetText(), loadedLog);
    QCOMPARE(loadedOutput, "ba\r\nyzx\r\nzxy\r\nzyx\r\n"s);
}

void WindowFilesTest::saveAfterTwoRunsWritesBoth() {
    ClickRun();
    ClickRun();
    DialogDriver driver;
    driver.TypeAndAccept(Path("out.txt"));

    ClickSave();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(ReadFile(Path("out.txt")), std::optional(kOutput + kOutput));
    QCOMPARE(form_->MemoLog->Lines().GetText(), kLog + "\r\n" + kLog);
    QCOMPARE(form_->SaveDialog1->FileName(), Path("out.txt"));
}

void WindowFilesTest::saveOfAnEmptyPaneGivesAnEmptyFile() {
    WriteFile(Path("out.txt"), "older text\r\n");
    DialogDriver driver;
    driver.TypeAndAccept(Path("out.txt"));
    driver.Press(QMessageBox::Yes);  // replace it

    ClickSave();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    QCOMPARE(ReadFile(Path("out.txt")), std::optional(""s));
}

void WindowFilesTest::failureShowsItsMessage_data() { AddFileFailureRows(); }

void WindowFilesTest::failureShowsItsMessage() {
    const FileFailureRow row = StartFileFailureRow(folder_->path());
    ClickRun();
    const std::string before = Panes();
    const QStringList entries =
        FolderEntries() + (row.setting == "pipe" ? QStringList{"pipe"} : QStringList{});

    std::optional<FileFailureSetting> failing;
    failing.emplace(row.setting, row.path, *form_->MemoIn);
    QVERIFY(failing->Ready());

    DialogDriver driver;
    driver.TypeAndAccept(row.path);
    if (row.path.endsWith("old.txt")) driver.Press(QMessageBox::Yes);  // replace it
    driver.Press(QMessageBox::Ok);                                     // the error box
    row.button == "load" ? ClickLoad() : ClickSave();
    failing.reset();

    QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    const DialogDriver::Seen& box = driver.SeenWindows().last();
    QCOMPARE(box.text, row.message);
    QCOMPARE(box.title, kBoxTitle);
    // Panes and files stay as they were; the dialog keeps the name chosen.
    QCOMPARE(Panes(), before);
    QCOMPARE(ReadFile(Path("old.txt")), std::optional("old\r\n"s));
    QCOMPARE(FolderEntries(), entries);
    const platform::TFileDialog* dialog =
        row.button == "load" ? static_cast<platform::TFileDialog*>(form_->OpenDialog1)
                             : form_->SaveDialog1;
    QCOMPARE(dialog->FileName(), row.path);
}

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    WindowFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_files_test.moc"
