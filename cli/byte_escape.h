// How the tool writes a byte that would break a line or not show: one rule
// for usage errors and for the statistics a person reads.
#pragma once

#include <string>

namespace orderings::cli {

// "\t", "\n", "\r", or "\x" and two upper-case hexadecimal digits ("\x7F").
inline std::string ByteEscape(char c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            break;
    }
    constexpr char kDigits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
}

}  // namespace orderings::cli
