#include "orderings/number_bound.h"

#include <math.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/numbering/exact_numbers.h"

namespace orderings {

NumberTooLarge::NumberTooLarge(std::uint64_t digits)
    : std::runtime_error("ERROR - An exact number of " + std::to_string(digits) +
                         " decimal digits would be needed; at most " +
                         std::to_string(kMostDecimalDigits) + " are worked out.") {}

namespace {

// An estimate of digits as a person reads it: whole below 10^15, past that
// (where a whole number would claim digits it does not know) as 7.1e+22.
std::string AboutDigits(double digits) {
    char text[32];
    const auto end =
        digits < 1e15
            ? std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(digits)).ptr
            : std::to_chars(text, text + sizeof text, digits, std::chars_format::scientific, 1).ptr;
    return std::string(text, end);
}

}  // namespace

NumberTooLarge::NumberTooLarge(double digits, int positions)
    : std::runtime_error("ERROR - The exact numbers for " + std::to_string(positions) +
                         " positions would take about " + AboutDigits(digits) +
                         " decimal digits; at most " + std::to_string(kMostTableDigits) +
                         " are worked out.") {}

void CheckTableDigits(double digits, int positions) {
    if (digits > static_cast<double>(kMostTableDigits)) throw NumberTooLarge(digits, positions);
}

void CheckDigits(const mpz_class& value) {
    // Read off the number's size at once, and at most one too many; past
    // the bound, the power of ten below tells which.
    std::uint64_t digits = mpz_sizeinbase(value.get_mpz_t(), 10);
    if (digits <= kMostDecimalDigits) return;
    mpz_class below;
    mpz_ui_pow_ui(below.get_mpz_t(), 10, digits - 1);
    if (abs(value) < below) --digits;
    if (digits > kMostDecimalDigits) throw NumberTooLarge(digits);
}

double Log10Factorial(std::uint64_t n) {
    // lgamma_r (POSIX), not lgamma, which sets a global sign: several
    // threads may ask at once.
    int sign = 0;
    return ::lgamma_r(static_cast<double>(n) + 1.0, &sign) / std::numbers::ln10;
}

void CheckDigitsOfLog10(double log10) {
    const double digits = std::floor(log10) + 1.0;
    if (digits > static_cast<double>(kMostDecimalDigits))
        throw NumberTooLarge(static_cast<std::uint64_t>(digits));
}

namespace detail {

void CheckLeastCount(const Relation& relation) {
    double log10 = 0;
    for (Relation::Element e = 0; e < relation.Elements(); ++e)
        log10 += Log10Factorial(relation.PositionCount(e));
    CheckDigitsOfLog10(log10);
}

}  // namespace detail

}  // namespace orderings
