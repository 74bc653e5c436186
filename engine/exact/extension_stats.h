// Position statistics of linear extensions over a table of up-set parts
// (see up_set_counts.h): how many of the whole's linear extensions put each
// element at each place, and each element before each other.
//
// Places go bottom-up, for every set met while splitting. A prime part P
// sums over its minimal elements x: x at place 0, the rest's places one
// later. A series cut A below B keeps A's places and moves B's up by |A|.
// Two components A and B interleave in C(a + b, a) ways: A's element at its
// place u lands at place t in C(t, u) C(a + b - 1 - t, a - 1 - u) of them.
//
// Pairs go top-down. Each prime part gets a weight, how many extensions of
// the whole each of its own stands for, pushed from the whole down to the
// parts of each part less one minimal element, largest parts first. A pair
// counts where the split first parts it, at that place's weight: a prime
// part's first element before the rest of it, a series cut's lower part
// before its upper part, and across two components A's u-th before B's
// v-th in S(u, v) = sum over k <= v of C(u + k, k) C(a - 1 - u + b - k,
// b - k) interleavings (k being how many of B come before it).
//
// Each prime part holds |P|^2 places, so the tables grow with the sum of
// squared part sizes; they count against the memory limit.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/exact/extension_tables.h"
#include "engine/exact/memory_gauge.h"
#include "engine/exact/up_set_counts.h"

namespace orderings::detail {

ExtensionStats StatsOf(const UpSetCounts& counts, MemoryGauge& gauge);
// The bytes StatsOf takes for the prime parts in `counts` so far, besides
// the table itself.
std::size_t StatsBytes(const UpSetCounts& counts);
// The statistics of `order` by its split parts when their tables (the
// count's and the places') fit in `mostBytes`, given up as soon as the
// parts found so far would not: nullopt.
std::optional<ExtensionStats> StatsWithin(const OrderSets& order, std::size_t mostBytes);

}  // namespace orderings::detail
