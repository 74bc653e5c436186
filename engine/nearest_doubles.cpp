#include "engine/nearest_doubles.h"

#include <algorithm>
#include <cmath>

namespace orderings {

double NearestDouble(const mpz_class& numerator, const mpz_class& denominator) {
    if (numerator == 0) return 0;
    // A quotient of 55 to 56 bits, and whether anything is left below it.
    const auto exponent = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) -
                          static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2));
    const long shift = 55 - exponent;
    mpz_class scaled = numerator;
    mpz_class by = denominator;
    if (shift >= 0) {
        scaled <<= static_cast<mp_bitcnt_t>(shift);
    } else {
        by <<= static_cast<mp_bitcnt_t>(-shift);
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(), by.get_mpz_t());
    // To 53 bits, half to even, the remainder breaking ties.
    const auto bits = static_cast<long>(mpz_sizeinbase(quotient.get_mpz_t(), 2));
    const long drop = bits - 53;
    mpz_class kept = quotient >> static_cast<mp_bitcnt_t>(drop);
    const mpz_class dropped = quotient - (kept << static_cast<mp_bitcnt_t>(drop));
    const mpz_class half = mpz_class(1) << static_cast<mp_bitcnt_t>(drop - 1);
    if (dropped > half || (dropped == half && (remainder != 0 || mpz_odd_p(kept.get_mpz_t()))))
        ++kept;
    return std::ldexp(kept.get_d(), static_cast<int>(drop - shift));
}

double NearestSquareRoot(const mpz_class& numerator, const mpz_class& denominator) {
    if (numerator == 0) return 0;
    // sqrt(N / D) = sqrt(N D 4^s) / (D 2^s), with s large enough that the
    // integer root has well over 53 bits; an inexact root lies strictly
    // between r and r + 1, which 2r + 1 over twice the denominator keeps.
    const auto bits = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2) +
                                        mpz_sizeinbase(denominator.get_mpz_t(), 2));
    const long s = std::max<long>(0, (130 - bits) / 2 + 1);
    const mpz_class radicand = numerator * denominator << static_cast<mp_bitcnt_t>(2 * s);
    mpz_class root;
    mpz_class remainder;
    mpz_sqrtrem(root.get_mpz_t(), remainder.get_mpz_t(), radicand.get_mpz_t());
    const mpz_class below = denominator << static_cast<mp_bitcnt_t>(s + 1);
    return NearestDouble(2 * root + (remainder != 0 ? 1 : 0), below);
}

}  // namespace orderings
