#include "engine/few_orderings.h"

#include <algorithm>
#include <stdexcept>

namespace orderings::detail {

void ListFewOrderings(const Relation& relation, FewOrderingList& into) {
    const int n = relation.Size();
    if (n > FewOrderingList::kMostFewPositions)
        throw std::invalid_argument("ListFewOrderings: too many positions");
    into.size = static_cast<std::size_t>(n);
    into.count = 0;
    std::array<std::uint8_t, FewOrderingList::kMostFewPositions> order{};
    for (int i = 0; i < n; ++i) order[i] = static_cast<std::uint8_t>(i);
    const auto end = order.begin() + n;
    // Lexicographic in the positions, as the listing is; an arrangement is
    // an ordering when no position must precede one placed before it.
    do {
        bool accepted = true;
        for (int i = 0; i < n && accepted; ++i)
            for (int j = i + 1; j < n && accepted; ++j)
                accepted = !relation.Precedes(order[j], order[i]);
        if (accepted)
            std::copy(order.begin(), end, into.positions.begin() + into.count++ * into.size);
    } while (std::next_permutation(order.begin(), end));
}

}  // namespace orderings::detail
