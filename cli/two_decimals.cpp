#include "two_decimals.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace orderings::cli {

std::size_t TwoDecimals(double value, char* out) {
    if (!(value >= 0 && value < 0x1p53) || std::signbit(value)) {
        return static_cast<std::size_t>(
            std::to_chars(out, out + kTwoDecimalsRoom, value, std::chars_format::fixed, 2).ptr -
            out);
    }
    // value = significand * 2^-shift, with shift >= 0 below 2^53.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    int shift = 1074;
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
        shift = 1075 - biased;
    }
    // Below 2^60: 100 * value exactly, in units of 2^-shift.
    const std::uint64_t scaled = significand * 100;
    std::uint64_t hundredths = 0;
    if (shift == 0) {
        hundredths = scaled;
    } else if (shift < 64) {
        hundredths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
    }
    // From a shift of 64 on, 100 * value < 2^-4 rounds to none.
    // A place or a spread is most often below 10.
    char* end = out;
    if (hundredths < 1000) {
        *end++ = static_cast<char>('0' + hundredths / 100);
    } else {
        end = std::to_chars(out, out + kTwoDecimalsRoom, hundredths / 100).ptr;
    }
    const auto cents = static_cast<unsigned>(hundredths % 100);
    end[0] = '.';
    end[1] = static_cast<char>('0' + cents / 10);
    end[2] = static_cast<char>('0' + cents % 10);
    return static_cast<std::size_t>(end + 3 - out);
}

}  // namespace orderings::cli
