// Counts for a partial order of height at most two (every element minimal
// or maximal) by a table over the subsets S of its lower elements L (the
// minimal elements that lie below something). Once the lowers in S are
// placed, every upper element whose lowers all lie in S is free: it
// interleaves anywhere. What is left that still matters is the core
//   core(S) = (L less S) + {u upper : some lower of u is not in S},
// and any up-set with lowers L less S counts |up-set|! / |core(S)|! times
// E(S) = e(core(S)). A lower element l is always minimal, and placing it
// frees f uppers, so
//   E(S) = sum over l not in S of (c - 1)(c - 2)...(c - f) E(S + l),
// where c = |core(S)|: the freed uppers interleave with the rest of the core.
// The table has 2^|L| counts; it is filled in blocks of the high bits of
// S, a layer of blocks (by how many high bits they hold) at a time on all
// threads, the low bits within a block in one thread.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/exact/memory_gauge.h"
#include "engine/exact/order_sets.h"
#include "engine/exact/up_set_source.h"
#include "engine/exact/wide_number.h"

namespace orderings::detail {

class BipartiteCounts : public UpSetSource {
public:
    // The order's lowers (minimal elements below something), or empty
    // when the order has a chain of three.
    static std::vector<int> LowersOf(const OrderSets& order);
    // The bytes the table of an order with `lowers` lowers would take.
    static std::size_t BytesFor(int size, int lowers);

    // Fills the table; `order` (of height at most two) and `gauge` must
    // outlive it. Throws MemoryLimitExceeded or Cancelled.
    BipartiteCounts(const OrderSets& order, MemoryGauge& gauge);
    ~BipartiteCounts() override;

    const OrderSets& Order() const override { return order_; }
    mpz_class CountOfUpSet(const ElementSet& up_set) const override;
    std::size_t States() const override { return std::size_t{1} << lowers_.size(); }
    std::size_t Bytes() const override { return bytes_; }

    // The lowers, by their place in the subsets' bits.
    const std::vector<int>& Lowers() const { return lowers_; }
    // E(S) for the subset S of the lowers, Words() wide.
    const std::uint64_t* Entry(std::uint64_t subset) const {
        return table_.get() + subset * words_;
    }
    int Words() const { return words_; }
    // How many uppers have all their lowers in S.
    int Settled(std::uint64_t subset) const { return settled_[subset]; }
    // |core(S)|: the lowers not in S and the uppers with a lower not in S.
    int Core(std::uint64_t subset) const {
        return (static_cast<int>(lowers_.size()) - std::popcount(subset)) +
               (uppers_ - settled_[subset]);
    }

private:
    const OrderSets& order_;
    MemoryGauge& gauge_;
    std::vector<int> lowers_;
    std::vector<int> index_of_;  // An element's place among the lowers, or -1.
    int uppers_ = 0;             // Elements above some lower.
    int words_ = 1;
    std::size_t bytes_ = 0;
    std::unique_ptr<std::uint8_t[]> settled_;  // Uppers whose lowers are all in S.
    std::unique_ptr<std::uint64_t[]> table_;
};

}  // namespace orderings::detail
