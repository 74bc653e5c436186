// The sums of one part of a relation's statistics (see place_statistics.cpp)
// over the prime parts of its up-sets (engine/exact/extension_stats.h), its
// twins as distinct elements. A part whose prefixes leave many sets may
// still split into few pieces, as a fence does; then this is far cheaper
// than the sums over its sets.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orderings::detail {

struct PartSums {
    mpz_class orders;
    // By local class: the orders with a position of the class at each
    // place, and, for a < b, how many times a position of a stands before
    // one of b, summed over the orders.
    std::vector<std::vector<mpz_class>> local;
    std::vector<std::vector<mpz_class>> pairs;
};

// The part's classes hold `sizes` positions and must follow the local
// classes in `predecessors`. Nullopt when the part has a cycle, more than
// kMostSplitPositions positions, or tables past `mostBytes`.
inline constexpr std::uint32_t kMostSplitPositions = 64;
std::optional<PartSums> SumsBySplitting(std::span<const std::uint32_t> sizes,
                                        std::span<const std::uint32_t> predecessors,
                                        std::size_t mostBytes);

}  // namespace orderings::detail
