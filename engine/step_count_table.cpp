#include "engine/step_count_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/huge_buffer.h"

// The subset table's loop gains from the POPCNT instruction, which the
// baseline x86-64 target lacks: a copy for CPUs that have it is chosen at
// load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ORDERINGS_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define ORDERINGS_POPCNT_CLONES
#endif

namespace orderings::detail {

namespace {

using Count = std::uint32_t;         // all arithmetic modulo 2^32
using PositionMask = std::uint32_t;  // a set of up to 26 positions of one component
using Counts = std::vector<Count>;

struct SetCounts {
    Count prefixes;  // e
    Count lookups;   // g
};

// E_t, G_t, H_t of one component of `positions` positions.
struct SizeSums {
    int positions = 0;
    Counts prefixes;
    Counts lookups;
    Counts conflicts;

    explicit SizeSums(int size)
        : positions(size), prefixes(size + 1, 0), lookups(size + 1, 0), conflicts(size + 1, 0) {}
};

// Binomial coefficients modulo 2^32 from factorials split into their odd
// parts, which have inverses modulo 2^32, and their powers of two.
class Binomials {
public:
    explicit Binomials(int most)
        : oddFactorial_(most + 1, 1), inverseOddFactorial_(most + 1, 1), twos_(most + 1, 0) {
        for (int i = 1; i <= most; ++i) {
            const int zeros = std::countr_zero(static_cast<unsigned>(i));
            oddFactorial_[i] = oddFactorial_[i - 1] * (static_cast<Count>(i) >> zeros);
            twos_[i] = twos_[i - 1] + zeros;
            inverseOddFactorial_[i] = Inverse(oddFactorial_[i]);
        }
    }

    Count operator()(int t, int j) const {
        if (j < 0 || j > t) return 0;
        const int twos = twos_[t] - twos_[j] - twos_[t - j];
        if (twos >= 32) return 0;
        return oddFactorial_[t] * inverseOddFactorial_[j] * inverseOddFactorial_[t - j] << twos;
    }

private:
    // Newton's iteration doubles the correct low bits of an odd number's
    // inverse; a itself is right in 3 of them.
    static Count Inverse(Count a) {
        Count x = a;
        for (int i = 0; i < 4; ++i) x *= 2 - a * x;
        return x;
    }

