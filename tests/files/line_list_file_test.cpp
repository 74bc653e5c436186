// Loading a line list from a file and saving one to a file, on memory lines
// that stand in for a pane.
#include "ui/platform/line_list_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "pane_stand_in.h"
#include "test_file_io.h"
#include "ui/platform/platform_error.h"

namespace {

using namespace std::string_literals;

const std::string kOldText = "old line\r\n";

// The message of the PlatformError that `action` raises, or "no error".
template <typename Action>
QString ErrorOf(Action action) {
    try {
        action();
    } catch (const platform::PlatformError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no error");
}

// Bytes this process has read so far, through any read call.
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

// Holds an exclusive lock through a second descriptor of this process,
// which conflicts with a lock taken through any other descriptor.
class OwnLock {
public:
    explicit OwnLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        holding_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    OwnLock(const OwnLock&) = delete;
    OwnLock& operator=(const OwnLock&) = delete;
    ~OwnLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Holding() const { return holding_; }

private:
    int fd_;
    bool holding_ = false;
};

}  // namespace

class LineListFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void loadReplacesTheTextWithTheFileText_data();
    void loadReplacesTheTextWithTheFileText();
    void loadOfTheTextAlreadyHeldChangesNothing();
    void loadRefusedByThePaneKeepsItsText();
    void loadStopsReading_data();
    void loadStopsReading();
    void loadWhileAnotherProgramReadsSucceeds();
    void loadFailureNamesTheFile_data();
    void loadFailureNamesTheFile();
    void loadOfAnUnreadableFileFails();
    void loadThatFailsToReadKeepsTheText();

    void saveWritesTheTextAsItIs_data();
    void saveWritesTheTextAsItIs();
    void saveKeepsTheFilePermissions();
    void saveFailureKeepsTheOldFile_data();
    void saveFailureKeepsTheOldFile();
    void shortWriteKeepsTheOldFile();
    void saveOverAFileInUseKeepsIt_data();
    void saveOverAFileInUseKeepsIt();

private:
    QString Path(const QString& name) const { return folder_->filePath(name); }
    QStringList FolderEntries() const {
        return QDir(folder_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

void LineListFileTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // The permission cases run as an ordinary user, who must reach the folder.
    QVERIFY(::chmod(QFile::encodeName(folder_->path()).constData(), 0755) == 0);
}

void LineListFileTest::loadReplacesTheTextWithTheFileText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    auto row = [](const char* name, const std::string& bytes, const std::string& expected) {
        QTest::newRow(name) << QByteArray::fromStdString(bytes)
                            << QByteArray::fromStdString(expected);
    };
    row("CR LF", "a b\r\nc d\r\n", "a b\r\nc d\r\n");
    row("LF only", "a b\nc d\n", "a b\r\nc d\r\n");
    row("CR only", "a b\rc d\r", "a b\r\nc d\r\n");
    row("LF CR is two breaks", "a\n\rb\n\r", "a\r\n\r\nb\r\n\r\n");
    row("mixed breaks", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd");
    row("no final break", "a b", "a b");
    row("nothing after a NUL", "a b\r\nc\0d\r\ne f\r\n"s, "a b\r\nc");
    row("NUL first", "\0a b\r\n"s, "");
    row("empty file", "", "");
    row("bytes stay undecoded",
        "\xEF\xBB\xBF"
        "a\xE9\xFF\n",
        "\xEF\xBB\xBF"
        "a\xE9\xFF\r\n");
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "v w\n";
    std::string manyLinesCrLf;
    for (int i = 0; i < 100000; ++i) manyLinesCrLf += "v w\r\n";
    row("longer than one read", manyLines, manyLinesCrLf);
}

void LineListFileTest::loadReplacesTheTextWithTheFileText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    WriteFile(Path("in.txt"), bytes.toStdString());
    PaneStandIn pane(kOldText);

    platform::LoadFromFile(pane, Path("in.txt"));

    QCOMPARE(QByteArray::fromStdString(pane.GetText()), expected);
    QCOMPARE(pane.SetTextCalls(), 1);
}

void LineListFileTest::loadOfTheTextAlreadyHeldChangesNothing() {
    WriteFile(Path("in.txt"), "a b\nc d\n");
    PaneStandIn pane("a b\r\nc d\r\n");

    platform::LoadFromFile(pane, Path("in.txt"));

    QCOMPARE(pane.SetTextCalls(), 0);
    QCOMPARE(pane.GetText(), "a b\r\nc d\r\n"s);
}

void LineListFileTest::loadRefusedByThePaneKeepsItsText() {
    WriteFile(Path("in.txt"), "a b\nc d\n");  // 10 bytes once the breaks are CR LF
    PaneStandIn pane(kOldText, 9);

    QCOMPARE(ErrorOf([&] { platform::LoadFromFile(pane, Path("in.txt")); }),
             QStringLiteral("Text exceeds memo capacity"));
    QCOMPARE(pane.GetText(), kOldText);
}

void LineListFileTest::loadStopsReading_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qulonglong>("capacity");
    QTest::addColumn<QByteArray>("expected");  // the text the pane holds afterwards
    QTest::addColumn<QString>("error");

