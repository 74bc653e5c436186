#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace orderings::cli {

namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 18;
constexpr std::size_t kHeldChunk = std::size_t{1} << 20;

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

[[noreturn]] void ThrowReadError(const std::string& name) {
    throw std::system_error(errno, std::generic_category(), "cannot read " + name);
}

// A file descriptor, closed at the end unless it is standard input.
class OpenFile {
public:
    OpenFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (owned_) ::close(fd_);
    }
    int Fd() const { return fd_; }

private:
    const int fd_;
    const bool owned_;
};

// A seekable file, read again for each pass over its text.
class FilePieces final : public TextSource {
public:
    FilePieces(std::unique_ptr<OpenFile> file, std::string name, off_t start)
        : file_(std::move(file)),
          name_(std::move(name)),
          start_(start),
          buffer_(std::make_unique_for_overwrite<char[]>(kReadPiece)) {}

    // The first pass: finds where the text ends (its first NUL, or the end
    // of the file) and counts its lines.
    void Measure(LineCounter& counter) {
        for (;;) {
            const std::size_t got = ReadAt(length_, kReadPiece);
            if (got == 0) return;
            const std::string_view piece(buffer_.get(), got);
            const std::size_t nul = piece.find('\0');
            counter.Feed(piece.substr(0, nul));
            if (nul != std::string_view::npos) {
                length_ += nul;
                return;
            }
            length_ += got;
        }
    }
    std::uint64_t Length() const { return length_; }

    std::size_t Size(std::size_t /*limit*/) override {
        Rewind();
        return static_cast<std::size_t>(length_);
    }
    void Rewind() override { position_ = 0; }

    std::string_view Next() override {
        if (position_ == length_) return {};
        const std::size_t got = ReadAt(position_, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                      kReadPiece, length_ - position_)));
        if (got == 0)
            throw std::runtime_error("cannot read " + name_ + ": it got shorter while being read");
        position_ += got;
        return {buffer_.get(), got};
    }

private:
    std::size_t ReadAt(std::uint64_t offset, std::size_t size) {
        for (;;) {
            const ssize_t got =
                ::pread(file_->Fd(), buffer_.get(), size, start_ + static_cast<off_t>(offset));
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) ThrowReadError(name_);
        }
    }

    const std::unique_ptr<OpenFile> file_;
    const std::string name_;
    const off_t start_;
    const std::unique_ptr<char[]> buffer_;
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0;
};

// A text read once, from a pipe, a terminal or a device, and held.
class HeldPieces final : public TextSource {
public:
    // Reads `fd` up to its end or its first NUL, counting the lines.
    void ReadAll(int fd, const std::string& name, LineCounter& counter) {
        for (;;) {
            if (chunks_.empty() || chunks_.back().size == kHeldChunk) {
                chunks_.push_back({std::make_unique_for_overwrite<char[]>(kHeldChunk), 0});
            }
            Chunk& chunk = chunks_.back();
            const ssize_t got = ::read(fd, chunk.bytes.get() + chunk.size, kHeldChunk - chunk.size);
            if (got < 0) {
                if (errno == EINTR) continue;
                ThrowReadError(name);
            }
            if (got == 0) return;
            const std::string_view piece(chunk.bytes.get() + chunk.size,
                                         static_cast<std::size_t>(got));
            const std::size_t nul = piece.find('\0');
            counter.Feed(piece.substr(0, nul));
            if (nul != std::string_view::npos) {
                chunk.size += nul;
                return;
            }
            chunk.size += piece.size();
        }
    }

    std::size_t Size(std::size_t /*limit*/) override {
        Rewind();
        std::size_t size = 0;
        for (const Chunk& chunk : chunks_) size += chunk.size;
        return size;
    }
    void Rewind() override { next_ = 0; }

    std::string_view Next() override {
        if (next_ == chunks_.size()) return {};
        const Chunk& chunk = chunks_[next_++];
        return {chunk.bytes.get(), chunk.size};
    }

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };
    // Chunks rather than one growing buffer: no copy as the text grows.
    std::vector<Chunk> chunks_;
    std::size_t next_ = 0;
};

}  // namespace

void LineCounter::Feed(std::string_view bytes) {
    if (bytes.empty()) return;
    empty_ = false;
    breaks_ += scanner_.Breaks(bytes);
    endsInBreak_ = IsBreak(bytes.back());
}

void LineCursor::Rewind() {
    pieces_.Rewind();
    piece_ = {};
    afterCr_ = false;
    nextLine_ = 0;
}

std::string_view LineCursor::ReadLine(std::string& spill) {
    ++nextLine_;
    spill.clear();
    for (bool spilled = false;;) {
        if (piece_.empty()) {
            piece_ = pieces_.Next();
            if (piece_.empty()) return spill;
        }
        if (afterCr_) {
            afterCr_ = false;
            if (piece_.front() == '\n') {
                piece_.remove_prefix(1);
                continue;
            }
        }
        const auto end = std::find_if(piece_.begin(), piece_.end(), IsBreak);
        const auto length = static_cast<std::size_t>(end - piece_.begin());
        if (end == piece_.end()) {
            // The line goes on in the next piece.
            spill.append(piece_);
            spilled = true;
            piece_ = {};
            continue;
        }
        const std::string_view line = piece_.substr(0, length);
        afterCr_ = *end == '\r';
        piece_.remove_prefix(length + 1);
        if (!spilled) return line;
        spill.append(line);
        return spill;
    }
}

std::string InputLines::Strings(std::size_t index) const {
    if (index >= count_) return {};
    if (index < cursor_.NextLine()) cursor_.Rewind();
    while (cursor_.NextLine() < index) cursor_.ReadLine(spill_);
    return std::string(cursor_.ReadLine(spill_));
}

std::unique_ptr<InputLines> OpenInput(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    std::unique_ptr<OpenFile> file;
    if (standardInput) {
        file = std::make_unique<OpenFile>(STDIN_FILENO, false);
    } else {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
        file = std::make_unique<OpenFile>(fd, true);
    }
    struct stat status {};
    if (::fstat(file->Fd(), &status) != 0) ThrowReadError(name);

    LineCounter counter;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) {
        // Standard input may have been read into already: start where it stands.
        const off_t here = standardInput ? ::lseek(file->Fd(), 0, SEEK_CUR) : 0;
        const off_t start = here < 0 ? 0 : here;
        const int fd = file->Fd();
        auto pieces = std::make_unique<FilePieces>(std::move(file), name, start);
        pieces->Measure(counter);
        // Leave standard input after the text, as a reader that reads it would.
        if (standardInput) ::lseek(fd, start + static_cast<off_t>(pieces->Length()), SEEK_SET);
        return std::make_unique<InputLines>(std::move(pieces), counter.Lines());
    }
    auto pieces = std::make_unique<HeldPieces>();
    pieces->ReadAll(file->Fd(), name, counter);
    return std::make_unique<InputLines>(std::move(pieces), counter.Lines());
}

}  // namespace orderings::cli
