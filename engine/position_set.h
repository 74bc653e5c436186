// Sets of positions as words of bits, for the walks: one word up to 64
// positions (NarrowSet), as many as needed beyond (WideSet).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orderings::detail {

class NarrowSet {
public:
    static constexpr int kMaxPositions = 64;

    explicit NarrowSet(int /*positions*/) {}
    void Set(int p) { bits_ |= Bit(p); }
    void Reset(int p) { bits_ &= ~Bit(p); }
    bool Has(int p) const { return bits_ >> p & 1; }
    // The first member at or after p, or -1.
    int FirstFrom(int p) const {
        const std::uint64_t rest = p >= 64 ? 0 : bits_ & (~std::uint64_t{0} << p);
        return rest == 0 ? -1 : std::countr_zero(rest);
    }
    const std::uint64_t* Words() const { return &bits_; }
    std::size_t WordCount() const { return 1; }

private:
    static std::uint64_t Bit(int p) { return std::uint64_t{1} << p; }
    std::uint64_t bits_ = 0;
};

class WideSet {
public:
    explicit WideSet(int positions) : words_((static_cast<std::size_t>(positions) + 63) / 64, 0) {}
    void Set(int p) { words_[p >> 6] |= Bit(p); }
    void Reset(int p) { words_[p >> 6] &= ~Bit(p); }
    bool Has(int p) const { return words_[p >> 6] >> (p & 63) & 1; }
    int FirstFrom(int p) const {
        std::size_t word = static_cast<std::size_t>(p) >> 6;
        if (word >= words_.size()) return -1;
        std::uint64_t rest = words_[word] & (~std::uint64_t{0} << (p & 63));
        while (rest == 0) {
            if (++word == words_.size()) return -1;
            rest = words_[word];
        }
        return static_cast<int>(word * 64) + std::countr_zero(rest);
    }
    const std::uint64_t* Words() const { return words_.data(); }
    std::size_t WordCount() const { return words_.size(); }

private:
    static std::uint64_t Bit(int p) { return std::uint64_t{1} << (p & 63); }
    std::vector<std::uint64_t> words_;
};

}  // namespace orderings::detail
