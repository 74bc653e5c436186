// Line-break and NUL rules shared by typed, loaded and piped text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orderings {

// The line break of the program's line lists.
inline constexpr std::string_view kLineBreak = "\r\n";

// The line-break rule over a text that comes in pieces, front to back: a
// CR LF, a lone CR and a lone LF are one break each (LF CR is two), also
// when a CR ends one piece and its LF starts the next.
class LineBreakScanner {
public:
    struct Counts {
        std::size_t breaks = 0;      // breaks that end in this piece
        std::size_t breakBytes = 0;  // bytes of this piece that are CR or LF
    };

    // The next piece's breaks.
    std::size_t Breaks(std::string_view piece);
    // The next piece's breaks and the bytes they take.
    Counts Count(std::string_view piece);

    // Writes the next piece with every break as CR LF to `out`, which has
    // room for twice the piece; returns the end of what it wrote.
    char* Normalize(std::string_view piece, char* out);

    // Back to the start of a text.
    void Restart() { afterCr_ = false; }

private:
    bool afterCr_ = false;  // the last piece ended in CR
};

// Turns every CR LF, lone CR and lone LF into CR LF (LF CR is two breaks).
std::string NormalizeLineBreaks(std::string_view text);

// The part of `bytes` before its first NUL byte: what follows never counts.
std::string_view BeforeFirstNul(std::string_view bytes);

}  // namespace orderings
