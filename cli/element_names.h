// What an element's name may be in the named formats: one word that stays
// one word in the output, a nonempty run of bytes of valid UTF-8 without
// blanks or control characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orderings::cli {

// Where `name` breaks the rule, as a byte offset, or nothing when it keeps
// it; `why` says how.
std::optional<std::size_t> BadNameByte(std::string_view name, std::string_view& why);

}  // namespace orderings::cli
