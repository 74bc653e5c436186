#include "engine/counting/part_sets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace orderings::detail {

namespace {

bool KeyLess(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
    return std::lexicographical_compare(x, x + words, y, y + words);
}

// Numbers the `made` one-word keys of `reached`, those of the steps from
// `stepsBefore` on, as the sets from `next` on, each key once and in order
// of keys: into buckets by their top bits, each bucket sorted and made one
// set a key on its own; the buckets' sets follow each other in order.
// Returns how many sets there are then.
std::uint32_t NumberOneWordKeys(const std::vector<std::uint64_t>& reached, std::uint32_t made,
                                int keyBits, bool withSteps, std::uint32_t stepsBefore,
                                std::uint32_t next, PartSets& sets) {
    constexpr int kBucketBits = 8;
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    const int shift = std::max(0, keyBits - kBucketBits);
    const auto bucketOf = [&](std::uint64_t value) {
        return static_cast<std::size_t>(value >> shift);
    };
    std::array<std::uint32_t, kBuckets + 1> start{};
    for (std::uint32_t k = 0; k < made; ++k) ++start[bucketOf(reached[k]) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byKey(made);
    {
        std::array<std::uint32_t, kBuckets> at;
        std::copy(start.begin(), start.end() - 1, at.begin());
        for (std::uint32_t k = 0; k < made; ++k)
            byKey[at[bucketOf(reached[k])]++] = {reached[k], k};
    }
    std::array<std::uint32_t, kBuckets + 1> firstSet{};
    const bool parallel = made >= kLeastParallelSets;
    EachOf(std::size_t{0}, kBuckets, parallel, [&](std::size_t b) {
        const auto from = byKey.begin() + start[b];
        const auto to = byKey.begin() + start[b + 1];
        std::sort(from, to, [](const auto& x, const auto& y) { return x.first < y.first; });
        std::uint32_t count = 0;
        for (auto it = from; it != to; ++it) count += it == from || (it - 1)->first != it->first;
        firstSet[b + 1] = count;
    });
    for (std::size_t b = 1; b < firstSet.size(); ++b) firstSet[b] += firstSet[b - 1];
    sets.keys.resize(sets.keys.size() + firstSet.back());
    EachOf(std::size_t{0}, kBuckets, parallel, [&](std::size_t b) {
        std::uint32_t set = next + firstSet[b];
        for (std::uint32_t k = start[b]; k < start[b + 1]; ++k) {
            if (k > start[b] && byKey[k - 1].first != byKey[k].first) ++set;
            sets.keys[set] = byKey[k].first;
            if (withSteps) sets.steps[stepsBefore + byKey[k].second].to = set;
        }
    });
    return next + firstSet.back();
}

// The same for keys of several words, by one sort.
std::uint32_t NumberKeys(const std::vector<std::uint64_t>& reached, std::uint32_t made,
                         bool withSteps, std::uint32_t stepsBefore, std::uint32_t next,
                         PartSets& sets) {
    const std::size_t words = sets.words;
    const auto keyOf = [&](std::uint32_t k) {
        return reached.data() + static_cast<std::size_t>(k) * words;
    };
    std::vector<std::uint32_t> order(made);
    for (std::uint32_t k = 0; k < made; ++k) order[k] = k;
    const auto less = [&](std::uint32_t x, std::uint32_t y) {
        return KeyLess(keyOf(x), keyOf(y), words);
    };
    std::sort(order.begin(), order.end(), less);
    for (std::uint32_t k = 0; k < made; ++k) {
        if (k == 0 || less(order[k - 1], order[k])) {
            sets.keys.insert(sets.keys.end(), keyOf(order[k]), keyOf(order[k]) + words);
            ++next;
        }
        if (withSteps) sets.steps[stepsBefore + order[k]].to = next - 1;
    }
    return next;
}

}  // namespace

PartSets WholeSet(const PackedStates& states, std::span<const std::uint32_t> sizes) {
    const auto classes = static_cast<int>(sizes.size());
    const std::uint32_t all = classes == 32 ? ~0u : (1u << classes) - 1;
    PartSets sets(states.Words());
    states.Pack(sizes, all, sets.keys.data());
    return sets;
}

PartSets FindSets(const PackedStates& states, std::span<const std::uint32_t> sizes,
                  std::span<const std::uint32_t> predecessors, std::span<const char> mutual,
                  std::uint32_t positions, bool withSteps, std::size_t mostSets) {
    PartSets sets = WholeSet(states, sizes);
    FindMoreSets(states, sizes, predecessors, mutual, positions, withSteps, mostSets, sets);
    return sets;
}

// Layer by layer: each set's steps and the keys they lead to, then those
// keys sorted and made one set each. A layer's steps are made only once
// the bound allows them, so that a call that throws leaves the layers
// before it whole and the next call starts on it.
void FindMoreSets(const PackedStates& states, std::span<const std::uint32_t> sizes,
                  std::span<const std::uint32_t> predecessors, std::span<const char> mutual,
                  std::uint32_t positions, bool withSteps, std::size_t mostSets, PartSets& sets) {
    const auto classes = static_cast<int>(sizes.size());
    const std::size_t words = states.Words();
    std::vector<std::uint64_t> reached;  // the keys the layer's steps lead to
    std::vector<std::uint32_t> firsts;   // of the layer's sets, the classes that can come first
    int keyBits = 0;
    for (const std::uint32_t size : sizes) keyBits += std::bit_width(size);
    for (auto placed = static_cast<std::uint32_t>(sets.Layers() - 1); placed < positions;
         ++placed) {
        PollCancellation();
        const std::uint32_t begin = sets.layerStart[placed];
        const std::uint32_t end = sets.layerStart[placed + 1];
        const bool parallel = end - begin >= kLeastParallelSets;
        const auto stepsBefore = static_cast<std::uint32_t>(sets.steps.size());
        // The steps of each set, counted and then written in place.
        std::vector<std::uint32_t> stepsOf(end - begin + 1, 0);
        firsts.resize(end - begin);
        EachOf(begin, end, parallel, [&](std::uint32_t s) {
            const std::uint64_t* const key = sets.KeyOf(s);
            std::uint32_t held[32];
            std::uint32_t present = 0;
            for (int a = 0; a < classes; ++a) {
                held[a] = states.Left(key, a);
                if (held[a] > 0) present |= 1u << a;
            }
            firsts[s - begin] = FirstClasses(
                predecessors, mutual, std::span<const std::uint32_t>(held, classes), present);
            stepsOf[s - begin + 1] = static_cast<std::uint32_t>(std::popcount(firsts[s - begin]));
        });
        for (std::size_t i = 1; i < stepsOf.size(); ++i) stepsOf[i] += stepsOf[i - 1];
        const std::uint32_t made = stepsOf.back();
        // The next layer holds at most as many sets as steps lead to.
        if (sets.Count() > mostSets) throw TooManySets{};
        if (withSteps) sets.steps.resize(stepsBefore + made);
        reached.resize(static_cast<std::size_t>(made) * words);
        EachOf(begin, end, parallel, [&](std::uint32_t s) {
            const std::uint64_t* const key = sets.KeyOf(s);
            std::uint32_t k = stepsOf[s - begin];
            for (std::uint32_t rest = firsts[s - begin]; rest != 0; rest &= rest - 1, ++k) {
                const int a = std::countr_zero(rest);
                if (withSteps)
                    sets.steps[stepsBefore + k] = PartSets::Step(0, a, states.Left(key, a));
                std::uint64_t* const to = reached.data() + static_cast<std::size_t>(k) * words;
                std::copy(key, key + words, to);
                states.Decrement(to, a);
            }
        });
        if (withSteps)
            for (std::uint32_t s = begin; s < end; ++s)
                sets.firstStep.push_back(stepsBefore + stepsOf[s - begin + 1]);
        // The keys reached, each once, as the next layer.
        const auto next = static_cast<std::uint32_t>(sets.Count());
        sets.layerStart.push_back(
            words == 1
                ? NumberOneWordKeys(reached, made, keyBits, withSteps, stepsBefore, next, sets)
                : NumberKeys(reached, made, withSteps, stepsBefore, next, sets));
    }
    if (withSteps)
        sets.firstStep.resize(sets.Count() + 1, static_cast<std::uint32_t>(sets.steps.size()));
}

}  // namespace orderings::detail
