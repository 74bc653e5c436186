/*
 * Lists the sets one part can leave, builds a hash from each set's packed key to its number, then
 * works out the words of each set from those one position smaller. The helpers first cut the
 * space's data down to the part and renumber its classes from 0; masks and counts after that use
 * these local numbers. The hash must be complete before the counting starts, since each sum finds
 * its terms through FindSet. Once constructed, the object is only read.
 */
#include "engine/numbering/part_set_words.h"

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <utility>

#include "engine/base/parallel.h"
#include "engine/numbering/exact_numbers.h"
#include "orderings/number_bound.h"

namespace orderings::detail {

namespace {

std::vector<std::uint32_t> SizesOf(const SpaceClasses& space, const std::vector<int>& classes) {
    std::vector<std::uint32_t> sizes;
    for (const int c : classes)
        sizes.push_back(static_cast<std::uint32_t>(space.positions[c].size()));
    return sizes;
}

// Turns the space's masks into masks over the part's own numbering, dropping predecessors outside
// the part. With classes {2, 5}, bit 2 in the space's mask of class 5 becomes bit 0 in
// predecessors[1].
std::vector<std::uint32_t> PredecessorsOf(const SpaceClasses& space,
                                          const std::vector<int>& classes) {
    std::vector<std::uint32_t> predecessors(classes.size(), 0);
    for (std::size_t a = 0; a < classes.size(); ++a)
        for (std::size_t b = 0; b < classes.size(); ++b)
            if (space.predecessors[classes[a]] >> classes[b] & 1) predecessors[a] |= 1u << b;
    return predecessors;
}

// Per class of the part, the part's classes it relates to either way.
std::vector<std::uint32_t> TouchingOf(const SpaceClasses& space, const std::vector<int>& classes) {
    std::vector<std::uint32_t> touching(classes.size(), 0);
    for (std::size_t a = 0; a < classes.size(); ++a)
        for (std::size_t b = 0; b < classes.size(); ++b)
            if (space.touching[classes[a]] >> classes[b] & 1) touching[a] |= 1u << b;
    return touching;
}

std::vector<char> MutualOf(const SpaceClasses& space, const std::vector<int>& classes) {
    std::vector<char> mutual;
    for (const int c : classes) mutual.push_back(space.mutual[c]);
    return mutual;
}

}  // namespace

// A set's key, words and hash slots (at most four, the hash at most half
// full), as Bytes() counts them.
template <class Number>
std::size_t PartSetWords<Number>::BytesPerSet(std::size_t keyWords) {
    return keyWords * sizeof(std::uint64_t) + sizeof(Number) + 4 * sizeof(std::int32_t);
}

// Members are initialised in the order the header declares them, so states_ must stay ahead of
// sets_, whose limit is the byte budget divided by the cost of one set at this key width.
template <class Number>
PartSetWords<Number>::PartSetWords(const SpaceClasses& space, std::vector<int> classes,
                                   std::size_t mostBytes)
    : classes_(std::move(classes)),
      sizes_(SizesOf(space, classes_)),
      positions_(std::accumulate(sizes_.begin(), sizes_.end(), std::uint32_t{0})),
      predecessors_(PredecessorsOf(space, classes_)),
      mutual_(MutualOf(space, classes_)),
      touching_(TouchingOf(space, classes_)),
      states_(sizes_),
      sets_(FindSets(states_, sizes_, predecessors_, mutual_, positions_, false,
                     mostBytes / BytesPerSet(states_.Words()))) {
    const auto count = static_cast<int>(classes_.size());
    // The power of two above twice the count: 5 sets give bit_width(10) = 4, so 16 slots. At least
    // half stay empty, which is what ends a probe for an absent key.
    slotBits_ = static_cast<int>(std::bit_width(2 * sets_.Count()));
    slots_.assign(std::size_t{1} << slotBits_, -1);
    for (std::uint32_t set = 0; set < sets_.Count(); ++set) {
        // Linear probing with wraparound; FindSet must step the same way to meet the set again.
        std::size_t slot = SlotOf(sets_.KeyOf(set));
        while (slots_[slot] >= 0) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = static_cast<std::int32_t>(set);
    }
    // From the smallest sets up, a layer at a time: a set where nothing can
    // come first is the empty one, or holds a cycle.
    words_.assign(sets_.Count(), Number(0));
    const std::size_t layers = sets_.Layers();
    const std::size_t words = sets_.words;
    for (std::size_t layer = layers; layer-- > 0;) {
        const std::uint32_t begin = sets_.layerStart[layer];
        const std::uint32_t end = sets_.layerStart[layer + 1];
        // A layer's index is the number of positions already taken, so this one holds the empty
        // set, whose single word is the empty word. Every other count grows from this 1; without
        // it all sums stay 0.
        if (layer == positions_) {
            std::fill(words_.begin() + begin, words_.begin() + end, Number(1));
            continue;
        }
        // A set reads words only from the layer after its own, already finished, and writes only
        // words_[s], so the sets of one layer can run at once without locks.
        EachOf(begin, end, end - begin >= kLeastParallelSets, [&](std::uint32_t s) {
            KeyBuffer buffer(words);
            std::uint64_t* const less = buffer.Data();
            const std::uint64_t* const held = sets_.KeyOf(s);
            std::uint32_t left[kMostSpaceClasses];
            std::uint32_t present = 0;
            for (int a = 0; a < count; ++a) {
                left[a] = states_.Left(held, a);
                if (left[a] > 0) present |= 1u << a;
            }
            const std::uint32_t first = FirstClasses(
                predecessors_, mutual_, std::span<const std::uint32_t>(left, count), present);
            Number sum(0);
            // Takes the classes from the lowest bit up. If a must precede b and c, one of each,
            // then abc leaves only bc, and bc leaves c or b: 1 + 1 = 2 words.
            for (std::uint32_t rest = first; rest != 0; rest &= rest - 1) {
                // Decrement changes the key in place, so each class starts from a fresh copy of
                // the set's own.
                std::copy(held, held + words, less);
                states_.Decrement(less, std::countr_zero(rest));
                sum += words_[static_cast<std::size_t>(FindSet(less))];
            }
            if constexpr (std::is_same_v<Number, mpz_class>) CheckDigits(sum);
            words_[s] = std::move(sum);
        });
    }
}

template <class Number>
std::size_t PartSetWords<Number>::Bytes() const {
    std::size_t bytes = sets_.keys.capacity() * sizeof(std::uint64_t) +
                        words_.capacity() * sizeof(Number) +
                        slots_.capacity() * sizeof(std::int32_t);
    // An mpz_class keeps its digits outside the object, where sizeof does not see them. PieceTable
    // takes this total off the budget of the next component.
    if constexpr (std::is_same_v<Number, mpz_class>)
        for (const Number& w : words_) bytes += mpz_size(w.get_mpz_t()) * sizeof(mp_limb_t);
    return bytes;
}

// The template's bodies are in this file, so a further number type needs its own line here to
// link.
template class PartSetWords<Uint128>;
template class PartSetWords<mpz_class>;

}  // namespace orderings::detail
