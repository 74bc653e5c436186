// The ways the tool writes place statistics: a JSON line for programs and a
// table for a person at a terminal.
//
// The counts, shares and fractions are worked out exactly from the counts
// in PlaceStatistics; the expected places and spreads are its doubles.
// Where a person reads a variable (the table), a character outside
// printable ASCII, and the backslash, is shown escaped: "\t", "\n", "\r",
// "\\", "\xE9".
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

// A table in UTF-8, each line ending in "\n": a header line with the
// places, then a line per variable in written order with its expected place
// ± spread and each place's share in whole percent ("." for none at all;
// "100" only for every ordering, a share short of it shows at most "99");
// then the pair nearest to even with its share as a reduced fraction.
// Without orderings, one line naming the cycle instead. At most 100 columns
// for up to 26 variables.
std::string StatsTable(const PlaceStatistics& stats);

}  // namespace orderings::cli
