#include "engine/few_orderings.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <stdexcept>

namespace orderings::detail {

void ListFewOrderings(const Relation& relation, std::vector<std::uint8_t>& into) {
    into.clear();
    const int n = relation.Size();
    // Few positions: the arrangement needs no memory of its own.
    std::array<std::uint8_t, 256> held;
    if (static_cast<std::size_t>(n) > held.size())
        throw std::invalid_argument("ListFewOrderings: too many positions");
    const std::span<std::uint8_t> order(held.data(), static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), std::uint8_t{0});
    // Lexicographic in the positions, as the listing is; an arrangement is
    // an ordering when no position must precede one placed before it.
    do {
        bool accepted = true;
        for (int i = 0; i < n && accepted; ++i)
            for (int j = i + 1; j < n && accepted; ++j)
                accepted = !relation.Precedes(order[j], order[i]);
        if (accepted) into.insert(into.end(), order.begin(), order.end());
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace orderings::detail
