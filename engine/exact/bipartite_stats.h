// Position statistics of the linear extensions of an order of height two,
// from its table over the subsets S of its lowers (bipartite_counts.h), at
// about the cost of that table instead of the prime parts' squares.
//
// Call free at S the elements whose lowers all lie in S (the isolated ones
// among them), F_S of them. A prefix of an extension holds a set S of
// lowers and a set J of free elements of S; Pre(S, j) counts the prefixes
// with |J| = j, by the prefix's last element (one of J, or a lower of S no
// element of J lies above):
//   Pre(S, j) = (F_S - j + 1) Pre(S, j - 1) + sum over l in S of Pre(S - l, j).
// A lower l placed next, at place p = |S| + j, leaves an up-set of
// Y = E(S + l) (n - p - 1)! / c(S + l)! extensions (the free elements
// interleave with the core of c(S + l)), so T = Pre Y counts the extensions
// with l at p after the lowers S: the lowers' places, and l' before l for
// every l' in S. An upper is free once its last lower is placed, and from
// there stands at each later place alike.
//
// For a free element u with lowers N(u), Q_u(S, j) counts the prefixes
// whose J holds u, for S holding N(u):
//   Q_u(S, j) = Pre(S, j - 1) + (F_S - j) Q_u(S, j - 1)
//               + sum over l in S - N(u) of Q_u(S - l, j),
// and Q_u Y the extensions with u before the lower l, or before the uppers
// l frees. Two free elements not yet placed once both are free come in
// either order alike, so with K(u, v) the extensions that place u before v
// is free, before(u, v) = (e + K(u, v) - K(v, u)) / 2.
#pragma once

#include "engine/exact/bipartite_counts.h"
#include "engine/exact/extension_tables.h"
#include "engine/exact/memory_gauge.h"

namespace orderings::detail {

// Takes the bytes of its tables from `gauge` while it runs (throws
// MemoryLimitExceeded or Cancelled).
ExtensionStats BipartiteStatsOf(const BipartiteCounts& counts, MemoryGauge& gauge);

}  // namespace orderings::detail
