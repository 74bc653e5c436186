/*
 * Supplies the rows of a data-driven test of failing loads and saves, and brings about the
 * condition each row needs. AddFileFailureRows fills the table; in the test function
 * StartFileFailureRow fetches the current row and writes its files. A FileFailureSetting is made
 * after that, because it may lock or limit what was just written, and must outlive the load or
 * save under test.
 */
#include "file_failures.h"

#include <sys/stat.h>

#include <QFile>
#include <QtTest>

#include "test_file_io.h"
#include "ui/platform/memo.h"

void AddFileFailureRows() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("message");

    QTest::newRow("load of a file being written") << "load"
                                                  << "%1/in.txt"
                                                  << "exclusive lock"
                                                  << "Cannot open file %1.";
    QTest::newRow("load of a named pipe") << "load"
                                          << "%1/pipe"
                                          << "pipe"
                                          << "Cannot open file %1.";
    QTest::newRow("load beyond the pane's capacity") << "load"
                                                     << "%1/in.txt"
                                                     << "small pane"
                                                     << "Text exceeds memo capacity.";
    // /proc takes no new files, not even from root, so this needs no setting.
    QTest::newRow("save where no file can be made") << "save"
                                                    << "/proc/out.txt"
                                                    << ""
                                                    << "Cannot create file %1.";
    QTest::newRow("save over a file being read") << "save"
                                                 << "%1/old.txt"
                                                 << "shared lock"
                                                 << "Cannot create file %1.";
    QTest::newRow("save that cannot write every byte") << "save"
                                                       << "%1/old.txt"
                                                       << "file size limit"
                                                       << "Stream write error.";
}

FileFailureRow StartFileFailureRow(const QString& folder) {
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    // "%1/in.txt" becomes a path in the folder, while "/proc/out.txt" has no place marker and
    // stays as it is. The same holds for the messages below.
    const QString path = target.arg(folder);
    WriteFile(folder + "/in.txt", "x y\ny x\n");
    WriteFile(folder + "/old.txt", "old\r\n");
    return {button, path, setting, message.arg(path)};
}

FileFailureSetting::FileFailureSetting(const QString& setting, const QString& path,
                                       platform::TMemo& input)
    : input_(input) {
    // An empty setting matches no branch and changes nothing.
    if (setting.endsWith(" lock")) {
        // "shared lock" gives the kind "shared". The lock is held by another process until this
        // object is destroyed.
        otherProgram_.emplace(setting.section(' ', 0, 0), path);
        ready_ = otherProgram_->Holding();
    } else if (setting == "pipe") {
        // mkfifo fails if the path already exists, and then ready_ is false.
        ready_ = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    } else if (setting == "small pane") {
        // in.txt holds 8 characters, so it cannot fit in 5.
        input_.SetCapacity(5);
    } else if (setting == "file size limit") {
        limit_.emplace(20);
        ready_ = limit_->Set();
    }
}

// The capacity is restored whatever the setting was; the members, and with them a held lock, go
// after this body.
FileFailureSetting::~FileFailureSetting() { input_.SetCapacity(platform::TMemo::kCapacity); }
