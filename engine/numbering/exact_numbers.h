// The two kinds of exact number the ordering space counts in: 128 bits
// where every count provably fits, GMP's integers beyond.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>

#include "orderings/relation.h"
#include "orderings/uint128.h"

namespace orderings::detail {

// 34! < 2^128: up to 34 positions every count fits 128 bits.
inline constexpr int kMostPositionsIn128Bits = 34;

inline mpz_class ToBig(const mpz_class& value) { return value; }
inline mpz_class ToBig(Uint128 value) {
    const std::uint64_t words[2] = {static_cast<std::uint64_t>(value),
                                    static_cast<std::uint64_t>(value >> 64)};
    mpz_class big;
    mpz_import(big.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, words);
    return big;
}

template <class Number>
Number FromBig(const mpz_class& value);
template <>
inline mpz_class FromBig(const mpz_class& value) {
    return value;
}
template <>
inline Uint128 FromBig(const mpz_class& value) {
    std::uint64_t words[2] = {0, 0};
    mpz_export(words, nullptr, -1, sizeof(std::uint64_t), 0, 0, value.get_mpz_t());
    return static_cast<Uint128>(words[1]) << 64 | words[0];
}

// The positions of each element stand among themselves alike, so the count
// is a multiple of the product of their factorials: throws NumberTooLarge
// past the bound that says so before any position is looked at.
void CheckLeastCount(const Relation& relation);

// A count known to be small, as a machine integer.
inline std::size_t Small(Uint128 value) { return static_cast<std::size_t>(value); }
inline std::size_t Small(const mpz_class& value) { return value.get_ui(); }

template <class Number>
Number AsNumber(std::uint64_t value) {
    if constexpr (std::is_same_v<Number, mpz_class>) {
        return mpz_class(static_cast<unsigned long>(value));
    } else {
        return Number(value);
    }
}

}  // namespace orderings::detail
