// The backtracking generator walked prefix by prefix, for inputs the subset
// table does not cover. Exact, and as slow as the search it follows.
#pragma once

#include <string_view>

#include "line_block_writer.h"
#include "step_count_table.h"

namespace orderings {

// Tries the letters of `remaining` in order after `prefix` (already
// accepted), writes each full ordering and returns the steps it took.
StepCounts WalkOrderings(std::string_view remaining, std::string_view prefix, LineBlockWriter& out);

}  // namespace orderings
