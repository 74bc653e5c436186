// Which positions can come next as a prefix grows: a position is ready when
// every position that must precede it is placed. The one place that keeps
// the count of what each element still waits for.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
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
        : ready_(relation.Size()),
          relation_(relation),
          waiting_(waiting),
          left_(Set::Full(relation.Size())) {
        Start();
    }

    const Set& Ready() const { return ready_; }
    // The positions not placed.
    const Set& Left() const { return left_; }

    // Places the ready position p, of element e; returns the smallest
    // position that became ready, or Size() when none did.
    int Take(int p, Relation::Element e) {
        left_.Reset(p);
        ready_.Reset(p);
        int smallest = relation_.Size();
        for (const Relation::Element after : relation_.SuccessorsOf(e)) {
            if (after == e || --waiting_[after] != 0) continue;
            smallest = std::min(smallest, static_cast<int>(relation_.NthPositionOf(after, 0)));
            SetEachOf(after);
        }
        return smallest;
    }
    int Take(int p) { return Take(p, relation_.ElementOf(p)); }

    // Takes the ready positions of p's word of bits from p on, in
    // ascending order, up to and with the first that makes others ready
    // and at most `most` of them: what taking the first ready position again
    // and again does, from a first ready p.
    struct Run {
        int base = 0;             // the first position of the word
        std::uint64_t taken = 0;  // the positions taken, as bits of the word
        int smallest = 0;         // the smallest that became ready, or Size()
        // The element of them all, when they are of one.
        bool oneElement = true;
        Relation::Element element = 0;
    };
    Run TakeRun(int p, int most) {
        Run run{p & ~63, 0, relation_.Size()};
        const auto word = static_cast<std::size_t>(p) >> 6;
        std::uint64_t bits = ready_.WordFrom(p);
        while (bits != 0 && most > 0) {
            const std::uint64_t bit = bits & -bits;
            const int q = run.base + std::countr_zero(bit);
            const Relation::Element e = relation_.ElementOf(q);
            // The ready positions of e from q on, before the next ready one of
            // another element, are taken as one when there are several.
            std::uint64_t same = bit;
            const std::uint64_t rest = bits ^ bit;
            if (rest != 0 && relation_.ElementOf(run.base + std::countr_zero(rest)) == e) {
                const std::uint64_t mine =
                    bits & relation_.WordOfCharacter(word, relation_.Characters()[q]);
                const std::uint64_t others = bits & ~mine;
                same = others == 0 ? mine : mine & ((others & -others) - 1);
            }
            // An element e precedes waits for every position of e left, so
            // that only the last of them can make it ready.
            const auto count = std::min<std::uint32_t>(
                static_cast<std::uint32_t>(std::popcount(same)), static_cast<std::uint32_t>(most));
            same = Lowest(same, count);
            bool released = false;
            for (const Relation::Element after : relation_.SuccessorsOf(e)) {
                if (after == e || (waiting_[after] -= count) != 0) continue;
                run.smallest =
                    std::min(run.smallest, static_cast<int>(relation_.NthPositionOf(after, 0)));
                SetEachOf(after);
                released = true;
            }
            if (run.taken == 0) run.element = e;
            run.oneElement = run.oneElement && run.element == e;
            run.taken |= same;
            bits &= ~same;
            most -= static_cast<int>(count);
            if (released) break;
        }
        // None of the positions made ready is among those taken.
        ready_.ResetBits(p, run.taken);
        left_.ResetBits(p, run.taken);
        return run;
    }

    // Undoes the latest Take still in force, which placed p.
    void Untake(int p) {
        const Relation::Element e = relation_.ElementOf(p);
        for (const Relation::Element after : relation_.SuccessorsOf(e))
            if (after != e && waiting_[after]++ == 0)
                relation_.ForEachPositionWordOf(after, [this](std::size_t w, std::uint64_t bits) {
                    ready_.ResetWord(w, bits);
                });
        ready_.Set(p);
        left_.Set(p);
    }

private:
    // The lowest `count` members of `bits`, which has at least that many.
    static std::uint64_t Lowest(std::uint64_t bits, std::uint32_t count) {
        while (static_cast<std::uint32_t>(std::popcount(bits)) > count)
            bits &= ~(std::uint64_t{1} << (63 - std::countl_zero(bits)));
        return bits;
    }

    void Start() {
        waiting_.assign(relation_.Elements(), 0);
        for (Relation::Element e = 0; e < relation_.Elements(); ++e) {
            for (const Relation::Element before : relation_.PredecessorsOf(e))
                if (before != e) waiting_[e] += relation_.PositionCount(before);
            if (waiting_[e] == 0) SetEachOf(e);
        }
    }

    // Makes every position of element e ready.
    void SetEachOf(Relation::Element e) {
        relation_.ForEachPositionWordOf(
            e, [this](std::size_t w, std::uint64_t bits) { ready_.SetWord(w, bits); });
    }

    // The two sets apart: side by side, the compiler may update both in one
    // wide store, which the next reads of either then wait on.
    Set ready_;
    const Relation& relation_;
    std::vector<std::uint32_t>& waiting_;  // per element, positions before it not placed
    Set left_;
};

}  // namespace orderings::detail
