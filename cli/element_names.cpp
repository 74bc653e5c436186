#include "cli/element_names.h"

namespace orderings::cli {

namespace {

// The code point of the UTF-8 sequence at `k`, and its length, or a length
// of 0 for a sequence that is not valid UTF-8 (overlong, a surrogate, past
// U+10FFFF, or cut short).
struct Decoded {
    unsigned code = 0;
    std::size_t length = 0;
};

Decoded DecodeAt(std::string_view text, std::size_t k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte < 0x80) return {byte, 1};
    std::size_t length = 0;
    if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
    } else {
        return {};
    }
    if (k + length > text.size()) return {};
    unsigned code = byte & (0x7Fu >> length);
    for (std::size_t m = 1; m < length; ++m) {
        const auto next = static_cast<unsigned char>(text[k + m]);
        if ((next & 0xC0) != 0x80) return {};
        code = code << 6 | (next & 0x3F);
    }
    const unsigned least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

}  // namespace

std::optional<std::size_t> BadNameByte(std::string_view name, std::string_view& why) {
    // A quoted DOT identifier may be empty; a name never is.
    if (name.empty()) {
        why = "a name is empty";
        return 0;
    }
    for (std::size_t k = 0; k < name.size();) {
        const Decoded decoded = DecodeAt(name, k);
        if (decoded.length == 0) {
            why = "a name is not valid UTF-8";
            return k;
        }
        const unsigned code = decoded.code;
        if (code == ' ' || code == '\t') {
            why = "a name holds a blank";
            return k;
        }
        // C0, DEL and C1 controls.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            why = "a name holds a control character";
            return k;
        }
        k += decoded.length;
    }
    return std::nullopt;
}

}  // namespace orderings::cli
