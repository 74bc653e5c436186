// The words of every set of positions the prefixes of one part can leave
// (part_sets.h), each from the sets one position smaller:
//   words(S) = sum over the classes c that can come first in S
//              of words(S less one of c),
// S not split into pieces. Where what is left hangs together, splitting
// gains nothing, and a piece table's records (every first class with what
// it leaves, piece by piece) cost many times these sets; here a set costs
// its key and its words, and the layers are counted on all cores. A piece
// of what is left of the part is a set of it too (it is closed under "must
// follow"), so its words are found here by its key.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/fibonacci_hash.h"
#include "engine/counting/packed_states.h"
#include "engine/counting/part_sets.h"
#include "engine/numbering/space_classes.h"

namespace orderings::detail {

// A key's words: on the stack for the keys of most parts.
class KeyBuffer {
public:
    explicit KeyBuffer(std::size_t words) {
        if (words > std::size(small_)) wide_.resize(words);
        data_ = wide_.empty() ? small_ : wide_.data();
    }
    std::uint64_t* Data() { return data_; }

private:
    std::uint64_t small_[16];
    std::vector<std::uint64_t> wide_;
    std::uint64_t* data_;
};

template <class Number>
class PartSetWords {
public:
    // The part of `classes` (of the space's classes, ascending; not the
    // free class). Throws TooManySets once its sets would take more than
    // `mostBytes`.
    PartSetWords(const SpaceClasses& space, std::vector<int> classes, std::size_t mostBytes);

    // The space's classes of the part, ascending.
    const std::vector<int>& Classes() const { return classes_; }
    std::size_t Sets() const { return sets_.Count(); }
    std::size_t Bytes() const;
    const Number& Words(std::uint32_t set) const { return words_[set]; }

    // Per class that can come first in a set, ascending: put(class, how many of it the set holds,
    // the words of what it leaves). Classes by the part's own.
    template <class Put>
    void Steps(std::uint32_t set, Put put) const {
        const std::size_t words = sets_.words;
        const std::uint64_t* const held = sets_.KeyOf(set);
        std::uint32_t left[kMostSpaceClasses];
        const std::uint32_t present = LeftOf(held, left);
        const std::uint32_t first = FirstClasses(
            predecessors_, mutual_, std::span<const std::uint32_t>(left, classes_.size()), present);
        KeyBuffer buffer(words);
        std::uint64_t* const less = buffer.Data();
        for (std::uint32_t rest = first; rest != 0; rest &= rest - 1) {
            const int a = std::countr_zero(rest);
            std::copy(held, held + words, less);
            states_.Decrement(less, a);
            const std::int64_t to = FindSet(less);
            put(a, left[a], to < 0 ? zero_ : words_[static_cast<std::size_t>(to)]);
        }
    }

    // What a set leaves after one of the part's class `cls`, in pieces by
    // their lowest class: put(set, class, positions), the set -1 for a
    // piece of the one class, the set's number for one of several.
    template <class Put>
    void PiecesAfter(std::uint32_t set, int cls, Put put) const {
        std::uint32_t left[kMostSpaceClasses];
        std::uint32_t present = LeftOf(sets_.KeyOf(set), left);
        if (--left[cls] == 0) present &= ~(1u << cls);
        KeyBuffer key(states_.Words());
        for (std::uint32_t rest = present; rest != 0;) {
            const std::uint32_t joined = JoinedClasses(touching_, std::countr_zero(rest), present);
            rest &= ~joined;
            std::uint32_t positions = 0;
            for (std::uint32_t in = joined; in != 0; in &= in - 1)
                positions += left[std::countr_zero(in)];
            if (std::has_single_bit(joined)) {
                put(std::int64_t{-1}, std::countr_zero(joined), positions);
                continue;
            }
            states_.Pack(std::span<const std::uint32_t>(left, classes_.size()), joined, key.Data());
            put(FindSet(key.Data()), 0, positions);
        }
    }

private:
    static std::size_t BytesPerSet(std::size_t keyWords);

    // The set of a key, or -1: by a hash of the keys, since a draw looks up
    // a set for every class that can come first at every step.
    std::int64_t FindSet(const std::uint64_t* key) const {
        for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            const std::int32_t set = slots_[slot];
            if (set < 0) return -1;
            if (std::equal(key, key + sets_.words, sets_.KeyOf(static_cast<std::uint32_t>(set))))
                return set;
        }
    }
    std::size_t SlotOf(const std::uint64_t* key) const {
        std::uint64_t folded = key[0];
        for (std::size_t i = 1; i < sets_.words; ++i) folded = folded * kGoldenRatio64 ^ key[i];
        return FibonacciSlot(folded, slotBits_);
    }

    // How many of each of the part's classes a key holds, and which.
    std::uint32_t LeftOf(const std::uint64_t* key, std::uint32_t* left) const {
        std::uint32_t present = 0;
        for (std::size_t a = 0; a < classes_.size(); ++a) {
            left[a] = states_.Left(key, static_cast<int>(a));
            if (left[a] > 0) present |= 1u << a;
        }
        return present;
    }

    std::vector<int> classes_;
    std::vector<std::uint32_t> sizes_;
    std::uint32_t positions_ = 0;
    std::vector<std::uint32_t> predecessors_;  // by the part's own classes
    std::vector<char> mutual_;
    std::vector<std::uint32_t> touching_;  // by the part's own classes
    PackedStates states_;
    PartSets sets_;
    std::vector<Number> words_;
    Number zero_{0};
    // Set numbers by key, open addressing, at most half full; -1 empty.
    std::vector<std::int32_t> slots_;
    int slotBits_ = 0;
};

}  // namespace orderings::detail
