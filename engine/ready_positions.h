// Which positions can come next as a prefix grows: a position is ready when
// every position that must precede it is placed. The one place that keeps
// the count of what each element still waits for.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/relation.h"

namespace orderings::detail {

// Over a relation without cycles. Set is a NarrowSet or a WideSet.
template <class Set>
class ReadyPositions {
public:
    // Nothing placed. `waiting` is storage kept by the caller from one use
    // to the next.
    ReadyPositions(const Relation& relation, std::vector<std::uint32_t>& waiting)
        : relation_(relation),
          waiting_(waiting),
          ready_(relation.Size()),
          placed_(relation.Size()) {
        Start();
    }

    const Set& Ready() const { return ready_; }
    const Set& Placed() const { return placed_; }

    // Places the ready position p.
    void Take(int p) {
        placed_.Set(p);
        ready_.Reset(p);
        const Relation::Element e = relation_.ElementOf(p);
        for (const Relation::Element after : relation_.SuccessorsOf(e))
            if (after != e && --waiting_[after] == 0)
                for (const std::uint32_t q : relation_.PositionsOf(after))
                    ready_.Set(static_cast<int>(q));
    }

    // Undoes the latest Take still in force, which placed p.
    void Untake(int p) {
        const Relation::Element e = relation_.ElementOf(p);
        for (const Relation::Element after : relation_.SuccessorsOf(e))
            if (after != e && waiting_[after]++ == 0)
                for (const std::uint32_t q : relation_.PositionsOf(after))
                    ready_.Reset(static_cast<int>(q));
        ready_.Set(p);
        placed_.Reset(p);
    }

private:
    void Start() {
        waiting_.assign(relation_.Elements(), 0);
        for (Relation::Element e = 0; e < relation_.Elements(); ++e) {
            for (const Relation::Element before : relation_.PredecessorsOf(e))
                if (before != e)
                    waiting_[e] += static_cast<std::uint32_t>(relation_.PositionsOf(before).size());
            if (waiting_[e] == 0)
                for (const std::uint32_t p : relation_.PositionsOf(e))
                    ready_.Set(static_cast<int>(p));
        }
    }

    const Relation& relation_;
    std::vector<std::uint32_t>& waiting_;  // per element, positions before it not placed
    Set ready_;
    Set placed_;
};

}  // namespace orderings::detail
