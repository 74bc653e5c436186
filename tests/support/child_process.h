// Running file_test_helper from a test.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the helper to its end; returns what it printed, or a text starting
// with "helper failed" when it did not run cleanly.
QString RunHelper(const QStringList& arguments);

// Holds a lock on a file from another process for the life of the object.
class LockHolder {
public:
    // `kind` is "exclusive" or "shared".
    LockHolder(const QString& kind, const QString& path);
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder();

    // True once the other process reports that it holds the lock.
    bool Holding() const { return holding_; }

private:
    QProcess process_;
    bool holding_ = false;
};
