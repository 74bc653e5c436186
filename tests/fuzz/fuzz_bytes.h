// The bytes of a fuzzer's input, read as the choices a target makes: lines
// first, then numbers. Past the end every read gives zeros, so any input
// makes some choice.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "finding.h"

namespace fuzzing {

class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // Up to the next LF (left out), or all that is left.
    std::string_view Line() {
        const std::size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return line;
    }

    std::uint8_t Byte() {
        if (rest_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }

    // A number of `bytes` bytes, the first the most significant.
    std::uint64_t Number(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | Byte();
        return value;
    }

    // A number of any size from `bytes` bytes.
    mpz_class Big(int bytes) {
        mpz_class value = 0;
        for (int i = 0; i < bytes; ++i) value = value * 256 + Byte();
        return value;
    }

    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

// `line` without the characters a run never hands the engine as variables
// or pairs: spaces (left out), line breaks and NUL (which end lines and text).
inline std::string AsRunReadsIt(std::string_view line) {
    std::string kept;
    for (const char c : line)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\0') kept += c;
    return kept;
}

// A relation as the first two lines of an input give it: the variables and
// the pairs, each as a run reads it. Findings name them.
struct RelationLines {
    std::string variables;
    std::string pairs;
};

inline RelationLines ReadRelationLines(FuzzBytes& bytes) {
    RelationLines lines;
    lines.variables = AsRunReadsIt(bytes.Line());
    lines.pairs = AsRunReadsIt(bytes.Line());
    InputDescription() =
        "variables \"" + Escaped(lines.variables) + "\" pairs \"" + Escaped(lines.pairs) + "\"";
    return lines;
}

}  // namespace fuzzing
