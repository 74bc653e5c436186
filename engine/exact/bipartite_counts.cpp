#include "engine/exact/bipartite_counts.h"

#include <bit>

#include "engine/base/parallel.h"
#include "engine/exact/falling_factorials.h"
#include "engine/exact/subset_blocks.h"
#include "engine/exact/table_work.h"

namespace orderings::detail {

std::vector<int> BipartiteCounts::LowersOf(const OrderSets& order) {
    std::vector<int> lowers;
    for (int x = 0; x < order.Size(); ++x) {
        const bool minimal = order.CoveredBy(x).Empty();
        const bool maximal = order.Covering(x).Empty();
        if (!minimal && !maximal) return {};
        if (minimal && !maximal) lowers.push_back(x);
    }
    return lowers;
}

std::size_t BipartiteCounts::BytesFor(int size, int lowers) {
    const std::size_t subsets = std::size_t{1} << lowers;
    return subsets * (WordsForSize(size) * sizeof(std::uint64_t) + 1);
}

BipartiteCounts::BipartiteCounts(const OrderSets& order, MemoryGauge& gauge)
    : order_(order), gauge_(gauge), lowers_(LowersOf(order)), index_of_(order.Size(), -1) {
    const int m = static_cast<int>(lowers_.size());
    for (int i = 0; i < m; ++i) index_of_[lowers_[i]] = i;
    // Each upper's lowers as a subset.
    std::vector<std::uint64_t> upper_lowers;
    for (int x = 0; x < order.Size(); ++x) {
        if (order.CoveredBy(x).Empty()) continue;
        std::uint64_t subset = 0;
        order.CoveredBy(x).ForEach([&](int l) { subset |= std::uint64_t{1} << index_of_[l]; });
        upper_lowers.push_back(subset);
    }
    uppers_ = static_cast<int>(upper_lowers.size());
    words_ = WordsForSize(m + uppers_);
    const std::size_t subsets = std::size_t{1} << m;
    bytes_ = BytesFor(m + uppers_, m);
    gauge_.Take(bytes_);
    try {
        settled_.reset(new std::uint8_t[subsets]());
        table_.reset(new std::uint64_t[subsets * words_]);
    } catch (...) {
        gauge_.Give(bytes_);
        throw;
    }
    const FallingFactorials& falling = FallingFactorials::Get();
    const std::uint64_t full = subsets - 1;
    // Each subset after those one lower larger.
    const auto fill = [&](std::uint64_t s) {
        if ((s & 255) == 0) PollTableWork();
        std::uint64_t* entry = table_.get() + s * words_;
        if (s == full) {
            SetOneWords(entry, words_);
            return;
        }
        for (int i = 0; i < words_; ++i) entry[i] = 0;
        const int core = Core(s);
        for (std::uint64_t open = full & ~s; open != 0; open &= open - 1) {
            const std::uint64_t next = s | (open & -open);
            const int freed = settled_[next] - settled_[s];
            const std::uint64_t* from = table_.get() + next * words_;
            if (freed == 0) {
                AddWords(entry, from, words_);
            } else {
                AddProductShort(entry, from, falling.Value(core - 1, freed),
                                falling.Words(core - 1, freed), words_);
            }
        }
    };
    try {
        // settled(S) = how many uppers have all their lowers in S: the sum over
        // subsets T of S of the uppers whose lowers are exactly T.
        for (const std::uint64_t subset : upper_lowers) ++settled_[subset];
        for (int bit = 0; bit < m; ++bit) {
            const std::uint64_t b = std::uint64_t{1} << bit;
            ParallelFor(std::uint64_t{0}, subsets, [&](std::uint64_t s) {
                if (s & b) settled_[s] = static_cast<std::uint8_t>(settled_[s] + settled_[s ^ b]);
            });
        }
        ForEachSubsetInBlocks(m, false, fill);
    } catch (...) {
        gauge_.Give(bytes_);
        throw;
    }
}

BipartiteCounts::~BipartiteCounts() { gauge_.Give(bytes_); }

mpz_class BipartiteCounts::CountOfUpSet(const ElementSet& up_set) const {
    std::uint64_t placed = (std::uint64_t{1} << lowers_.size()) - 1;
    up_set.ForEach([&](int x) {
        if (index_of_[x] >= 0) placed &= ~(std::uint64_t{1} << index_of_[x]);
    });
    const int core = Core(placed);
    const int size = up_set.Size();
    mpz_class count = ToMpz(Entry(placed), words_);
    // The free elements interleave with the core: size! / core!.
    for (int k = core + 1; k <= size; ++k) count *= k;
    return count;
}

}  // namespace orderings::detail
