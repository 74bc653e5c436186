// The generator of orderings: every arrangement of a variable string that
// the precedence relation allows, in the order of the backtracking search.
#pragma once

#include <string_view>

#include "line_list.h"

namespace orderings {

// Appends to `output` every ordering of `remaining` that can follow `prefix`
// (an accepted prefix; the run passes the whole variable string and an empty
// prefix), in lexicographic order of the letters' order in `remaining`, and
// adds to GeneratorSteps and ControllerSteps the placements tried and the
// lookups passed by the backtracking search over them: each letter is tried
// at each position in turn, accepted when CanPlaceLast holds.
void GenerateOrderings(std::string_view remaining, std::string_view prefix, LineSink& output);

}  // namespace orderings
