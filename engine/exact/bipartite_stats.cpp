#include "engine/exact/bipartite_stats.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/base/parallel.h"
#include "engine/exact/falling_factorials.h"
#include "engine/exact/subset_blocks.h"
#include "engine/exact/table_work.h"

namespace orderings::detail {

namespace {

// value += small * other.
inline void AddSmallMultiple(std::uint64_t* value, const std::uint64_t* other, std::uint64_t small,
                             int words) {
    if (small == 0) return;
    std::uint64_t carry = 0;
    for (int i = 0; i < words; ++i) {
        const Uint128 t = static_cast<Uint128>(other[i]) * small + value[i] + carry;
        value[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
}

// One thread's running sums, each a row-major matrix of numbers.
struct Sums {
    Sums(int number_words, int lower_count, int free_count, int order_size)
        : words(number_words),
          places(Cells(lower_count, order_size)),
          freeing(Cells(free_count, order_size)),
          lower_pairs(Cells(lower_count, lower_count)),
          before_lower(Cells(free_count, lower_count)),
          before_free(Cells(free_count, free_count)) {}

    std::size_t Cells(int rows, int columns) const {
        return static_cast<std::size_t>(rows) * columns * words;
    }
    std::uint64_t* At(std::vector<std::uint64_t>& matrix, int row, int column, int columns) {
        return matrix.data() + (static_cast<std::size_t>(row) * columns + column) * words;
    }
    void Add(const Sums& other) {
        const auto add = [&](std::vector<std::uint64_t>& into,
                             const std::vector<std::uint64_t>& from) {
            for (std::size_t at = 0; at < into.size(); at += words)
                AddWords(into.data() + at, from.data() + at, words);
        };
        add(places, other.places);
        add(freeing, other.freeing);
        add(lower_pairs, other.lower_pairs);
        add(before_lower, other.before_lower);
        add(before_free, other.before_free);
    }

    int words;
    std::vector<std::uint64_t> places;        // [lower][place]: the lower there.
    std::vector<std::uint64_t> freeing;       // [free][place]: its last lower there.
    std::vector<std::uint64_t> lower_pairs;   // [lower][lower]: the first before the second.
    std::vector<std::uint64_t> before_lower;  // [free][lower]: the free one first.
    std::vector<std::uint64_t> before_free;   // [free][free]: K, the first placed before
                                              // the second is free.
};

class Builder {
public:
    Builder(const BipartiteCounts& counts, MemoryGauge& gauge)
        : counts_(counts),
          order_(counts.Order()),
          falling_(FallingFactorials::Get()),
          n_(order_.Size()),
          m_(static_cast<int>(counts.Lowers().size())),
          words_(WordsForSize(n_)),
          gauge_(gauge) {
        std::vector<int> lower_index(n_, -1);
        for (int i = 0; i < m_; ++i) lower_index[counts.Lowers()[i]] = i;
        for (int x = 0; x < n_; ++x) {
            if (lower_index[x] >= 0) continue;
            std::uint64_t needs = 0;
            order_.CoveredBy(x).ForEach(
                [&](int l) { needs |= std::uint64_t{1} << lower_index[l]; });
            frees_.push_back(x);
            needs_.push_back(needs);
            if (needs == 0) ++isolated_;
        }
        freed_by_.resize(m_);
        for (int k = 0; k < static_cast<int>(frees_.size()); ++k)
            for (std::uint64_t bits = needs_[k]; bits != 0; bits &= bits - 1)
                freed_by_[std::countr_zero(bits)].push_back(k);
    }

    ~Builder() { gauge_.Give(held_); }

    ExtensionStats Build() {
        const std::uint64_t subsets = std::uint64_t{1} << m_;
        // Every subset's entries start where the earlier subsets' end.
        pre_at_.resize(subsets + 1);
        for (std::uint64_t s = 0; s < subsets; ++s) pre_at_[s + 1] = pre_at_[s] + Free(s) + 1;
        const std::size_t bytes =
            (pre_at_.size() + pre_at_.back() * words_) * sizeof(std::uint64_t);
        gauge_.Take(bytes);
        held_ = bytes;
        pre_.assign(static_cast<std::size_t>(pre_at_.back()) * words_, 0);
        const int frees = static_cast<int>(frees_.size());
        tbb::enumerable_thread_specific<Sums> sums(words_, m_, frees, n_);
        FillPrefixes(sums);
        // Small cubes one to a thread, large ones each on all threads.
        std::vector<int> small;
        for (int k = 0; k < frees; ++k) {
            if (m_ - std::popcount(needs_[k]) > kSubsetBlockBits) {
                FillFreeFirst(k, sums, true);
            } else {
                small.push_back(k);
            }
        }
        ParallelFor(std::size_t{0}, small.size(),
                    [&](std::size_t i) { FillFreeFirst(small[i], sums, false); });
        Sums total(words_, m_, frees, n_);
        sums.combine_each([&](const Sums& one) { total.Add(one); });
        return Assemble(total);
    }

private:
    // body(t) for every t in [0, 2^bits), each after every t less one of its
    // bits: in increasing order on this thread, or on all threads.
    template <class Body>
    static void ForEachSubsetUpward(int bits, bool parallel, const Body& body) {
        if (!parallel) {
            for (std::uint64_t t = 0; t < (std::uint64_t{1} << bits); ++t) body(t);
            return;
        }
        ForEachSubsetInBlocks(bits, true, body);
    }

    int Free(std::uint64_t s) const { return counts_.Settled(s) + isolated_; }
    std::uint64_t* PreAt(std::uint64_t s) { return pre_.data() + pre_at_[s] * words_; }

    // The ways after each prefix of the lowers s that a lower leaving a core
    // of c elements can come: term j is prefix[j] (a)_(a - c), a the n - |s|
    // - j - 1 elements after it, for j = 0 .. F_s. Made once per core size,
    // in buffers each thread keeps.
    class AfterWays {
    public:
        AfterWays(const Builder& builder, const std::uint64_t* prefix, std::uint64_t s)
            : builder_(builder),
              prefix_(prefix),
              placed_(std::popcount(s)),
              free_(builder.Free(s)) {
            Buffers().cores.clear();
            Buffers().sum_cores.clear();
        }

        // The terms for a core of c, (F_s + 1) numbers.
        const std::uint64_t* Terms(int c) {
            Buffer& buffer = Buffers();
            const int words = builder_.words_;
            bool made = false;
            std::uint64_t* terms = Row(buffer.cores, buffer.terms,
                                       static_cast<std::size_t>(free_ + 1) * words, c, made);
            if (made)
                for (int j = 0; j <= free_; ++j)
                    Add(j, c, terms + static_cast<std::size_t>(j) * words);
            return terms;
        }
        // Their sum, for a core of c.
        const std::uint64_t* Sum(int c) {
            Buffer& buffer = Buffers();
            bool made = false;
            std::uint64_t* sum = Row(buffer.sum_cores, buffer.sums, builder_.words_, c, made);
            if (made)
                for (int j = 0; j <= free_; ++j) Add(j, c, sum);
            return sum;
        }
        int Placed() const { return placed_; }

    private:
        struct Buffer {
            std::vector<int> cores;
            std::vector<std::uint64_t> terms;
            std::vector<int> sum_cores;
            std::vector<std::uint64_t> sums;
        };
        static Buffer& Buffers() {
            thread_local Buffer buffer;
            return buffer;
        }
        // The row of `width` words kept for core c, made (zero) when new.
        static std::uint64_t* Row(std::vector<int>& cores, std::vector<std::uint64_t>& rows,
                                  std::size_t width, int c, bool& made) {
            for (std::size_t i = 0; i < cores.size(); ++i)
                if (cores[i] == c) return rows.data() + i * width;
            cores.push_back(c);
            if (rows.size() < cores.size() * width) rows.resize(cores.size() * width);
            std::uint64_t* row = rows.data() + (cores.size() - 1) * width;
            std::fill(row, row + width, 0);
            made = true;
            return row;
        }
        // into += term j for a core of c.
        void Add(int j, int c, std::uint64_t* into) const {
            const int words = builder_.words_;
            const std::uint64_t* count = prefix_ + static_cast<std::size_t>(j) * words;
            if (IsZeroWords(count, words)) return;
            const int a = builder_.n_ - placed_ - j - 1;
            const FallingFactorials& falling = builder_.falling_;
            AddProductShort(into, count, falling.Value(a, a - c), falling.Words(a, a - c), words);
        }

        const Builder& builder_;
        const std::uint64_t* prefix_;
        int placed_;
        int free_;
    };

    // into = value E(next).
    void TimesAfter(const std::uint64_t* value, std::uint64_t next, std::uint64_t* into) const {
        const std::uint64_t* after = counts_.Entry(next);
        for (int i = 0; i < words_; ++i) into[i] = 0;
        AddProductShort(into, value, after, SignificantWords(after, counts_.Words()), words_);
    }

    // Pre over every subset, and what the lowers placed after each add.
    void FillPrefixes(tbb::enumerable_thread_specific<Sums>& sums) {
        ForEachSubsetUpward(m_, true, [&](std::uint64_t s) {
            PollTableWork();
            Sums& mine = sums.local();
            const int f = Free(s);
            std::uint64_t* pre = PreAt(s);
            if (s == 0) pre[0] = 1;
            // Row by row of the subsets one lower fewer, then the free
            // elements last, in order of j.
            for (std::uint64_t bits = s; bits != 0; bits &= bits - 1) {
                const std::uint64_t without = s ^ (bits & -bits);
                const std::uint64_t* row = PreAt(without);
                const int most = Free(without);
                for (int j = 0; j <= most; ++j)
                    AddWords(pre + static_cast<std::size_t>(j) * words_,
                             row + static_cast<std::size_t>(j) * words_, words_);
            }
            for (int j = 1; j <= f; ++j) {
                std::uint64_t* entry = pre + static_cast<std::size_t>(j) * words_;
                AddSmallMultiple(entry, entry - words_, f - j + 1, words_);
            }
            AfterWays ways(*this, pre, s);
            const int core = counts_.Core(s);
            const int settled = counts_.Settled(s);
            WideNumber through;
            WideNumber term;
            thread_local std::vector<int> frees_here;
            const std::uint64_t open = ((std::uint64_t{1} << m_) - 1) & ~s;
            for (std::uint64_t bits = open; bits != 0; bits &= bits - 1) {
                const int l = std::countr_zero(bits);
                const std::uint64_t next = s | std::uint64_t{1} << l;
                frees_here.clear();
                for (const int k : freed_by_[l])
                    if ((needs_[k] & ~next) == 0) frees_here.push_back(k);
                const int freed = counts_.Settled(next) - settled;
                const std::uint64_t* terms = ways.Terms(core - 1 - freed);
                SetZero(through, words_);
                for (int j = 0; j <= f; ++j) {
                    const std::uint64_t* part = terms + static_cast<std::size_t>(j) * words_;
                    if (IsZeroWords(part, words_)) continue;
                    TimesAfter(part, next, term.data());
                    const int p = ways.Placed() + j;
                    AddWords(mine.At(mine.places, l, p, n_), term.data(), words_);
                    for (const int k : frees_here)
                        AddWords(mine.At(mine.freeing, k, p, n_), term.data(), words_);
                    AddTo(through, term.data(), words_);
                }
                for (std::uint64_t before = s; before != 0; before &= before - 1)
                    AddWords(mine.At(mine.lower_pairs, std::countr_zero(before), l, m_),
                             through.data(), words_);
            }
        });
    }

    // Q for free element k over the subsets holding its lowers, and the
    // extensions that place it before a lower, or before an upper is free.
    // Its table is its own, held against the limit while it runs.
    void FillFreeFirst(int k, tbb::enumerable_thread_specific<Sums>& sums, bool parallel) {
        const std::uint64_t needs = needs_[k];
        std::vector<int> open_lowers;
        for (int l = 0; l < m_; ++l)
            if ((needs >> l & 1) == 0) open_lowers.push_back(l);
        const int bits = static_cast<int>(open_lowers.size());
        const std::uint64_t rows = std::uint64_t{1} << bits;
        const auto subset_of = [&](std::uint64_t t) {
            std::uint64_t s = needs;
            for (; t != 0; t &= t - 1) s |= std::uint64_t{1} << open_lowers[std::countr_zero(t)];
            return s;
        };
        std::vector<std::uint64_t> q_at(rows + 1);
        for (std::uint64_t t = 0; t < rows; ++t) q_at[t + 1] = q_at[t] + Free(subset_of(t)) + 1;
        const std::size_t bytes = (q_at.size() + q_at.back() * words_) * sizeof(std::uint64_t);
        const HeldBytes held(gauge_, bytes);
        std::vector<std::uint64_t> q_table(static_cast<std::size_t>(q_at.back()) * words_, 0);
        const auto q_of = [&](std::uint64_t t) { return q_table.data() + q_at[t] * words_; };
        const int frees = static_cast<int>(frees_.size());
        ForEachSubsetUpward(bits, parallel, [&](std::uint64_t t) {
            PollTableWork();
            Sums& mine = sums.local();
            const std::uint64_t s = subset_of(t);
            const int f = Free(s);
            std::uint64_t* q = q_of(t);
            const std::uint64_t* pre = PreAt(s);
            for (std::uint64_t rest = t; rest != 0; rest &= rest - 1) {
                const int i = std::countr_zero(rest);
                const std::uint64_t* row = q_of(t ^ std::uint64_t{1} << i);
                const int most = Free(s ^ std::uint64_t{1} << open_lowers[i]);
                for (int j = 1; j <= most; ++j)
                    AddWords(q + static_cast<std::size_t>(j) * words_,
                             row + static_cast<std::size_t>(j) * words_, words_);
            }
            for (int j = 1; j <= f; ++j) {
                std::uint64_t* entry = q + static_cast<std::size_t>(j) * words_;
                AddWords(entry, pre + static_cast<std::size_t>(j - 1) * words_, words_);
                AddSmallMultiple(entry, entry - words_, f - j, words_);
            }
            AfterWays ways(*this, q, s);
            const int core = counts_.Core(s);
            const int settled = counts_.Settled(s);
            WideNumber through;
            for (int i = 0; i < bits; ++i) {
                if (t >> i & 1) continue;
                const int l = open_lowers[i];
                const std::uint64_t next = s | std::uint64_t{1} << l;
                const std::uint64_t* sum = ways.Sum(core - 1 - (counts_.Settled(next) - settled));
                if (IsZeroWords(sum, words_)) continue;
                TimesAfter(sum, next, through.data());
                AddWords(mine.At(mine.before_lower, k, l, m_), through.data(), words_);
                for (const int v : freed_by_[l])
                    if ((needs_[v] & ~next) == 0)
                        AddWords(mine.At(mine.before_free, k, v, frees), through.data(), words_);
            }
        });
    }

    ExtensionStats Assemble(Sums& total) const {
        const int c = counts_.Core(0);
        const mpz_class count = ToMpz(counts_.Entry(0), counts_.Words()) *
                                ToMpz(falling_.Value(n_, n_ - c), falling_.Words(n_, n_ - c));
        ExtensionStats stats;
        stats.places.assign(n_, std::vector<mpz_class>(n_));
        stats.before.assign(n_, std::vector<mpz_class>(n_));
        const std::vector<int>& lowers = counts_.Lowers();
        const int frees = static_cast<int>(frees_.size());
        for (int l = 0; l < m_; ++l) {
            for (int p = 0; p < n_; ++p)
                stats.places[lowers[l]][p] = ToMpz(total.At(total.places, l, p, n_), words_);
            for (int other = 0; other < m_; ++other)
                if (other != l)
                    stats.before[lowers[l]][lowers[other]] =
                        ToMpz(total.At(total.lower_pairs, l, other, m_), words_);
        }
        for (int k = 0; k < frees; ++k) {
            const int u = frees_[k];
            // Free from its last lower on, then at each later place alike.
            // An isolated one is free from the start.
            mpz_class running = needs_[k] == 0 ? count / n_ : mpz_class(0);
            for (int p = 0; p < n_; ++p) {
                stats.places[u][p] = running;
                if (needs_[k] != 0 && p + 1 < n_)
                    running += ToMpz(total.At(total.freeing, k, p, n_), words_) / (n_ - 1 - p);
            }
            for (int l = 0; l < m_; ++l) {
                if (needs_[k] >> l & 1) {
                    stats.before[lowers[l]][u] = count;
                    continue;
                }
                const mpz_class first = ToMpz(total.At(total.before_lower, k, l, m_), words_);
                stats.before[u][lowers[l]] = first;
                stats.before[lowers[l]][u] = count - first;
            }
            for (int other = 0; other < frees; ++other) {
                if (other == k) continue;
                stats.before[u][frees_[other]] =
                    (count + ToMpz(total.At(total.before_free, k, other, frees), words_) -
                     ToMpz(total.At(total.before_free, other, k, frees), words_)) /
                    2;
            }
        }
        return stats;
    }

    const BipartiteCounts& counts_;
    const OrderSets& order_;
    const FallingFactorials& falling_;
    int n_;
    int m_;
    int words_;
    MemoryGauge& gauge_;
    std::size_t held_ = 0;
    int isolated_ = 0;
    std::vector<int> frees_;                  // The elements not lowers.
    std::vector<std::uint64_t> needs_;        // Each one's lowers, as a subset.
    std::vector<std::vector<int>> freed_by_;  // By lower: the free ones it is a lower of.
    std::vector<std::uint64_t> pre_at_;       // Where each subset's Pre entries start.
    std::vector<std::uint64_t> pre_;
};

}  // namespace

ExtensionStats BipartiteStatsOf(const BipartiteCounts& counts, MemoryGauge& gauge) {
    Builder builder(counts, gauge);
    return builder.Build();
}

}  // namespace orderings::detail
