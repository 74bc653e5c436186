// A double with two decimals, as std::to_chars(value, fixed, 2) writes it,
// without the general formatter: the statistics' tables write many.
#pragma once

#include <cstddef>

namespace orderings::cli {

// Room that TwoDecimals needs at `out`.
inline constexpr std::size_t kTwoDecimalsRoom = 64;

// Writes the bytes of std::to_chars(value, std::chars_format::fixed, 2)
// at `out` and returns how many. Values from +0 up to 2^53 are rounded
// here, exactly from the double's binary value with ties to even, as
// to_chars rounds; the others are left to to_chars.
std::size_t TwoDecimals(double value, char* out);

}  // namespace orderings::cli
