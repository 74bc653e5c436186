// Long and faulty sessions in one real window: many rounds of load, run and
// save; every file failure followed by work that must still succeed; runs
// that fill a pane to its capacity.
#include <malloc.h>

#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>

#include "dialog_driver.h"
#include "example_texts.h"
#include "file_failures.h"
#include "test_file_io.h"
#include "ui/Unit1.h"
#include "ui/platform/application.h"
#include "window_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // its quarantine keeps freed memory
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

using namespace std::string_literals;

using example::kLog;
using example::kOutput;

// Bytes of memory in use through malloc (the resident size would also
// count freed memory the allocator keeps in pieces). Qt's pixmap cache is
// emptied first: every file dialog adds its icons to it, up to the cache's
// fixed limit.
std::size_t HeapInUse() {
    QPixmapCache::clear();
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

QString ConfigHome;

}  // namespace

class WindowEnduranceTest : public WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void manyRoundsOfLoadRunAndSave();
    void failureThenWorkGoesOn_data();
    void failureThenWorkGoesOn();
    void runPastCapacityThenANormalRun();
    void typingAndRunningNearCapacity();

private:
    std::size_t PaneBytes() const {
        return form_->MemoIn->Lines().GetText().size() + form_->MemoOut->Lines().GetText().size() +
               form_->MemoLog->Lines().GetText().size();
    }
    // Loads `name`, answering the open dialog.
    void Load(const QString& name) {
        DialogDriver driver;
        driver.TypeAndAccept(Path(name));
        ClickLoad();
        QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    }
    // Saves the output to `name`, confirming the replacement of a file there.
    void Save(const QString& name) {
        const bool exists = QFile::exists(Path(name));
        DialogDriver driver;
        driver.TypeAndAccept(Path(name));
        if (exists) driver.Press(QMessageBox::Yes);
        ClickSave();
        QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    }
    // Runs and checks that no error box came up.
    void Run() {
        DialogDriver driver;
        ClickRun();
        QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
    }
    // Runs, expecting the error box with `message`, and closes it.
    void RunExpectingBox(const QString& message) {
        DialogDriver driver;
        driver.Press(QMessageBox::Ok);
        ClickRun();
        QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
        QCOMPARE(driver.SeenWindows().last().text, message);
    }
    void ClearPane(platform::TMemo* memo) {
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(memo->Lines().GetText(), ""s);
    }
};

void WindowEnduranceTest::init() { OpenWindow(); }

void WindowEnduranceTest::cleanup() { CloseWindow(); }

void WindowEnduranceTest::manyRoundsOfLoadRunAndSave() {
    constexpr int kRounds = 200;
    constexpr int kSettleRounds = 20;  // caches and dialog history fill first
    WriteFile(Path("in.txt"), "a b f g\na b b f\nv w x y z\nv y x v z v w v \n");
    std::size_t heapAfterSettling = 0;
    std::size_t panesAfterSettling = 0;
    for (int round = 1; round <= kRounds; ++round) {
        Load("in.txt");
        Run();
        Save("out.txt");
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QString("round %1").arg(round)));
        if (round == kSettleRounds) {
            heapAfterSettling = HeapInUse();
            panesAfterSettling = PaneBytes();
        }
    }
    std::string output;
    std::string log;
    for (int round = 0; round < kRounds; ++round) {
        output += kOutput;
        log += (round == 0 ? ""s : "\r\n"s) + kLog;
    }
    QCOMPARE(form_->MemoIn->Lines().GetText(), example::kInput);
    QCOMPARE(form_->MemoOut->Lines().GetText(), output);
    QCOMPARE(form_->MemoLog->Lines().GetText(), log);
    QCOMPARE(ReadFile(Path("out.txt")), std::optional(output));
    QCOMPARE(
        QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"in.txt", "out.txt"}));
    // Nothing of the dialogs' history is kept for the next start.
    QCOMPARE(QDir(ConfigHome).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});

    // What the window keeps beyond its panes' text does not grow per round.
    // A pane costs a few bytes of memory per byte of text; the slack covers
    // allocator noise, below what 360 dialogs would leave at 3 KiB each.
    const std::size_t grown = HeapInUse() - std::min(HeapInUse(), heapAfterSettling);
    const std::size_t panesGrown = PaneBytes() - panesAfterSettling;
    qInfo("heap in use after %d rounds: %zu KiB, after %d: %zu KiB; panes grew by %zu KiB",
          kSettleRounds, heapAfterSettling / 1024, kRounds, HeapInUse() / 1024, panesGrown / 1024);
    if (!kAddressSanitizer)
        QVERIFY2(grown <= 8 * panesGrown + (std::size_t{1} << 20),
                 qPrintable(QString::number(grown)));
}

void WindowEnduranceTest::failureThenWorkGoesOn_data() { AddFileFailureRows(); }

