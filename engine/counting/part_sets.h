// The sets of positions the prefixes of one part can leave (a part: a
// component of the relation, as twin classes), found layer by layer from
// the whole down, on all cores when there are many; within a layer in
// order of their packed keys, each once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/cancellation.h"
#include "engine/base/parallel.h"
#include "engine/counting/packed_states.h"

namespace orderings::detail {

// Below this many sets a layer is worked on the calling thread alone.
inline constexpr std::size_t kLeastParallelSets = 1 << 10;

// Runs `work(i)` for each i of [begin, end): on all cores when `parallel`.
template <class Index, class Work>
void EachOf(Index begin, Index end, bool parallel, const Work& work) {
    if (parallel) {
        ParallelFor(begin, end, work);
    } else {
        PollCancellation();
        for (Index i = begin; i < end; ++i) work(i);
    }
}

// The classes of `present` that can come first in a set that holds left[c]
// positions of each class c: none that must precede them is in the set,
// and of a mutual class one alone is left. Classes by bit, as in
// `predecessors` and `mutual`.
inline std::uint32_t FirstClasses(std::span<const std::uint32_t> predecessors,
                                  std::span<const char> mutual, std::span<const std::uint32_t> left,
                                  std::uint32_t present) {
    std::uint32_t first = 0;
    for (std::uint32_t rest = present; rest != 0; rest &= rest - 1) {
        const int c = std::countr_zero(rest);
        if ((predecessors[c] & present) == 0 && (!mutual[c] || left[c] == 1))
            first |= std::uint32_t{1} << c;
    }
    return first;
}

struct PartSets {
    // A step from a set to one of the sets one position smaller: the class
    // that comes first, and how many of it the larger set holds.
    // Made in place, not cleared first: every one is written once.
    struct Step {
        Step() {}  // NOLINT: left unset on purpose
        Step(std::uint32_t toSet, int ofClass, std::uint32_t held)
            : to(toSet), cls(ofClass), left(held) {}
        std::uint32_t to;
        int cls;
        std::uint32_t left;
    };

    explicit PartSets(std::size_t keyWords) : words(keyWords), keys(keyWords) {}
    std::size_t Count() const { return keys.size() / words; }
    std::size_t Layers() const { return layerStart.size() - 1; }
    const std::uint64_t* KeyOf(std::uint32_t set) const { return keys.data() + set * words; }

    const std::size_t words;
    std::vector<std::uint64_t> keys;  // of the states, `words` a set
    // Set s's steps are steps[firstStep[s]] to steps[firstStep[s + 1]]
    // (when found with steps); the sets of layer l (l positions placed) are
    // layerStart[l] to layerStart[l + 1].
    std::vector<std::uint32_t> firstStep{0};
    std::vector<Step> steps;
    std::vector<std::uint32_t> layerStart{0, 1};
};

// Thrown by FindSets when a part has more sets than it was given room for.
struct TooManySets {};

// The sets of a part of `positions` positions whose classes hold `sizes`
// (keys by `states`); `predecessors` and `mutual` by the part's own
// classes. With `withSteps` false only the sets are kept, not the steps
// between them. Throws TooManySets once more than `mostSets` are found.
PartSets FindSets(const PackedStates& states, std::span<const std::uint32_t> sizes,
                  std::span<const std::uint32_t> predecessors, std::span<const char> mutual,
                  std::uint32_t positions, bool withSteps = true, std::size_t mostSets = SIZE_MAX);

// The same in steps: WholeSet holds the first layer, the whole part, and
// FindMoreSets goes on from the last layer found. When it throws
// TooManySets, `sets` holds the layers found so far, and a call with a
// larger bound (and the same arguments else) goes on from there to the
// sets one FindSets finds.
PartSets WholeSet(const PackedStates& states, std::span<const std::uint32_t> sizes);
void FindMoreSets(const PackedStates& states, std::span<const std::uint32_t> sizes,
                  std::span<const std::uint32_t> predecessors, std::span<const char> mutual,
                  std::uint32_t positions, bool withSteps, std::size_t mostSets, PartSets& sets);

}  // namespace orderings::detail