    Counts oddFactorial_;
    Counts inverseOddFactorial_;
    std::vector<int> twos_;
};

// (a * b)_t = sum over i of C(t, i) a_i b_(t-i): the interleavings of the
// two components' prefixes.
Counts Convolve(const Counts& a, const Counts& b, const Binomials& choose) {
    Counts result(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            result[i + j] += choose(static_cast<int>(i + j), static_cast<int>(i)) * a[i] * b[j];
    return result;
}

// The table over single positions (every class of one), by bit masks. A
// set is split into its high and its low positions, and the table into
// blocks of all low parts for one high part. A set's entry needs only its
// own block and the blocks of its high part less one position, so the
// blocks are made a layer at a time, by how many high positions they hold,
// and only two layers are kept: about a third of the whole table for 26
// positions, which the kernel has to clear before first use.
//
// With kBySize the sums go by size into `sums`, for combining with other
// components; without, straight into `steps`, for a relation of one
// component: the sums by size cost a dependent store per set.
template <bool kBySize>
ORDERINGS_POPCNT_CLONES void FillSubsetTable(const PositionMask* freeLow,
                                             const PositionMask* freeHigh, int lowBits, int n,
                                             SizeSums& sums, StepCounts& steps) {
    const int highBits = n - lowBits;
    const std::size_t blockSize = std::size_t{1} << lowBits;
    const std::size_t highParts = std::size_t{1} << highBits;
    // Each high part's place within its layer, and the largest layer.
    std::vector<std::uint32_t> placeInLayer(highParts);
    std::array<std::uint32_t, 33> layerSize{};
    for (std::size_t high = 0; high < highParts; ++high)
        placeInLayer[high] = layerSize[std::popcount(high)]++;
    const std::size_t mostBlocks = *std::max_element(layerSize.begin(), layerSize.end());
    HugeBuffer<SetCounts> layers(2 * mostBlocks * blockSize);
    const auto size = static_cast<Count>(n);
    // Sums by size kept here, where no store to the table can touch them.
    std::array<Count, 33> prefixSums{};
    std::array<Count, 33> lookupSums{};
    std::array<Count, 33> conflictSums{};
    Count generator = 0;
    Count controller = 0;
    std::array<const SetCounts*, 32> lessOne{};  // by high position: the block without it
    for (int layer = 0; layer <= highBits; ++layer) {
        SetCounts* const current = layers.data() + (layer & 1) * mostBlocks * blockSize;
        const SetCounts* const previous =
            layers.data() + ((layer + 1) & 1) * mostBlocks * blockSize;
        for (std::size_t high = 0; high < highParts; ++high) {
            if (std::popcount(high) != layer) continue;
            SetCounts* const block = current + placeInLayer[high] * blockSize;
            for (auto rest = static_cast<PositionMask>(high); rest != 0; rest &= rest - 1) {
                const int j = std::countr_zero(rest);
                lessOne[j] = previous + placeInLayer[high & ~(std::size_t{1} << j)] * blockSize;
            }
            const PositionMask freeOfHigh = freeHigh[high];
            const auto highSet = static_cast<PositionMask>(high << lowBits);
            for (std::size_t low = 0; low < blockSize; ++low) {
                const auto lowSet = static_cast<PositionMask>(low);
                const PositionMask set = highSet | lowSet;
                const PositionMask free = freeLow[low] & freeOfHigh;
                Count prefixes = set == 0 ? 1 : 0;
                Count lookups = 0;
                for (PositionMask last = free & lowSet; last != 0; last &= last - 1) {
                    const SetCounts& before = block[low & ~(last & (~last + 1))];
                    prefixes += before.prefixes;
                    lookups += before.lookups;
                }
                for (PositionMask last = (free & highSet) >> lowBits; last != 0; last &= last - 1) {
                    const SetCounts& before = lessOne[std::countr_zero(last)][low];
                    prefixes += before.prefixes;
                    lookups += before.lookups;
                }
                const auto placed = static_cast<Count>(std::popcount(set));
                const auto candidates = static_cast<Count>(std::popcount(free & ~set));
                if (set != 0) lookups += prefixes * (candidates + 1 - placed);
                block[low] = {prefixes, lookups};
                if constexpr (kBySize) {
                    prefixSums[placed] += prefixes;
                    lookupSums[placed] += lookups;
                    conflictSums[placed] += prefixes * (size - placed - candidates);
                } else {
                    generator += prefixes * (size - placed);
                    controller += lookups;
                }
            }
        }
    }
    for (int t = 0; t <= n; ++t) {
        sums.prefixes[t] = prefixSums[t];
        sums.lookups[t] = lookupSums[t];
        sums.conflicts[t] = conflictSums[t];
    }
    steps = {generator, controller};
}

// F over one half of the positions: for each subset of the half, the
// positions that must precede none of it.
std::vector<PositionMask> FreeOfHalf(const std::vector<PositionMask>& predecessors, int first,
                                     int count, PositionMask all) {
    std::vector<PositionMask> free(std::size_t{1} << count);
    free[0] = all;
    for (std::size_t subset = 1; subset < free.size(); ++subset) {
        const int low = std::countr_zero(subset);
        free[subset] = free[subset & (subset - 1)] & ~predecessors[first + low];
    }
    return free;
}

// The subset table of a component of single positions: its sums by size, or
// with `alone` (the relation's only part) its step counts in `steps`.
SizeSums SubsetTable(const RelationStructure& structure, const std::vector<int>& classes,
                     bool alone, StepCounts& steps) {
    const auto n = static_cast<int>(classes.size());
    // Every class is one position, so the classes' relation is the positions'.
    const std::vector<PositionMask> predecessors = structure.ShapeOf(classes).predecessors;
    const int lowBits = n / 2;
    const PositionMask all = (PositionMask{1} << n) - 1;
    const std::vector<PositionMask> freeLow = FreeOfHalf(predecessors, 0, lowBits, all);
    const std::vector<PositionMask> freeHigh = FreeOfHalf(predecessors, lowBits, n - lowBits, all);
    SizeSums sums(n);
    if (alone) {
        FillSubsetTable<false>(freeLow.data(), freeHigh.data(), lowBits, n, sums, steps);
    } else {
        FillSubsetTable<true>(freeLow.data(), freeHigh.data(), lowBits, n, sums, steps);
    }
    return sums;
}

// The table over how many of each class a set holds.
SizeSums ClassTable(const RelationStructure& structure, const std::vector<int>& classes,
                    std::size_t states, const Binomials& choose) {
    const ComponentShape shape = structure.ShapeOf(classes);
    const auto c = static_cast<int>(classes.size());
    const std::vector<int>& sizes = shape.sizes;
    const std::vector<bool>& mutual = shape.mutual;
    const std::vector<std::uint32_t>& precedes = shape.precedes;
    const std::vector<std::uint64_t>& stride = shape.strides;
    const int positions = shape.positions;
    HugeBuffer<SetCounts> table(states);
    SizeSums sums(positions);
    std::vector<int> held(c, 0);  // k_i of the current state
    std::uint32_t present = 0;    // classes with k_i >= 1
    int placed = 0;
    for (std::size_t state = 0; state < states; ++state) {
        if (state > 0) {
            for (int i = 0; i < c; ++i) {
                if (++held[i] <= sizes[i]) {
                    present |= std::uint32_t{1} << i;
                    ++placed;
                    break;
                }
                placed -= sizes[i];
                held[i] = 0;
                present &= ~(std::uint32_t{1} << i);
            }
        }
        Count prefixes = state == 0 ? 1 : 0;
        Count lookups = 0;
        Count candidates = 0;  // |F(S) \ S|
        Count sets = 1;        // prod C(s_i, k_i)
        for (int i = 0; i < c; ++i) {
            const bool blocked = (precedes[i] & present) != 0;
            if (held[i] > 0 && !blocked && (!mutual[i] || held[i] == 1)) {
                const SetCounts& before = table[state - stride[i]];
                prefixes += static_cast<Count>(held[i]) * before.prefixes;
                lookups += static_cast<Count>(held[i]) * before.lookups;
            }
            if (!blocked && (!mutual[i] || held[i] == 0))
                candidates += static_cast<Count>(sizes[i] - held[i]);
            sets *= choose(sizes[i], held[i]);
        }
        if (state > 0) lookups += prefixes * (candidates + 1 - static_cast<Count>(placed));
        table[state] = {prefixes, lookups};
        sums.prefixes[placed] += sets * prefixes;
        sums.lookups[placed] += sets * lookups;
        sums.conflicts[placed] +=
            sets * prefixes * (static_cast<Count>(positions - placed) - candidates);
    }
    return sums;
}

// Free positions: every order of them is accepted and every lookup passes.
SizeSums FreeSums(int m) {
    SizeSums sums(m);
    Count orders = 1;  // m! / (m - t)!
    for (int t = 0; t <= m; ++t) {
        sums.prefixes[t] = orders;
        sums.lookups[t] = orders * static_cast<Count>(m - t) * static_cast<Count>(t);
        orders *= static_cast<Count>(m - t);
    }
    return sums;
}

// The states a component's table needs, or 0 when more than it can hold.
std::size_t StatesOf(const RelationStructure& structure, const std::vector<int>& classes,
                     std::size_t maxStates) {
    std::size_t states = 1;
    for (const int c : classes) {
        states *= structure.Classes()[c].positions.size() + 1;
        if (states > maxStates) return 0;
    }
    return states;
}

}  // namespace

std::optional<StepCounts> CountSteps(const RelationStructure& structure, std::size_t maxStates) {
    const int n = structure.Positions();
    const Binomials choose(n);
    std::vector<SizeSums> parts;
    const bool alone = structure.Components().size() == 1 && structure.FreeCount() == 0;
    for (const std::vector<int>& classes : structure.Components()) {
        const std::size_t states =
            StatesOf(structure, classes, std::min(maxStates, kMaxTableStates));
        if (states == 0) return std::nullopt;
        const bool single = std::all_of(classes.begin(), classes.end(), [&](int c) {
            return structure.Classes()[c].positions.size() == 1;
        });
        if (single && alone) {
            StepCounts steps;
            SubsetTable(structure, classes, true, steps);
            return steps;
        }
        StepCounts unused;
        parts.push_back(single ? SubsetTable(structure, classes, false, unused)
                               : ClassTable(structure, classes, states, choose));
    }
    if (structure.FreeCount() > 0) parts.push_back(FreeSums(structure.FreeCount()));

    // The others of part i: the convolution of all parts before it and all
    // after it.
    const std::size_t q = parts.size();
    std::vector<Counts> before(q + 1, Counts{1});
    std::vector<Counts> after(q + 1, Counts{1});
    for (std::size_t i = 0; i < q; ++i)
        before[i + 1] = Convolve(before[i], parts[i].prefixes, choose);
    for (std::size_t i = q; i-- > 0;) after[i] = Convolve(parts[i].prefixes, after[i + 1], choose);

    StepCounts steps;
    const Counts& all = before[q];
    for (int t = 0; t < static_cast<int>(all.size()); ++t)
        steps.generator += all[t] * static_cast<Count>(n - t);
    for (std::size_t i = 0; i < q; ++i) {
        const SizeSums& part = parts[i];
        const Counts others = Convolve(before[i], after[i + 1], choose);
        for (int s = 0; s <= part.positions; ++s) {
            const Count passAll =
                part.prefixes[s] * static_cast<Count>(part.positions - s) - part.conflicts[s];
            const Count failAt =
                part.lookups[s] - static_cast<Count>(s) * passAll + part.conflicts[s];
            for (int u = 0; u < static_cast<int>(others.size()); ++u) {
                const Count ways = choose(s + u, u);
                steps.controller +=
                    others[u] * (ways * part.lookups[s] + choose(s + u, u - 1) * failAt +
                                 ways * static_cast<Count>(u) * passAll);
            }
        }
    }
    return steps;
}

}  // namespace orderings::detail
