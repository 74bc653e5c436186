// The ways a load or a save through the window fails, shared by the tests
// that drive them.
#pragma once

#include <QString>

#include <optional>

#include "child_process.h"
#include "file_size_limit.h"

namespace platform {
class TMemo;
}

// Rows for a QtTest _data table, with the columns
//   button   "load" or "save"
//   target   the name chosen; %1 is the test folder, where "in.txt" is the
//            file a load reads and "old.txt" the file a save replaces
//   setting  what makes the action fail
//   message  the error box's text; %1 is the full name chosen
void AddFileFailureRows();

// The row of that table the test function runs with, its target put in
// `folder`, after writing the files it names there: "in.txt" and "old.txt".
struct FileFailureRow {
    QString button;
    QString path;  // the target, full
    QString setting;
    QString message;  // the box's text for that path
};
FileFailureRow StartFileFailureRow(const QString& folder);

// Brings about a row's setting for the object's life: another program's
// lock on the target, a named pipe there, an input pane too small for the
// file, or a file size limit below what a save writes.
class FileFailureSetting {
public:
    FileFailureSetting(const QString& setting, const QString& path, platform::TMemo& input);
    FileFailureSetting(const FileFailureSetting&) = delete;
    FileFailureSetting& operator=(const FileFailureSetting&) = delete;
    ~FileFailureSetting();  // gives the input pane its capacity back

    // False when the setting could not be brought about.
    bool Ready() const { return ready_; }

private:
    platform::TMemo& input_;
    std::optional<LockHolder> otherProgram_;
    std::optional<FileSizeLimit> limit_;
    bool ready_ = true;
};
