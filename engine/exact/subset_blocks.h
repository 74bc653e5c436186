// Every subset of `bits` elements (as the bits of a word) in an order that
// visits each after all subsets one element smaller (upward) or one element
// larger (downward), on all threads. Blocks of 2^kSubsetBlockBits subsets
// share their high bits; a block runs on one thread, its low bits in that
// direction, and the blocks go a layer (by how many high bits they hold) at
// a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/base/parallel.h"

namespace orderings::detail {

inline constexpr int kSubsetBlockBits = 12;

template <class Body>
void ForEachSubsetInBlocks(int bits, bool upward, const Body& body) {
    const int low_bits = std::min(bits, kSubsetBlockBits);
    const int high_bits = bits - low_bits;
    const std::uint64_t block = std::uint64_t{1} << low_bits;
    std::vector<std::vector<std::uint64_t>> layers(high_bits + 1);
    for (std::uint64_t high = 0; high < (std::uint64_t{1} << high_bits); ++high)
        layers[std::popcount(high)].push_back(high);
    for (int step = 0; step <= high_bits; ++step) {
        const std::vector<std::uint64_t>& highs = layers[upward ? step : high_bits - step];
        ParallelFor(std::size_t{0}, highs.size(), [&](std::size_t i) {
            const std::uint64_t base = highs[i] << low_bits;
            if (upward) {
                for (std::uint64_t low = 0; low < block; ++low) body(base | low);
            } else {
                for (std::uint64_t low = block; low-- > 0;) body(base | low);
            }
        });
    }
}

}  // namespace orderings::detail
