// How a fuzzer reports what it found: both sides of a difference, with the
// input it came from, then a trap that libFuzzer records as a crash.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace fuzzing {

// Bytes as C would write them, so that any character can be read back.
inline std::string Escaped(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            text += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        }
    }
    return text;
}

// What the input is, in words, for every report; set per input.
inline std::string& InputDescription() {
    static std::string description;
    return description;
}

// What a target must undo before it stops at a finding, if anything.
inline void (*&BeforeTrap())() {
    static void (*undo)() = nullptr;
    return undo;
}

[[noreturn]] inline void Differ(std::string_view what, std::string_view expected,
                                std::string_view actual) {
    std::fprintf(stderr, "%.*s differ for %s\nexpected: [%s]\nactual:   [%s]\n",
                 static_cast<int>(what.size()), what.data(), InputDescription().c_str(),
                 Escaped(expected).c_str(), Escaped(actual).c_str());
    if (BeforeTrap() != nullptr) BeforeTrap()();
    __builtin_trap();
}

[[noreturn]] inline void Broken(std::string_view what) { Differ(what, "it holds", "it does not"); }

}  // namespace fuzzing
