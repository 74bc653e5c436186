// Sets of states, a state being how many positions of each class are left:
// each packed into a few words, a field of just enough bits per class, and
// numbered in the order it was added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orderings::detail {

class PackedStates {
public:
    // The most each class can hold.
    explicit PackedStates(std::span<const std::uint32_t> sizes);

    std::size_t Words() const { return words_; }
    std::size_t Size() const { return keys_.size() / words_; }
    std::size_t Bytes() const {
        return keys_.capacity() * sizeof(std::uint64_t) + slots_.capacity() * sizeof(std::int32_t);
    }

    // The key of `left`, counting only the classes of `classes` (bits).
    void Pack(std::span<const std::uint32_t> left, std::uint32_t classes, std::uint64_t* key) const;
    // The count of class `cls` in a key.
    std::uint32_t Left(const std::uint64_t* key, int cls) const {
        const int at = shift_[cls];
        const int width = width_[cls];
        if (width == 0) return 0;
        std::uint64_t value = key[at / 64] >> (at % 64);
        if (at % 64 + width > 64) value |= key[at / 64 + 1] << (64 - at % 64);
        return static_cast<std::uint32_t>(value & (~std::uint64_t{0} >> (64 - width)));
    }
    // The key with one less of class `cls`, whose count is not 0.
    void Decrement(std::uint64_t* key, int cls) const {
        // The count's lowest bit less one borrows within its field.
        const int at = shift_[cls];
        std::uint64_t borrow = std::uint64_t{1} << (at % 64);
        for (std::size_t w = static_cast<std::size_t>(at / 64); borrow != 0; ++w) {
            const std::uint64_t before = key[w];
            key[w] = before - borrow;
            borrow = before < borrow ? 1 : 0;
        }
    }

    // The number of a state, or -1 when it was not added.
    std::int64_t Find(const std::uint64_t* key) const;
    // Adds a state that is not there yet; returns its number.
    std::uint32_t Add(const std::uint64_t* key);
    const std::uint64_t* KeyOf(std::uint32_t number) const {
        return keys_.data() + number * words_;
    }

private:
    std::size_t SlotOf(const std::uint64_t* key) const;

    std::vector<int> shift_;  // per class, where its field starts
    std::vector<int> width_;  // per class, its bits
    std::size_t words_ = 1;
    std::vector<std::uint64_t> keys_;  // `words_` per state
    std::vector<std::int32_t> slots_;  // state by key, open addressing; -1 empty
};

}  // namespace orderings::detail
