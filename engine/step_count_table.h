// The two step counts of the backtracking generator, computed over subsets
// of positions instead of by walking every accepted prefix.
//
// A prefix is accepted when no later position must precede an earlier one,
// so its set of positions S decides everything below it. With e(S) the
// number of accepted prefixes on S, F(S) the positions that must precede
// nothing in S, and g(S) the passed lookups of all candidates tried after
// those prefixes:
//   e(S) = sum over x in S ∩ F(S) of e(S\{x})   (x may come last)
//   g(S) = sum over the same x of g(S\{x}) + e(S) * (|F(S)\S| - |S| + 1)
//   generator steps  = sum over S of e(S) * (n - |S|)
//   controller steps = sum over S of g(S)
// A candidate w after a prefix P passes one more lookup than after P minus
// its last letter exactly when w must precede nothing in P; the last term
// takes out the candidates that are placed themselves. All modulo 2^32.
#pragma once

#include <cstdint>

#include "position_relation.h"

namespace orderings {

struct StepCounts {
    std::uint32_t generator = 0;
    std::uint32_t controller = 0;
};

// Time and memory grow as 2^n for n = relation.size (8 bytes per subset).
StepCounts CountSteps(const PositionRelation& relation);

}  // namespace orderings
