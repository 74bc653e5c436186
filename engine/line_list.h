// Line lists: the text of a pane seen as lines separated by CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orderings {

inline constexpr std::string_view kLineBreak = "\r\n";

// Whether a text ends inside a line: it is not empty and does not end in a
// line break.
inline bool EndsOpen(std::string_view text) { return !text.empty() && !text.ends_with(kLineBreak); }

// What adding lines appends to a text, as pieces to append in order.
struct AppendedPieces {
    std::array<std::string_view, 4> pieces{};
    std::size_t Size() const;
};

// The one rule for adding lines: a line added to a text that ends open goes
// after a line break, and then the text ends open again unless the line is
// empty; a line added to any other text goes before its line break. So on an
// open text the block's lines put their breaks first until an empty line
// closes the text, and the rest of the block then fits as it is.
// `block` holds lines each followed by a line break; the last line's break
// may be left out, so a single non-empty line can be passed as it is (an
// empty one as kLineBreak).
AppendedPieces PiecesToAppend(bool textEndsOpen, std::string_view block);

// Something lines can be appended to. The generator only ever appends.
class LineSink {
public:
    virtual ~LineSink() = default;

    // Appends one line; `line` holds no line break.
    virtual void Add(std::string_view line) = 0;

    // Appends every line of `block`, in which each line is followed by
    // BlockLineEnd(). Same effect as one Add per line; sinks override it to
    // take a block at once.
    virtual void AddLines(std::string_view block);

    // The break that ends each line of a block: CR LF unless the sink asks
    // for another, so that a block can be taken without rewriting it.
    virtual std::string_view BlockLineEnd() const { return kLineBreak; }
};

// Lines that can be counted and read: what a run reads its input from.
//  - Count leaves out exactly one final empty line (see TStrings).
//  - Strings(i) is line i from 0 without its break; a missing line reads "".
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string Strings(std::size_t index) const = 0;
};

// Where a run writes its log: lines are added, and a run that meets no input
// error removes the line break that ends the log.
class LogSink : public LineSink {
public:
    // Removes the line break at the very end of the text, if one is there.
    virtual void RemoveFinalLineBreak() = 0;
};

// A text handed over in pieces, so that a large one need not be gathered
// first: its size can be asked before any piece, and it can be read again.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The size in bytes, or some size above `limit` once it is known to be
    // larger (the count stops there). Leaves the source at its start.
    virtual std::size_t Size(std::size_t limit) = 0;
    // The next piece; an empty one at the end.
    virtual std::string_view Next() = 0;
    // Back to the start.
    virtual void Rewind() = 0;
};

// A line list whose lines can also be counted and read, and whose whole text
// can be read and replaced.
//  - Count leaves out exactly one final empty line: "" has 0 lines, "x" and
//    "x\r\n" have 1, "x\r\n\r\n" has 2.
//  - Strings(i) is line i from 0 without its break; a missing line reads "".
//  - Add(s): on an empty text or one ending in CR LF, appends s + CR LF;
//    otherwise appends CR LF + s.
//  - SetText turns CR LF, lone CR and lone LF into CR LF.
class TStrings : public LogSink, public LineSource {
public:
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;

    // Reads the whole text and writes it back without its final break;
    // a list that holds its text can do it in place.
    void RemoveFinalLineBreak() override;

    // Replaces the text with the one `source` yields, whose breaks are
    // already CR LF; nothing changes when it equals the text held. By
    // default the pieces are gathered for SetText; a list that keeps its
    // text elsewhere takes them one by one.
    virtual void SetTextFrom(TextSource& source) {
        std::string text;
        text.reserve(source.Size(std::numeric_limits<std::size_t>::max()));
        for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next())
            text += piece;
        if (text != GetText()) SetText(text);
    }
};

// A line list held in memory as its CR LF text.
class MemoryLines final : public TStrings {
public:
    MemoryLines() = default;
    explicit MemoryLines(std::string_view text) { SetText(text); }

    void Add(std::string_view line) override;
    void AddLines(std::string_view block) override;
    std::size_t Count() const override;
    std::string Strings(std::size_t index) const override;
    std::string GetText() const override { return text_; }
    void SetText(std::string_view text) override;
    void RemoveFinalLineBreak() override;

    const std::string& Text() const { return text_; }
    // Empties the list and keeps its memory for the next text.
    void Clear() {
        text_.clear();
        Changed();
    }

private:
    void Changed() { lineStarts_.clear(); }
    const std::vector<std::size_t>& LineStarts() const;

    std::string text_;
    // Start offset of every CR LF separated piece; built on demand.
    mutable std::vector<std::size_t> lineStarts_;
};

}  // namespace orderings
