#include "ui/platform/memo_lines.h"

#include <algorithm>
#include <array>

#include "engine/line_breaks.h"
#include "ui/platform/memo.h"
#include "ui/platform/platform_error.h"

namespace platform {

namespace {

using orderings::kLineBreak;

constexpr char kCapacityMessage[] = "Text exceeds memo capacity";

}  // namespace

std::size_t TMemoLines::DocumentLength() const {
    return static_cast<std::size_t>(memo_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

std::size_t TMemoLines::Length() const { return DocumentLength() + pending_.size(); }

std::string_view TMemoLines::Range(std::size_t begin, std::size_t end) const {
    if (end <= begin) return {};
    const auto* data = reinterpret_cast<const char*>(
        memo_.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                            static_cast<unsigned long>(begin), static_cast<long>(end - begin)));
    return {data, end - begin};
}

bool TMemoLines::EndsOpen() const {
    // The last two bytes of the text and of what is collected after it.
    std::string tail;
    if (pending_.size() < 2) {
        const std::size_t length = DocumentLength();
        tail = Range(length - std::min(length, 2 - pending_.size()), length);
    }
    tail += std::string_view(pending_).substr(pending_.size() -
                                              std::min<std::size_t>(pending_.size(), 2));
    return !tail.empty() && tail != kLineBreak;
}

void TMemoLines::Append(std::string_view bytes) {
    if (bytes.empty()) return;
    memo_.BeginAppend();
    pending_ += bytes;
    if (pending_.size() >= kFlushBytes) Flush();
}

void TMemoLines::Flush() {
    if (pending_.empty()) return;
    memo_.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(pending_.size()),
                        pending_.data());
    std::string().swap(pending_);
}

void TMemoLines::Add(std::string_view line) {
    std::string bytes;
    bytes.reserve(line.size() + kLineBreak.size());
    if (EndsOpen()) {
        bytes.append(kLineBreak).append(line);
    } else {
        bytes.append(line).append(kLineBreak);
    }
    if (Length() + bytes.size() > memo_.Capacity()) throw PlatformError(kCapacityMessage);
    Append(bytes);
}

void TMemoLines::AddLines(std::string_view block) {
    if (block.empty()) return;
    // The same bytes as one Add per line: on a text ending inside a line
    // every line is put after a break, until an empty line closes the text.
    std::array<std::string_view, 4> parts{};
    if (EndsOpen()) {
        parts[0] = kLineBreak;
        const std::size_t closing = block.starts_with(kLineBreak) ? 0 : block.find("\r\n\r\n");
        if (closing == std::string_view::npos) {
            parts[1] = block.ends_with(kLineBreak) ? block.substr(0, block.size() - 2) : block;
        } else {
            const std::size_t emptyLineEnd = closing == 0 ? 0 : closing + 2;
            parts[1] = block.substr(0, emptyLineEnd);
            parts[2] = block.substr(emptyLineEnd + 2);
            if (!parts[2].empty() && !parts[2].ends_with(kLineBreak)) parts[3] = kLineBreak;
        }
    } else {
        parts[0] = block;
        if (!block.ends_with(kLineBreak)) parts[1] = kLineBreak;
    }
    std::size_t size = 0;
    for (const auto part : parts) size += part.size();
    if (Length() + size > memo_.Capacity()) {
        // Line by line, so that every whole line that fits is kept.
        LineSink::AddLines(block);
        return;
    }
    for (const auto part : parts) Append(part);
}

std::string TMemoLines::GetText() const {
    memo_.EndAppend();
    const std::size_t length = DocumentLength();
    if (length == 0) return {};
    const auto* data = static_cast<const char*>(
        memo_.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return std::string(data, length);
}

void TMemoLines::SetText(std::string_view text) {
    const std::string normalized = orderings::NormalizeLineBreaks(text);
    if (normalized.size() > memo_.Capacity()) throw PlatformError(kCapacityMessage);
    if (normalized == GetText()) return;
    memo_.BeginAppend();
    memo_.ForgetWrap();
    memo_.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    memo_.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                        static_cast<uintptr_t>(normalized.size()), normalized.data());
}

long TMemoLines::Send(unsigned int message, std::size_t wParam, long lParam) const {
    return memo_.SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

void TMemoLines::Wrap() const {
    memo_.EndAppend();
    memo_.ApplyWrap();
    // Making the last line visible wraps every line still waiting for it
    // at the pane's current width; it does not scroll.
    const auto lines = static_cast<std::size_t>(Send(QsciScintillaBase::SCI_GETLINECOUNT));
    Send(QsciScintillaBase::SCI_ENSUREVISIBLE, lines - 1);
}

std::size_t TMemoLines::Count() const {
    Wrap();
    const auto last = static_cast<std::size_t>(Send(QsciScintillaBase::SCI_GETLINECOUNT)) - 1;
    const auto presented =
        static_cast<std::size_t>(Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, last) +
                                 Send(QsciScintillaBase::SCI_WRAPCOUNT, last));
    // The last text line is empty when the text is empty or ends in a break;
    // that one line is not counted.
    return EndsOpen() ? presented : presented - 1;
}

std::size_t TMemoLines::PieceStart(std::size_t docLine, std::size_t piece) const {
    auto begin = static_cast<std::size_t>(memo_.SendScintilla(
        QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(docLine)));
    if (piece == 0) return begin;
    auto end = static_cast<std::size_t>(memo_.SendScintilla(
        QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(docLine)));
    const auto y = [this](std::size_t position) {
        return memo_.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                   static_cast<long>(position));
    };
    const long top = y(begin);
    const long height =
        memo_.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(docLine));
    const long wanted = top + static_cast<long>(piece) * height;
    // The first position shown on the wanted display line: positions move
    // down the display lines in order.
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        if (y(middle) >= wanted) {
            end = middle;
        } else {
            begin = middle + 1;
        }
    }
    return begin;
}

std::string TMemoLines::Strings(std::size_t index) const {
    if (index >= Count()) return {};
    const auto docLine =
        static_cast<std::size_t>(Send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, index));
    const std::size_t piece =
        index - static_cast<std::size_t>(Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, docLine));
    const auto pieces = static_cast<std::size_t>(Send(QsciScintillaBase::SCI_WRAPCOUNT, docLine));
    const std::size_t begin = PieceStart(docLine, piece);
    const std::size_t end =
        piece + 1 < pieces
            ? PieceStart(docLine, piece + 1)
            : static_cast<std::size_t>(Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, docLine));
    return std::string(Range(begin, end));
}

}  // namespace platform