    const auto unlimited = qulonglong{std::numeric_limits<std::size_t>::max()};
    QTest::newRow("at the first NUL")
        << QByteArray("a b\nc\0d", 7) << unlimited << QByteArray("a b\r\nc") << "no error";
    QTest::newRow("at a NUL first")
        << QByteArray(1, '\0') << unlimited << QByteArray() << "no error";
    QTest::newRow("past the capacity")
        << QByteArray("a b\n") << qulonglong{1000} << QByteArray::fromStdString(kOldText)
        << "Text exceeds memo capacity";
}

void LineListFileTest::loadStopsReading() {
    QFETCH(QByteArray, head);
    QFETCH(qulonglong, capacity);
    QFETCH(QByteArray, expected);
    QFETCH(QString, error);
    // A tail far longer than any read: none of it may be read.
    constexpr std::size_t kTailBytes = std::size_t{32} << 20;
    std::string bytes = head.toStdString();
    while (bytes.size() < kTailBytes) bytes += "x y z\n";
    WriteFile(Path("in.txt"), bytes);
    PaneStandIn pane(kOldText, static_cast<std::size_t>(capacity));

    const std::uint64_t before = BytesRead();
    QCOMPARE(ErrorOf([&] { platform::LoadFromFile(pane, Path("in.txt")); }), error);
    const std::uint64_t read = BytesRead() - before;

    QCOMPARE(QByteArray::fromStdString(pane.GetText()), expected);
    QVERIFY2(read < kTailBytes / 4, std::to_string(read).c_str());
}

void LineListFileTest::loadWhileAnotherProgramReadsSucceeds() {
    WriteFile(Path("in.txt"), "a b\n");
    LockHolder reader(QStringLiteral("shared"), Path("in.txt"));
    QVERIFY(reader.Holding());
    PaneStandIn pane(kOldText);

    platform::LoadFromFile(pane, Path("in.txt"));

    QCOMPARE(pane.GetText(), "a b\r\n"s);
}

void LineListFileTest::loadFailureNamesTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("holder");  // who holds an exclusive lock on it

    QTest::newRow("missing file") << QStringLiteral("missing.txt") << QString();
    QTest::newRow("path through a file") << QStringLiteral("in.txt/in.txt") << QString();
    QTest::newRow("a folder") << QStringLiteral(".") << QString();
    QTest::newRow("written by another program")
        << QStringLiteral("in.txt") << QStringLiteral("other process");
    QTest::newRow("locked through another descriptor")
        << QStringLiteral("in.txt") << QStringLiteral("this process");
}

void LineListFileTest::loadFailureNamesTheFile() {
    QFETCH(QString, name);
    QFETCH(QString, holder);
    WriteFile(Path("in.txt"), "a b\n");
    const QString path = Path(name);
    std::optional<LockHolder> otherProcess;
    std::optional<OwnLock> thisProcess;
    if (holder == "other process") {
        otherProcess.emplace(QStringLiteral("exclusive"), path);
        QVERIFY(otherProcess->Holding());
    } else if (holder == "this process") {
        thisProcess.emplace(path);
        QVERIFY(thisProcess->Holding());
    }
    PaneStandIn pane(kOldText);

    QCOMPARE(ErrorOf([&] { platform::LoadFromFile(pane, path); }), "Cannot open file " + path);
    QCOMPARE(pane.GetText(), kOldText);
    QCOMPARE(pane.SetTextCalls(), 0);
}

void LineListFileTest::loadOfAnUnreadableFileFails() {
    WriteFile(Path("in.txt"), "a b\n");
    WriteFile(Path("readable.txt"), "a b\n");
    QVERIFY(QFile::setPermissions(Path("in.txt"), QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(Path("readable.txt"),
                                  QFileDevice::ReadOwner | QFileDevice::ReadOther));

    QCOMPARE(RunHelper({"load", Path("in.txt"), "--unprivileged"}),
             "Cannot open file " + Path("in.txt"));
    QCOMPARE(RunHelper({"load", Path("readable.txt"), "--unprivileged"}), QStringLiteral("loaded"));
}

// A regular file that opens but fails to read: this process's memory, which
// cannot be read at offset 0.
void LineListFileTest::loadThatFailsToReadKeepsTheText() {
    if (!QFile::exists(QStringLiteral("/proc/self/mem"))) QSKIP("no /proc/self/mem");
    PaneStandIn pane(kOldText);

    QCOMPARE(ErrorOf([&] { platform::LoadFromFile(pane, QStringLiteral("/proc/self/mem")); }),
             QStringLiteral("Stream read error"));
    QCOMPARE(pane.GetText(), kOldText);
    QCOMPARE(pane.SetTextCalls(), 0);
}

void LineListFileTest::saveWritesTheTextAsItIs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fileExists");

    QTest::newRow("new file") << QByteArray("abfg\r\nabgf\r\n") << false;
    QTest::newRow("replaces a longer file") << QByteArray("abfg\r\n") << true;
    QTest::newRow("no break added") << QByteArray("a\r\nb") << true;
    QTest::newRow("empty pane, new file") << QByteArray() << false;
    QTest::newRow("empty pane over a file") << QByteArray() << true;
    QTest::newRow("bytes stay undecoded") << QByteArray("\xE9\xFF\r\n") << false;
}

