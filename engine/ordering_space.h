// The orderings of a variable string as a numbered list, in the order
// GenerateOrderings writes them, without writing them all: how many there
// are, the one at a place, the place of one, a slice, a fair random one.
// Exact: counts and places are integers of any size.
//
// An ordering is a sequence of positions, so a word that several orderings
// spell (letters that repeat) stands at several places.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/line_interfaces.h"
#include "engine/random_bits.h"

namespace orderings {

class OrderingSpace {
public:
    // For the current Precedes. Time and memory grow with the number of sets
    // of positions that can be left at the end of a prefix, counted up to
    // twins and within components (see engine/relation_structure.h).
    explicit OrderingSpace(std::string_view variables);
    ~OrderingSpace();
    OrderingSpace(const OrderingSpace&) = delete;
    OrderingSpace& operator=(const OrderingSpace&) = delete;

    mpz_class Count() const;

    // The ordering at 0-based `place`, which is below Count().
    std::string At(const mpz_class& place) const;

    // The 0-based place of the first ordering that spells `word`, or nothing
    // when none does.
    std::optional<mpz_class> PlaceOf(std::string_view word) const;

    // Writes the orderings from 0-based `first` on, at most `limit` of them,
    // as GenerateOrderings writes them; nothing when `first` is past the last.
    void Write(const mpz_class& first, std::uint64_t limit, LineSink& output) const;

    // An ordering drawn uniformly from all of them (Count() > 0).
    std::string Draw(RandomBits& random) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace orderings
