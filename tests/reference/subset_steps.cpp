/*
 * Computes the backtracking search's step counts from subsets of positions held as bit masks. For
 * each set, e holds the number of accepted prefixes made of exactly its positions, and g the
 * lookups that pass when a next letter is tried after them. The totals add up over the sets modulo
 * 2^32.
 */
#include "subset_steps.h"

#include <bit>
#include <vector>

namespace literal {

Steps SubsetTableSteps(const State& state, std::string_view letters) {
    const int n = static_cast<int>(letters.size());
    const auto precedes = [&](int z, int y) {
        return z != y && state.precedes[static_cast<unsigned char>(letters[z])]
                                       [static_cast<unsigned char>(letters[y])];
    };
    // mustPrecede[z]: the positions z must precede.
    std::vector<std::uint64_t> mustPrecede(n, 0);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            if (precedes(z, y)) mustPrecede[z] |= std::uint64_t{1} << y;
    const std::uint64_t subsets = std::uint64_t{1} << n;
    std::vector<std::uint32_t> e(subsets, 0);
    std::vector<std::uint32_t> g(subsets, 0);
    e[0] = 1;
    Steps steps{static_cast<std::uint32_t>(n), 0};
    // Taking x out gives a smaller number, so its entries are already filled.
    for (std::uint64_t set = 1; set < subsets; ++set) {
        std::uint32_t free = 0;  // positions outside the set that precede nothing in it
        std::uint32_t prefixes = 0;
        std::uint32_t lookups = 0;
        for (int x = 0; x < n; ++x) {
            const bool inSet = set >> x & 1;
            const bool last = (mustPrecede[x] & set) == 0;
            if (inSet && last) {
                prefixes += e[set & ~(std::uint64_t{1} << x)];
                lookups += g[set & ~(std::uint64_t{1} << x)];
            }
            if (!inSet && last) ++free;
        }
        const auto size = static_cast<std::uint32_t>(std::popcount(set));
        // The letter just placed is no longer tried, which takes away its size - 1 passed lookups;
        // each free position passes one more. Without pairs, {a} gives 1 * (1 + 1 - 1) = 1 and {a,
        // b} gives 2 + 2 * (0 + 1 - 2) = 0, the negative factor working through unsigned wrap.
        lookups += prefixes * (free + 1 - size);
        e[set] = prefixes;
        g[set] = lookups;
        steps.generator += prefixes * (static_cast<std::uint32_t>(n) - size);
        steps.controller += lookups;
    }
    return steps;
}

}  // namespace literal
