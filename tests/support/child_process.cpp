/*
 * Runs the helper program as a child process, either to its end for its output or kept alive while
 * it holds a lock.
 */
#include "child_process.h"

namespace {
constexpr int kTimeoutMs = 10000;
}

QString RunHelper(const QStringList& arguments) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(FILE_TEST_HELPER), arguments);
    // Also false when the helper could not be started, so that case returns the same text.
    if (!helper.waitForFinished(kTimeoutMs) || helper.exitStatus() != QProcess::NormalExit) {
        helper.kill();
        helper.waitForFinished(kTimeoutMs);
        return QStringLiteral("helper failed to finish");
    }
    if (helper.exitCode() != 0)
        return QStringLiteral("helper failed with code %1").arg(helper.exitCode());
    return QString::fromUtf8(helper.readAllStandardOutput());
}

LockHolder::LockHolder(const QString& kind, const QString& path) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(FILE_TEST_HELPER), {QStringLiteral("lock"), kind, path});
    holding_ = process_.waitForReadyRead(kTimeoutMs) && process_.readLine().trimmed() == "locked";
}

LockHolder::~LockHolder() {
    // End of file on its input asks the child to finish; kill comes only after the timeout.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kTimeoutMs)) {
        process_.kill();
        process_.waitForFinished(kTimeoutMs);
    }
}
