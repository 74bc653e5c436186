#include "engine/statistics/split_part_sums.h"

#include <bit>
#include <utility>

#include "engine/exact/extension_stats.h"
#include "engine/exact/order_sets.h"

namespace orderings::detail {

namespace {

// Whether the classes' precedences, a class's own bit included, have no
// cycle: every class is taken once all that precede it are.
bool Acyclic(std::span<const std::uint32_t> predecessors) {
    const auto classes = static_cast<int>(predecessors.size());
    std::uint32_t taken = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (int c = 0; c < classes; ++c) {
            if ((taken >> c & 1) == 0 && (predecessors[c] & ~taken) == 0) {
                taken |= std::uint32_t{1} << c;
                grew = true;
            }
        }
    }
    return std::popcount(taken) == classes;
}

}  // namespace

std::optional<PartSums> SumsBySplitting(std::span<const std::uint32_t> sizes,
                                        std::span<const std::uint32_t> predecessors,
                                        std::size_t mostBytes) {
    const auto classes = static_cast<int>(sizes.size());
    std::uint32_t positions = 0;
    for (const std::uint32_t size : sizes) positions += size;
    if (positions > kMostSplitPositions || !Acyclic(predecessors)) return std::nullopt;
    // Elements by class, a class's positions next to each other.
    std::vector<int> first(classes + 1, 0);
    for (int a = 0; a < classes; ++a) first[a + 1] = first[a] + static_cast<int>(sizes[a]);
    std::vector<std::pair<int, int>> pairs;
    for (int b = 0; b < classes; ++b)
        for (int a = 0; a < classes; ++a)
            if (predecessors[b] >> a & 1)
                for (int e = first[a]; e < first[a + 1]; ++e)
                    for (int f = first[b]; f < first[b + 1]; ++f) pairs.emplace_back(e, f);
    const std::optional<ExtensionStats> stats =
        StatsWithin(OrderSets(static_cast<int>(positions), pairs), mostBytes);
    if (!stats) return std::nullopt;
    PartSums sums;
    // Every ordering puts the first element somewhere.
    sums.orders = 0;
    for (const mpz_class& ways : stats->places[0]) sums.orders += ways;
    sums.local.assign(classes, std::vector<mpz_class>(positions, 0));
    sums.pairs.assign(classes, std::vector<mpz_class>(classes, 0));
    for (int a = 0; a < classes; ++a) {
        for (int e = first[a]; e < first[a + 1]; ++e) {
            for (std::uint32_t t = 0; t < positions; ++t) sums.local[a][t] += stats->places[e][t];
            for (int b = a + 1; b < classes; ++b)
                for (int f = first[b]; f < first[b + 1]; ++f)
                    sums.pairs[a][b] += stats->before[e][f];
        }
    }
    return sums;
}

}  // namespace orderings::detail
