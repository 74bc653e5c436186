// Line-break and NUL rules shared by typed, loaded and piped text.
#pragma once

#include <string>
#include <string_view>

namespace orderings {

// Turns every CR LF, lone CR and lone LF into CR LF (LF CR is two breaks).
std::string NormalizeLineBreaks(std::string_view text);

// The part of `bytes` before its first NUL byte: what follows never counts.
std::string_view BeforeFirstNul(std::string_view bytes);

}  // namespace orderings
