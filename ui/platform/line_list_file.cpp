#include "ui/platform/line_list_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "engine/line_breaks.h"
#include "engine/line_list.h"
#include "ui/platform/platform_error.h"

namespace platform {

namespace {

using orderings::kLineBreak;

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

// The text of an open file as the pane takes it: cut at the first NUL byte,
// every CR LF, lone CR and lone LF as CR LF. Read a buffer at a time, each
// byte copied once on its way out; counting the size reads the file too.
class FileText final : public orderings::TextSource {
public:
    explicit FileText(const Descriptor& file)
        : file_(file), in_(new char[kReadBytes]), out_(new char[kLineBreak.size() * kReadBytes]) {}

    std::size_t Size(std::size_t limit) override {
        Rewind();
        std::size_t size = 0;
        while (size <= limit) {
            const std::string_view bytes = ReadPiece();
            if (bytes.empty()) break;
            size += breaks_.NormalizedSize(bytes);
        }
        Rewind();
        return size;
    }

    std::string_view Next() override {
        for (;;) {
            const std::string_view bytes = ReadPiece();
            if (bytes.empty()) return {};
            const std::string_view piece = Normalize(bytes);
            if (!piece.empty()) return piece;  // empty when it was one LF after a CR
        }
    }

    void Rewind() override {
        offset_ = 0;
        ended_ = false;
        breaks_.Restart();
    }

private:
    static constexpr std::size_t kReadBytes = std::size_t{1} << 20;

    // The next bytes of the file, up to its first NUL byte; empty at the end.
    std::string_view ReadPiece() {
        if (ended_) return {};
        ssize_t got = 0;
        do {
            got = ::pread(file_.get(), in_.get(), kReadBytes, offset_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) throw PlatformError("Stream read error");
        offset_ += got;
        std::string_view bytes(in_.get(), static_cast<std::size_t>(got));
        if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
            bytes = bytes.substr(0, nul);
            ended_ = true;
        }
        if (got == 0) ended_ = true;
        return bytes;
    }

    std::string_view Normalize(std::string_view bytes) {
        const char* const end = breaks_.Normalize(bytes, out_.get());
        return {out_.get(), static_cast<std::size_t>(end - out_.get())};
    }

    const Descriptor& file_;
    std::unique_ptr<char[]> in_;
    std::unique_ptr<char[]> out_;  // room for every byte to be a break
    off_t offset_ = 0;
    bool ended_ = false;
    orderings::LineBreakScanner breaks_;
};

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
    const Descriptor file = OpenForReading(fileName);
    FileText text(file);
    lines.SetTextFrom(text);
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
