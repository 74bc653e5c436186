// The generator of orderings: every arrangement of a variable string that
// the precedence relation allows, in the order of the backtracking search,
// with the search's two step counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/line_interfaces.h"

namespace orderings {

// Placements tried and lookups passed by the backtracking search, modulo
// 2^32 like the counters they are added to.
struct StepCounts {
    std::uint32_t generator = 0;
    std::uint32_t controller = 0;
};

// Appends to `output` every ordering of `remaining` that can follow `prefix`
// (an accepted prefix; the run passes the whole variable string and an empty
// prefix), in lexicographic order of the letters' order in `remaining`, and
// adds to GeneratorSteps and ControllerSteps the placements tried and the
// lookups passed by the backtracking search over them: each letter is tried
// at each position in turn, accepted when CanPlaceLast holds.
//
// The one entry to the engine's walks: it lists by the walk that never
// dead-ends and takes the step counts from StepCountsOf, except after a
// given prefix and for a handful of letters, where the backtracking walk
// does both.
void GenerateOrderings(std::string_view remaining, std::string_view prefix, LineSink& output);

// The step counts GenerateOrderings(variables, "", ...) adds, for the current
// Precedes, without listing anything: from tables over the relation's
// structure (see step_count_table.h), or by the search itself where those
// tables would be too large.
StepCounts StepCountsOf(std::string_view variables);

}  // namespace orderings
