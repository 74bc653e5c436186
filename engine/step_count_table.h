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
// Why g: a candidate w passes as many lookups after P as after P', which is
// P without its last letter x, plus one when w must precede nothing in P.
// Summed over the w outside S that is g(S\{x}), less its term for w = x
// (x passed all |S| - 1 lookups), plus one for each w in F(S)\S.
// All modulo 2^32, as the counters wrap.
#pragma once

#include <cstdint>

#include "engine/ordering_generator.h"
#include "engine/position_relation.h"

namespace orderings::detail {

// Time and memory grow as 2^n for n = relation.size (8 bytes per subset).
StepCounts CountSteps(const PositionRelation& relation);

}  // namespace orderings::detail
