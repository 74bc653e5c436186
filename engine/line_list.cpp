#include "line_list.h"

#include <algorithm>

#include "line_breaks.h"

namespace orderings {

void LineSink::AddLines(std::string_view block) {
    const std::string_view lineEnd = BlockLineEnd();
    while (!block.empty()) {
        const std::size_t end = block.find(lineEnd);
        if (end == std::string_view::npos) {
            Add(block);
            return;
        }
        Add(block.substr(0, end));
        block.remove_prefix(end + lineEnd.size());
    }
}

namespace {
bool EndsOpen(const std::string& text) { return !text.empty() && !text.ends_with(kLineBreak); }
}  // namespace

void MemoryLines::Add(std::string_view line) {
    if (EndsOpen(text_)) {
        text_ += kLineBreak;
        text_ += line;
    } else {
        text_ += line;
        text_ += kLineBreak;
    }
    Changed();
}

void MemoryLines::AddLines(std::string_view block) {
    // While the text ends inside a line, each Add puts the break first; an
    // empty line closes it, after which the block's own breaks fit as they are.
    while (!block.empty() && EndsOpen(text_)) {
        std::size_t end = block.find(kLineBreak);
        if (end == std::string_view::npos) end = block.size();
        Add(block.substr(0, end));
        block.remove_prefix(std::min(block.size(), end + kLineBreak.size()));
    }
    text_ += block;
    Changed();
}

const std::vector<std::size_t>& MemoryLines::LineStarts() const {
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        for (std::size_t at = text_.find(kLineBreak); at != std::string::npos;
             at = text_.find(kLineBreak, at + kLineBreak.size())) {
            lineStarts_.push_back(at + kLineBreak.size());
        }
    }
    return lineStarts_;
}

std::size_t MemoryLines::Count() const {
    const auto& starts = LineStarts();
    // The last piece is the one final empty line when the text ends in a break.
    return starts.back() == text_.size() ? starts.size() - 1 : starts.size();
}

std::string MemoryLines::Strings(std::size_t index) const {
    const auto& starts = LineStarts();
    if (index >= starts.size()) return {};
    const std::size_t begin = starts[index];
    const std::size_t end =
        index + 1 < starts.size() ? starts[index + 1] - kLineBreak.size() : text_.size();
    return text_.substr(begin, end - begin);
}

void MemoryLines::SetText(std::string_view text) {
    text_ = NormalizeLineBreaks(text);
    Changed();
}

}  // namespace orderings
