#include "ui/platform/line_list_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <string>
#include <utility>

#include "engine/line_breaks.h"
#include "ui/platform/platform_error.h"

namespace platform {

namespace {

[[noreturn]] void ThrowCannotOpen(const QString& fileName) {
    throw PlatformError("Cannot open file " + fileName.toStdString());
}

[[noreturn]] void ThrowCannotCreate(const QString& fileName) {
    throw PlatformError("Cannot create file " + fileName.toStdString());
}

[[noreturn]] void ThrowWriteError() { throw PlatformError("Stream write error"); }

// Closes a descriptor on every way out; the shared lock goes with it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens `fileName` for reading under a shared lock, or throws the open error.
// O_NONBLOCK keeps a FIFO from hanging the open; only regular files load.
Descriptor OpenForReading(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) ThrowCannotOpen(fileName);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) ThrowCannotOpen(fileName);
    // A conflicting exclusive lock means a writer holds the file. A file
    // system that cannot lock at all does not stop the load.
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ThrowCannotOpen(fileName);
    }
    return file;
}

std::string ReadWhole(const Descriptor& file) {
    std::string bytes;
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got == 0) return bytes;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw PlatformError("Stream read error");
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

// Another program holding a lock on the target is using it: refuse to
// replace it, as opening it for exclusive use would. A target that is
// missing or cannot be read is left to the save itself. The lock is held
// until the new file has replaced the old one.
Descriptor LockTarget(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    Descriptor target(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (target.get() >= 0 && ::flock(target.get(), LOCK_EX | LOCK_NB) != 0 &&
        errno == EWOULDBLOCK) {
        ThrowCannotCreate(fileName);
    }
    return target;
}

}  // namespace

void LoadFromFile(orderings::TStrings& lines, const QString& fileName) {
    std::string text;
    {
        const Descriptor file = OpenForReading(fileName);
        const std::string bytes = ReadWhole(file);
        text = orderings::NormalizeLineBreaks(orderings::BeforeFirstNul(bytes));
    }
    if (text == lines.GetText()) return;
    lines.SetText(text);
}

void SaveToFile(const orderings::TStrings& lines, const QString& fileName) {
    const std::string text = lines.GetText();
    const Descriptor target = LockTarget(fileName);
    QSaveFile file(fileName);
    // Unbuffered, so that a short write shows at write() rather than later.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) ThrowCannotCreate(fileName);
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        ThrowWriteError();
    }
    // Commit syncs the new file to disk, then renames it over the target.
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError) ThrowWriteError();
        ThrowCannotCreate(fileName);
    }
}

}  // namespace platform
