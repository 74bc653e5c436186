// The orderings of a relation of few positions (FewPositions), listed by
// trying every arrangement of its positions in order: quicker there than
// any table, and in the listing's order by construction.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/relation.h"

namespace orderings::detail {

// Each ordering's positions, one ordering after another, in the order
// GenerateOrderings writes them, into `into`; `into` holds nothing else.
void ListFewOrderings(const Relation& relation, std::vector<std::uint8_t>& into);

}  // namespace orderings::detail
