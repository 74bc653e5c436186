#include "engine/line_breaks.h"

namespace orderings {

std::size_t LineBreakScanner::Breaks(std::string_view piece) {
    if (piece.empty()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    // An LF right after a CR is the second half of the CR's break. Each byte
    // is judged against the byte before it, not a running state, so that
    // the loop vectorises.
    std::size_t breaks = static_cast<std::size_t>((p[0] == '\r') | ((p[0] == '\n') & !afterCr_));
    for (std::size_t i = 1; i < piece.size(); ++i)
        breaks += static_cast<std::size_t>((p[i] == '\r') | ((p[i] == '\n') & (p[i - 1] != '\r')));
    afterCr_ = piece.back() == '\r';
    return breaks;
}

LineBreakScanner::Counts LineBreakScanner::Count(std::string_view piece) {
    Counts counts;
    for (const char c : piece)
        counts.breakBytes += static_cast<std::size_t>((c == '\r') | (c == '\n'));
    counts.breaks = Breaks(piece);
    return counts;
}

char* LineBreakScanner::Normalize(std::string_view piece, char* out) {
    for (const char c : piece) {
        if (c == '\r' || (c == '\n' && !afterCr_)) {
            *out++ = '\r';
            *out++ = '\n';
        } else if (c != '\n') {
            *out++ = c;
        }
        afterCr_ = c == '\r';
    }
    return out;
}

std::string NormalizeLineBreaks(std::string_view text) {
    // Sized exactly first, so that the text is written once into its room.
    LineBreakScanner scanner;
    const LineBreakScanner::Counts counts = scanner.Count(text);
    std::string out(text.size() - counts.breakBytes + 2 * counts.breaks, '\0');
    scanner.Restart();
    scanner.Normalize(text, out.data());
    return out;
}

std::string_view BeforeFirstNul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace orderings