void WindowEnduranceTest::failureThenWorkGoesOn() {
    const FileFailureRow row = StartFileFailureRow(folder_->path());
    {
        const FileFailureSetting failing(row.setting, row.path, *form_->MemoIn);
        QVERIFY(failing.Ready());
        if (row.button == "save") Run();
        DialogDriver driver;
        driver.TypeAndAccept(row.path);
        if (QFile::exists(row.path) && row.button == "save") driver.Press(QMessageBox::Yes);
        driver.Press(QMessageBox::Ok);
        row.button == "load" ? ClickLoad() : ClickSave();
        QVERIFY2(driver.Failure().isEmpty(), qPrintable(driver.Failure()));
        QCOMPARE(driver.SeenWindows().last().text, row.message);
    }
    QCOMPARE(ReadFile(Path("old.txt")), std::optional("old\r\n"s));

    // The same window then loads, runs and saves as if nothing had happened,
    // with the pipe, where there is one, still in the folder.
    ClearPane(form_->MemoOut);
    ClearPane(form_->MemoLog);
    Load("in.txt");
    Run();
    Save("out.txt");
    QCOMPARE(form_->MemoIn->Lines().GetText(), "x y\r\ny x\r\n"s);
    QCOMPARE(form_->MemoOut->Lines().GetText(), "yx\r\n"s);
    QCOMPARE(form_->MemoLog->Lines().GetText(),
             "Starting new specification [xy] with 2 variables.\r\n"
             "Generating orderings finished. With steps: generator 4; controler 1"s);
    QCOMPARE(ReadFile(Path("out.txt")), std::optional("yx\r\n"s));
}

void WindowEnduranceTest::runPastCapacityThenANormalRun() {
    // 9 letters give 362,880 lines of 11 bytes: far past a 1 MiB pane.
    constexpr std::size_t kSmallPane = std::size_t{1} << 20;
    form_->MemoOut->SetCapacity(kSmallPane);
    form_->MemoIn->Lines().SetText("abcdefghi\r\n\r\n");
    RunExpectingBox("Text exceeds memo capacity.");

    // The lines added before stay whole, in order, and within the capacity.
    const std::string kept = form_->MemoOut->Lines().GetText();
    QVERIFY(!kept.empty());
    QVERIFY(kept.size() <= kSmallPane);
    QCOMPARE(kept.size() % 11, 0u);
    QVERIFY(kept.starts_with("abcdefghi\r\nabcdefgih\r\n"));
    QCOMPARE(form_->MemoLog->Lines().GetText(),
             "Starting new specification [abcdefghi] with 9 variables.\r\n"s);

    ClearPane(form_->MemoOut);
    ClearPane(form_->MemoLog);
    form_->MemoIn->Lines().SetText(example::kInput);
    Run();
    QCOMPARE(form_->MemoOut->Lines().GetText(), kOutput);
    QCOMPARE(form_->MemoLog->Lines().GetText(), kLog);
}

void WindowEnduranceTest::typingAndRunningNearCapacity() {
    // The output pane has room for exactly the example's first ordering.
    const std::string typed = std::string(4000, 'x') + "\r\n";
    form_->MemoOut->Lines().SetText(typed);
    form_->MemoOut->SetCapacity(typed.size() + 6);
    form_->MemoIn->SetCapacity(example::kInput.size() + 8);

    // Typing is not the program's append: both panes take what is typed.
    platform::TMemo* input = form_->MemoIn;
    input->setFocus();
    QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(input, "ab");
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, "ba");
    QCOMPARE(input->Lines().GetText(), example::kInput + "ab\r\nba");

    RunExpectingBox("Text exceeds memo capacity.");
    QCOMPARE(form_->MemoOut->Lines().GetText(), typed + "abfg\r\n");
    QVERIFY(form_->MemoLog->Lines().GetText().starts_with(
        "Starting new specification [abfg] with 4 variables.\r\n"));

    // Typed text past the capacity is kept; the next run's first append fails.
    platform::TMemo* output = form_->MemoOut;
    output->setFocus();
    QTest::keyClick(output, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(output, "typed");
    QCOMPARE(output->Lines().GetText(), typed + "abfg\r\ntyped");
    RunExpectingBox("Text exceeds memo capacity.");
    QCOMPARE(output->Lines().GetText(), typed + "abfg\r\ntyped");

    // With room again the same panes run to the end.
    output->SetCapacity(platform::TMemo::kCapacity);
    ClearPane(form_->MemoLog);
    Run();
    // The text ended inside a line, so each added line goes after a break.
    QCOMPARE(output->Lines().GetText(), typed + "abfg\r\ntyped\r\n" + kOutput + "ba");
    QVERIFY(form_->MemoLog->Lines().GetText().ends_with(
        "Generating orderings finished. With steps: generator 4; controler 1"));
}

int main(int argc, char* argv[]) {
    // The user's settings folder, to see that the dialogs leave nothing in it.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    ConfigHome = configHome.path();
    platform::TApplication application(argc, argv);
    WindowEnduranceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_endurance_test.moc"
