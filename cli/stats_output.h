// The ways the tool writes place statistics: a JSON line for programs.
//
// The counts, shares and fractions are worked out exactly from the counts
// in PlaceStatistics; the expected places and spreads are its doubles.
#pragma once

#include <string>

#include "engine/place_statistics.h"

namespace orderings::cli {

// One JSON object on one line, no line end: the keys "variables",
// "orderings", "places", "before", "expected", "spread", "balanced" and
// "cycle" in that order. The counts are exact integers; "expected" and
// "spread" are null without orderings, "balanced" null without such a pair,
// "cycle" null when there are orderings. The variables' bytes above 127
// are the characters U+0080..U+00FF, in UTF-8.
std::string StatsJson(const PlaceStatistics& stats);

}  // namespace orderings::cli
