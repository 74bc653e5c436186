// Line sinks of the command-line tool: orderings streamed to a file
// descriptor through one large buffer, and a log that echoes each line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_list.h"

namespace orderings::cli {

// The reader of the output went away (EPIPE).
struct OutputClosed : std::runtime_error {
    OutputClosed() : std::runtime_error("output closed") {}
};

// Writes each line followed by LF, or CR LF, to `fd`. Keeps no line once
// written. Throws OutputClosed on a closed pipe, std::system_error on any
// other write failure.
class StreamSink final : public LineSink {
public:
    StreamSink(int fd, bool crlf, std::size_t bufferSize = std::size_t{1} << 20);

    void Add(std::string_view line) override;
    void AddLines(std::string_view block) override;
    std::string_view BlockLineEnd() const override { return lineEnd_; }

    void Flush();

private:
    void Append(std::string_view bytes);
    void WriteAll(std::string_view bytes);

    const int fd_;
    const std::string_view lineEnd_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// A log kept in memory whose added lines also go to `fd` at once, each
// followed by LF, after the pending output so the two streams interleave
// in order on a terminal.
class EchoingLog final : public TStrings {
public:
    EchoingLog(int fd, StreamSink& output) : fd_(fd), output_(output) {}

    void Add(std::string_view line) override;
    std::size_t Count() const override { return lines_.Count(); }
    std::string Strings(std::size_t index) const override { return lines_.Strings(index); }
    std::string GetText() const override { return lines_.GetText(); }
    void SetText(std::string_view text) override { lines_.SetText(text); }

    bool SawError() const { return sawError_; }

private:
    const int fd_;
    StreamSink& output_;
    MemoryLines lines_;
    bool sawError_ = false;
};

}  // namespace orderings::cli
