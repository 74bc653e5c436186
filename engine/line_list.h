// The panes' text model: a line list is its text, lines separated by CR LF,
// that lines are added to and that can be read and replaced whole.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "engine/line_breaks.h"
#include "engine/line_interfaces.h"

namespace orderings {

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
// may be left out when that line is not empty.
AppendedPieces PiecesToAppend(bool textEndsOpen, std::string_view block);

// What adding the one line `line` (which holds no break) appends: the same
// rule, `line` passed as a block of one line.
AppendedPieces PiecesToAdd(bool textEndsOpen, std::string_view line);

// A line list whose lines can also be counted and read, and whose whole text
// can be read and replaced.
//  - Count leaves out exactly one final empty line (CountedLines).
//  - Strings(i) is line i from 0 without its break; a missing line reads "".
//  - Add(s): on an empty text or one ending in CR LF, appends s + CR LF;
//    otherwise appends CR LF + s (PiecesToAdd).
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

}  // namespace orderings
