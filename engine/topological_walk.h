// The walk that never dead-ends: it places only a position whose
// predecessors are all placed, so every prefix it makes completes.
#pragma once

#include <cstdint>
#include <span>

#include "engine/line_block_writer.h"
#include "engine/position_relation.h"

namespace orderings::detail {

// Writes every arrangement of all positions in which each position stands
// after its predecessors, in lexicographic order of positions, as lines of
// their letters. These are exactly the full prefixes the backtracking
// generator accepts, in the order it reaches them. Writes nothing when the
// relation has a cycle, and one empty line for an empty relation. Any
// number of positions; the first line comes after work linear in the
// relation's size.
void WriteTopologicalOrders(const PositionRelation& relation, LineBlockWriter& out);

// Tails start short and grow longer once this many lines are written.
inline constexpr std::uint64_t kLinesBeforeLongTails = std::uint64_t{1} << 22;

// The same from the ordering whose positions are `start` (a full ordering;
// empty for the first), at most `limit` lines. `linesBeforeLongTails` lets
// a test see the longer tails on a short walk.
void WriteTopologicalOrdersFrom(const PositionRelation& relation, std::span<const int> start,
                                std::uint64_t limit, LineBlockWriter& out,
                                std::uint64_t linesBeforeLongTails = kLinesBeforeLongTails);

}  // namespace orderings::detail
