// Writes the full orderings of a position relation without dead ends.
#pragma once

#include "line_block_writer.h"
#include "position_relation.h"

namespace orderings {

// Writes every arrangement of all positions in which each position stands
// after its predecessors, in lexicographic order of positions, as lines of
// their letters. These are exactly the full prefixes the backtracking
// generator accepts, in the order it reaches them. Writes nothing when the
// relation has a cycle, and one empty line for an empty relation.
void WriteOrderings(const PositionRelation& relation, LineBlockWriter& out);

}  // namespace orderings
