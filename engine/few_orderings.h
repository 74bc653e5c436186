// The orderings of a relation of few positions (FewPositions), listed by a
// search that places a position only after its predecessors, trying them
// in order at each depth: quicker there than any table, and in the
// listing's order by construction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/relation.h"

namespace orderings::detail {

// Every ordering of up to kMostFewPositions positions, held in place.
struct FewOrderingList {
    static constexpr int kMostFewPositions = 5;
    std::array<std::uint8_t, 600> positions;  // 5! orderings of 5, one after another
    std::size_t count = 0;                    // one, the empty ordering, for no positions
    std::size_t size = 0;                     // positions in each

    std::span<const std::uint8_t> Ordering(std::size_t k) const {
        return {positions.data() + k * size, size};
    }
};

// The orderings of `relation` in the order GenerateOrderings writes them,
// into `into`. Throws std::invalid_argument past kMostFewPositions.
void ListFewOrderings(const Relation& relation, FewOrderingList& into);

}  // namespace orderings::detail
