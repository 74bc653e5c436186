// Collects lines into blocks and hands them to a sink a block at a
// time, so that millions of lines cost a few thousand sink calls.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/line_list.h"

namespace orderings::detail {

class LineBlockWriter {
public:
    explicit LineBlockWriter(LineSink& sink, std::size_t capacity = std::size_t{1} << 18)
        : sink_(sink), lineEnd_(sink.BlockLineEnd()), buffer_(capacity) {}
    LineBlockWriter(const LineBlockWriter&) = delete;
    LineBlockWriter& operator=(const LineBlockWriter&) = delete;

    void Write(std::string_view line) {
        const std::size_t needed = line.size() + lineEnd_.size();
        char* at = Room(needed);
        if (!line.empty()) std::memcpy(at, line.data(), line.size());
        std::memcpy(at + line.size(), lineEnd_.data(), lineEnd_.size());
        used_ += needed;
    }

    // At least `bytes` of free room for lines written in place; Commit
    // then takes what was written. Lets a hot loop copy fixed-size chunks.
    char* Room(std::size_t bytes) {
        if (buffer_.size() - used_ < bytes) {
            Flush();
            if (buffer_.size() < bytes) buffer_.resize(bytes);
        }
        return buffer_.data() + used_;
    }
    void Commit(std::size_t bytes) { used_ += bytes; }

    std::string_view LineEnd() const { return lineEnd_; }

    // Hands the pending lines to the sink. Not done by the destructor: a
    // sink may throw, and lines of an abandoned walk are dropped.
    void Flush() {
        if (used_ == 0) return;
        const std::size_t size = used_;
        used_ = 0;
        sink_.AddLines(std::string_view(buffer_.data(), size));
    }

private:
    LineSink& sink_;
    const std::string_view lineEnd_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace orderings::detail
