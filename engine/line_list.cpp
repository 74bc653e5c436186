#include "engine/line_list.h"

#include "engine/line_breaks.h"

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

std::size_t AppendedPieces::Size() const {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    return size;
}

AppendedPieces PiecesToAppend(bool textEndsOpen, std::string_view block) {
    if (block.empty()) return {};
    const std::string_view ownBreak = block.ends_with(kLineBreak) ? "" : kLineBreak;
    if (!textEndsOpen) return {{block, ownBreak}};
    // Up to the first empty line, each line puts its break first; the empty
    // line's own break then closes the text. Byte for byte that is one break
    // in front and the empty line's break left out.
    constexpr std::string_view kEmptyLineAfterLine = "\r\n\r\n";
    const std::size_t empty = block.starts_with(kLineBreak) ? 0 : block.find(kEmptyLineAfterLine);
    if (empty == std::string_view::npos) {
        const std::string_view lines =
            ownBreak.empty() ? block.substr(0, block.size() - kLineBreak.size()) : block;
        return {{kLineBreak, lines}};
    }
    const std::string_view rest = block.substr(empty + kLineBreak.size());
    return {{kLineBreak, block.substr(0, empty), rest, rest.empty() ? "" : ownBreak}};
}

void TStrings::RemoveFinalLineBreak() {
    const std::string text = GetText();
    if (text.ends_with(kLineBreak))
        SetText(std::string_view(text).substr(0, text.size() - kLineBreak.size()));
}

void MemoryLines::RemoveFinalLineBreak() {
    if (!text_.ends_with(kLineBreak)) return;
    text_.resize(text_.size() - kLineBreak.size());
    Changed();
}

void MemoryLines::Add(std::string_view line) { AddLines(line.empty() ? kLineBreak : line); }

void MemoryLines::AddLines(std::string_view block) {
    for (const std::string_view piece : PiecesToAppend(EndsOpen(text_), block).pieces)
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
    text_ = NormalizeLineBreaks(text);
    Changed();
}

}  // namespace orderings
