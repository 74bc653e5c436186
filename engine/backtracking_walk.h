// The backtracking search itself, walked prefix by prefix: exact for any
// input, and as slow as the search it follows. GenerateOrderings uses it where
// the faster road does not reach (a given prefix, or more positions than
// the subset table holds).
#pragma once

#include <string_view>

#include "engine/line_block_writer.h"
#include "engine/ordering_generator.h"

namespace orderings::detail {

// Tries the letters of `remaining` in order after `prefix` (already
// accepted), each checked by CheckPlacement, writes each full ordering and
// returns the steps it took.
StepCounts BacktrackOrderings(std::string_view remaining, std::string_view prefix,
                              LineBlockWriter& out);

}  // namespace orderings::detail
