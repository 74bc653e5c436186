#include "memory_lines.h"

#include "engine/line_breaks.h"

namespace test_support {

using orderings::kLineBreak;

void MemoryLines::RemoveFinalLineBreak() {
    if (!text_.ends_with(kLineBreak)) return;
    text_.resize(text_.size() - kLineBreak.size());
    Changed();
}

void MemoryLines::Add(std::string_view line) { AddLines(line.empty() ? kLineBreak : line); }

void MemoryLines::AddLines(std::string_view block) {
    for (const std::string_view piece :
         orderings::PiecesToAppend(orderings::EndsOpen(text_), block).pieces)
        text_ += piece;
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
    text_ = orderings::NormalizeLineBreaks(text);
    Changed();
}

}  // namespace test_support
