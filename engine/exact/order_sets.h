// A partial order on the elements 0 .. n - 1, built from pairs (a, b)
// meaning a before b: its cover relation (the transitive reduction) and its
// transitive closure, one set of each per element.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/exact/element_set.h"

namespace orderings::detail {

class OrderSets {
public:
    // The pairs must be acyclic and without self-pairs; they may repeat or
    // be implied by others. At most kMostElements elements.
    OrderSets(int size, std::span<const std::pair<int, int>> pairs);

    int Size() const { return size_; }
    ElementSet All() const { return ElementSet::FirstElements(size_); }

    // The elements covered by / covering `element` (its direct neighbours
    // in the transitive reduction), and both together.
    const ElementSet& CoveredBy(int element) const { return covered_by_[element]; }
    const ElementSet& Covering(int element) const { return covering_[element]; }
    const ElementSet& Neighbours(int element) const { return neighbours_[element]; }
    // Every element strictly below / above `element`.
    const ElementSet& Below(int element) const { return below_[element]; }
    const ElementSet& Above(int element) const { return above_[element]; }

    bool Precedes(int a, int b) const { return above_[a].Contains(b); }
    // The pairs of the cover relation, (a, b) with b covering a.
    std::vector<std::pair<int, int>> CoverPairs() const;
    // The same order with every pair turned around.
    OrderSets Reversed() const;

    // The elements of `set` with nothing of `set` below / above them; for a
    // convex set these are its minimal / maximal elements.
    ElementSet Minimal(const ElementSet& set) const {
        ElementSet minimal;
        const ElementSet* covered_by = covered_by_.data();
        set.ForEach([&](int x) {
            if (!covered_by[x].Intersects(set)) minimal.Insert(x);
        });
        return minimal;
    }
    ElementSet Maximal(const ElementSet& set) const {
        ElementSet maximal;
        const ElementSet* covering = covering_.data();
        set.ForEach([&](int x) {
            if (!covering[x].Intersects(set)) maximal.Insert(x);
        });
        return maximal;
    }
    // The connected component of `seed` within `set`, by cover pairs.
    ElementSet ComponentOf(const ElementSet& set, int seed) const {
        ElementSet reached = ElementSet::Single(seed);
        ElementSet frontier = reached;
        while (!frontier.Empty()) {
            ElementSet next;
            frontier.ForEach([&](int x) { next |= neighbours_[x]; });
            next &= set;
            next -= reached;
            reached |= next;
            frontier = next;
        }
        return reached;
    }

private:
    OrderSets() = default;
    void FillFromClosure();

    int size_ = 0;
    std::vector<ElementSet> covered_by_;
    std::vector<ElementSet> covering_;
    std::vector<ElementSet> neighbours_;
    std::vector<ElementSet> below_;
    std::vector<ElementSet> above_;
};

// Whether `order` is a permutation of 0 .. n - 1 that is a linear extension.
bool IsLinearExtension(const OrderSets& order, std::span<const int> sequence);

}  // namespace orderings::detail
