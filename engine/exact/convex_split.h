// Splits a convex set of a partial order into prime parts: sets that are
// connected (in the cover graph, which for a convex set connects the same
// elements as comparability) and that no series cut divides (no nonempty
// lower part below every element of the rest). The count of the set is the
// product of the counts of its parts times one binomial per component
// beyond the first, for interleaving it with those before it:
//   e(A + B) = C(|A| + |B|, |B|) e(A) e(B),   e(A below B) = e(A) e(B).
// Parts of one or two elements count 1 and are left out; a prime part has
// at least four elements. The split is a function of the set alone.
#pragma once

#include "engine/exact/element_set.h"
#include "engine/exact/order_sets.h"

namespace orderings::detail {

class ConvexSplit {
public:
    explicit ConvexSplit(const OrderSets& order) : order_(order) {}

    // Calls visitor.Interleave(placed, size) for each binomial C(placed,
    // size) and visitor.Prime(part, size) for each prime part of `set`,
    // whose minimal elements are `minimal`.
    template <class Visitor>
    void Split(const ElementSet& set, const ElementSet& minimal, Visitor& visitor) const {
        if (set.Size() <= 1) return;
        ElementSet rest = set;
        ElementSet component = ComponentOf(rest, rest.First());
        if (component == rest) {
            SplitConnected(component, minimal, visitor);
            return;
        }
        int placed = 0;
        for (;;) {
            rest -= component;
            const int size = component.Size();
            placed += size;
            if (placed > size) visitor.Interleave(placed, size);
            SplitConnected(component, minimal & component, visitor);
            if (rest.Empty()) return;
            component = ComponentOf(rest, rest.First());
        }
    }
    template <class Visitor>
    void Split(const ElementSet& set, Visitor& visitor) const {
        Split(set, order_.Minimal(set), visitor);
    }

    // Split for a connected convex `set` less one element x of it, with
    // the minimal elements of the rest. Each component of the rest holds a
    // neighbour of x, so a search stops as soon as it has reached all the
    // neighbours not yet placed: what is left is then one component.
    template <class Visitor>
    void SplitWithout(const ElementSet& set, int x, const ElementSet& rest_minimal,
                      Visitor& visitor) const {
        ElementSet rest = set;
        rest.Erase(x);
        ElementSet open = order_.Neighbours(x) & rest;
        if (open.Size() <= 1) {
            if (rest.Size() > 1) SplitConnected(rest, rest_minimal, visitor);
            return;
        }
        int placed = 0;
        for (;;) {
            const ElementSet component = ComponentUnlessAll(rest, open);
            if (component.Empty()) {
                // One component left.
                const int size = rest.Size();
                placed += size;
                if (placed > size) visitor.Interleave(placed, size);
                SplitConnected(rest, rest_minimal & rest, visitor);
                return;
            }
            rest -= component;
            open -= component;
            const int size = component.Size();
            placed += size;
            if (placed > size) visitor.Interleave(placed, size);
            SplitConnected(component, rest_minimal & component, visitor);
        }
    }

    // The minimal elements of `set` less its minimal element x, from the
    // minimal elements of `set`.
    ElementSet MinimalWithout(const ElementSet& set, const ElementSet& minimal, int x) const {
        ElementSet rest_minimal = minimal;
        rest_minimal.Erase(x);
        (order_.Covering(x) & set).ForEach([&](int y) {
            ElementSet others = order_.CoveredBy(y) & set;
            others.Erase(x);
            if (others.Empty()) rest_minimal.Insert(y);
        });
        return rest_minimal;
    }

    // The connected component of `seed` within `set`.
    ElementSet ComponentOf(const ElementSet& set, int seed) const {
        return order_.ComponentOf(set, seed);
    }

    const OrderSets& Order() const { return order_; }

    // The component within `set` of the first of `targets` (elements of
    // `set`), or empty when that component holds all of `targets`, which
    // is all the search needs to know when every component holds one.
    ElementSet ComponentUnlessAll(const ElementSet& set, const ElementSet& targets) const {
        ElementSet reached = ElementSet::Single(targets.First());
        ElementSet frontier = reached;
        while (!frontier.Empty()) {
            if (targets.IsSubsetOf(reached)) return ElementSet{};
            ElementSet next;
            frontier.ForEach([&](int y) { next |= order_.Neighbours(y); });
            next &= set;
            next -= reached;
            reached |= next;
            frontier = next;
        }
        return targets.IsSubsetOf(reached) ? ElementSet{} : reached;
    }

    // The upper part of a connected convex set's series cut (everything
    // above every element of the rest), or empty when there is none.
    ElementSet UpperPart(const ElementSet& component, const ElementSet& minimal) const {
        ElementSet upper = component;
        ElementSet done;
        ElementSet todo = minimal;
        while (!todo.Empty()) {
            const int x = todo.PopFirst();
            done.Insert(x);
            upper &= order_.Above(x);
            if (upper.Empty()) break;
            todo = component - upper - done;
        }
        return upper;
    }

private:
    template <class Visitor>
    void SplitConnected(const ElementSet& component, const ElementSet& minimal,
                        Visitor& visitor) const {
        const int size = component.Size();
        if (size <= 2) return;
        // The largest upper part: what lies above every element of the
        // lower part, grown from the minimal elements until it holds.
        const ElementSet upper = UpperPart(component, minimal);
        if (upper.Empty()) {
            visitor.Prime(component, size);
            return;
        }
        // The lower part keeps every minimal element.
        Split(component - upper, minimal, visitor);
        Split(upper, visitor);
    }

    const OrderSets& order_;
};

}  // namespace orderings::detail
