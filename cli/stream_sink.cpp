#include "stream_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace orderings::cli {

StreamSink::StreamSink(int fd, bool crlf, std::size_t bufferSize)
    : fd_(fd), lineEnd_(crlf ? "\r\n" : "\n"), buffer_(bufferSize) {}

void StreamSink::Add(std::string_view line) {
    Append(line);
    Append(lineEnd_);
}

void StreamSink::AddLines(std::string_view block) {
    // Blocks from the generator are large: write them as they are rather
    // than copy them through the buffer.
    if (block.size() >= buffer_.size() / 4) {
        Flush();
        WriteAll(block);
        return;
    }
    Append(block);
}

void StreamSink::Append(std::string_view bytes) {
    if (bytes.size() > buffer_.size() - used_) {
        Flush();
        if (bytes.size() >= buffer_.size()) {
            WriteAll(bytes);
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void StreamSink::Flush() {
    const std::size_t size = used_;
    used_ = 0;
    WriteAll(std::string_view(buffer_.data(), size));
}

void StreamSink::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) throw OutputClosed();
            throw std::system_error(errno, std::generic_category(), "cannot write output");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void EchoingLog::Add(std::string_view line) {
    lines_.Add(line);
    if (line.starts_with("ERROR - ")) sawError_ = true;
    output_.Flush();
    std::string echoed(line);
    echoed += '\n';
    // The log is a courtesy copy: a failing stderr must not stop the run.
    for (std::string_view rest = echoed; !rest.empty();) {
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace orderings::cli