void LineListFileTest::saveWritesTheTextAsItIs() {
    QFETCH(QByteArray, text);
    QFETCH(bool, fileExists);
    if (fileExists) WriteFile(Path("out.txt"), "an older and longer text\r\nof two lines\r\n");
    const PaneStandIn pane(text.toStdString());

    platform::SaveToFile(pane, Path("out.txt"));

    QCOMPARE(ReadFile(Path("out.txt")), std::optional(text.toStdString()));
    QCOMPARE(FolderEntries(), QStringList{"out.txt"});
}

void LineListFileTest::saveKeepsTheFilePermissions() {
    WriteFile(Path("out.txt"), "old\r\n");
    QVERIFY(::chmod(QFile::encodeName(Path("out.txt")).constData(), 0640) == 0);

    platform::SaveToFile(PaneStandIn("new\r\n"), Path("out.txt"));

    QCOMPARE(ReadFile(Path("out.txt")), std::optional("new\r\n"s));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(Path("out.txt")).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0640u);
}

void LineListFileTest::saveFailureKeepsTheOldFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("unprivileged");

    QTest::newRow("missing folder") << QStringLiteral("missing/out.txt") << false;
    QTest::newRow("a folder") << QStringLiteral("old") << false;
    QTest::newRow("folder of the system") << QStringLiteral("/proc/out.txt") << false;
    QTest::newRow("read-only folder") << QStringLiteral("old.txt") << true;
}

void LineListFileTest::saveFailureKeepsTheOldFile() {
    QFETCH(QString, target);
    QFETCH(bool, unprivileged);
    WriteFile(Path("old.txt"), "old\r\n");
    QVERIFY(QDir(folder_->path()).mkdir("old"));
    const QString path = QDir::isAbsolutePath(target) ? target : Path(target);
    const QString expected = "Cannot create file " + path;

    if (unprivileged) {
        // The file itself stays writable: the new file cannot be made beside it.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder_->path()).constData(), 0555) == 0);
        const QString result = RunHelper({"save", path, "new\r\n", "--unprivileged"});
        QVERIFY(::chmod(QFile::encodeName(folder_->path()).constData(), 0755) == 0);
        QCOMPARE(result, expected);
    } else {
        QCOMPARE(ErrorOf([&] { platform::SaveToFile(PaneStandIn("new\r\n"), path); }), expected);
    }

    QCOMPARE(ReadFile(Path("old.txt")), std::optional("old\r\n"s));
    QCOMPARE(FolderEntries(), (QStringList{"old", "old.txt"}));
}

void LineListFileTest::shortWriteKeepsTheOldFile() {
    WriteFile(Path("out.txt"), "old\r\n");
    const QString text = QString("abfg\r\n").repeated(20);  // 120 bytes

    QCOMPARE(RunHelper({"save", Path("out.txt"), text, "--limit", "50"}),
             QStringLiteral("Stream write error"));

    QCOMPARE(ReadFile(Path("out.txt")), std::optional("old\r\n"s));
    QCOMPARE(FolderEntries(), QStringList{"out.txt"});
}

void LineListFileTest::saveOverAFileInUseKeepsIt_data() {
    QTest::addColumn<QString>("lock");
    QTest::newRow("read by another program") << QStringLiteral("shared");
    QTest::newRow("written by another program") << QStringLiteral("exclusive");
}

void LineListFileTest::saveOverAFileInUseKeepsIt() {
    QFETCH(QString, lock);
    WriteFile(Path("out.txt"), "old\r\n");
    LockHolder user(lock, Path("out.txt"));
    QVERIFY(user.Holding());

    QCOMPARE(ErrorOf([&] { platform::SaveToFile(PaneStandIn("new\r\n"), Path("out.txt")); }),
             "Cannot create file " + Path("out.txt"));

    QCOMPARE(ReadFile(Path("out.txt")), std::optional("old\r\n"s));
    QCOMPARE(FolderEntries(), QStringList{"out.txt"});
}

QTEST_GUILESS_MAIN(LineListFileTest)
#include "line_list_file_test.moc"
