#include "engine/step_count_table.h"

#include <bit>
#include <memory>
#include <vector>

namespace orderings::detail {

namespace {

struct SubsetCounts {
    std::uint32_t prefixes;  // e(S)
    std::uint32_t lookups;   // g(S)
};

// F over one half of the positions: for each subset of the half, the
// positions that must precede none of it.
std::vector<PositionMask> FreeOfHalf(const PositionRelation& relation, int first, int count) {
    std::vector<PositionMask> free(std::size_t{1} << count);
    free[0] = relation.All();
    for (std::size_t subset = 1; subset < free.size(); ++subset) {
        const int low = std::countr_zero(subset);
        free[subset] = free[subset & (subset - 1)] & ~relation.predecessors[first + low];
    }
    return free;
}

}  // namespace

StepCounts CountSteps(const PositionRelation& relation) {
    const int n = relation.size;
    const int lowBits = n / 2;
    const std::vector<PositionMask> freeLow = FreeOfHalf(relation, 0, lowBits);
    const std::vector<PositionMask> freeHigh = FreeOfHalf(relation, lowBits, n - lowBits);
    const PositionMask lowMask = (PositionMask{1} << lowBits) - 1;

    const std::size_t subsets = std::size_t{1} << n;
    auto table = std::make_unique_for_overwrite<SubsetCounts[]>(subsets);
    table[0] = {1, 0};
    StepCounts counts{static_cast<std::uint32_t>(n), 0};

    for (std::size_t s = 1; s < subsets; ++s) {
        const auto set = static_cast<PositionMask>(s);
        const PositionMask free = freeLow[set & lowMask] & freeHigh[set >> lowBits];
        std::uint32_t prefixes = 0;
        std::uint32_t lookups = 0;
        for (PositionMask last = free & set; last != 0; last &= last - 1) {
            const SubsetCounts& before = table[set & ~(last & (~last + 1))];
            prefixes += before.prefixes;
            lookups += before.lookups;
        }
        const auto placed = static_cast<std::uint32_t>(std::popcount(set));
        const auto candidates = static_cast<std::uint32_t>(std::popcount(free & ~set));
        lookups += prefixes * (candidates + 1 - placed);
        table[s] = {prefixes, lookups};
        counts.generator += prefixes * (static_cast<std::uint32_t>(n) - placed);
        counts.controller += lookups;
    }
    return counts;
}

}  // namespace orderings::detail
