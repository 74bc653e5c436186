#include "engine/exact/extension_stats.h"

#include <tbb/enumerable_thread_specific.h>

#include <bit>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/base/parallel.h"
#include "engine/exact/binomial_table.h"
#include "engine/exact/table_work.h"

namespace orderings::detail {

namespace {

// The places of one set's elements, by the rank of each element within the
// set, and its count.
struct SetStats {
    int size = 0;
    int words = 1;
    std::vector<std::uint64_t> count;
    std::vector<std::uint64_t> places;  // [element][place]

    SetStats(int set_size, int number_words)
        : size(set_size),
          words(number_words),
          count(number_words, 0),
          places(static_cast<std::size_t>(set_size) * set_size * number_words, 0) {}

    std::uint64_t* Place(int element, int place) {
        return places.data() + (static_cast<std::size_t>(element) * size + place) * words;
    }
    const std::uint64_t* Place(int element, int place) const {
        return places.data() + (static_cast<std::size_t>(element) * size + place) * words;
    }
};

// The extensions that put one element before another, summed on one
// thread, by element.
struct PairSums {
    PairSums(int order_size, int number_words)
        : size(order_size),
          words(number_words),
          before(static_cast<std::size_t>(order_size) * order_size * number_words, 0) {}
    std::uint64_t* At(int a, int b) {
        return before.data() + (static_cast<std::size_t>(a) * size + b) * words;
    }
    int size;
    int words;
    std::vector<std::uint64_t> before;
};

// What a prime part keeps: its places, and its weight, how many
// extensions of the whole each of its own extensions stands for, summed
// over where it is met.
struct PrimeFigures {
    explicit PrimeFigures(SetStats&& own) : places(std::move(own)) {}
    SetStats places;
    std::mutex lock;  // Guards the weight while it is pushed.
    WideNumber weight{};
};

// Figures borrowed from a prime part's table, or made for the occasion.
class StatsRef {
public:
    explicit StatsRef(const SetStats& borrowed) : view_(&borrowed) {}
    explicit StatsRef(SetStats&& made)
        : owned_(std::make_unique<SetStats>(std::move(made))), view_(owned_.get()) {}
    const SetStats& operator*() const { return *view_; }
    const SetStats* operator->() const { return view_; }

private:
    std::unique_ptr<SetStats> owned_;
    const SetStats* view_;
};

// The rank of `element` within `set`.
int RankIn(const ElementSet& set, int element) {
    if (element < 64) {
        return std::popcount(set.low & ((std::uint64_t{1} << element) - 1));
    }
    return std::popcount(set.low) +
           std::popcount(set.high & ((std::uint64_t{1} << (element - 64)) - 1));
}

class StatsBuilder {
public:
    StatsBuilder(const UpSetCounts& counts, MemoryGauge& gauge)
        : counts_(counts),
          order_(counts.Order()),
          split_(counts.Split()),
          binomials_(BinomialTable::Get()),
          words_(WordsForSize(order_.Size())),
          gauge_(gauge) {}

    ~StatsBuilder() { gauge_.Give(held_); }

    // The places of every prime part, smallest first, and a weight for
    // each. Takes their bytes from the memory limit up front.
    void FillPrimes() {
        const std::size_t bytes = StatsBytes(counts_);
        gauge_.Take(bytes);
        held_ = bytes;
        for (int size = 4; size <= order_.Size(); ++size) {
            std::vector<ElementSet>& parts = layers_[size];
            CollectLayer(size, parts);
            std::vector<std::unique_ptr<PrimeFigures>> figures(parts.size());
            ParallelFor(std::size_t{0}, parts.size(), [&](std::size_t i) {
                PollTableWork();
                figures[i] = std::make_unique<PrimeFigures>(OfPrime(parts[i]));
            });
            for (std::size_t i = 0; i < parts.size(); ++i)
                primes_.emplace(parts[i], std::move(figures[i]));
        }
    }

    // The places of any set whose prime parts are filled.
    SetStats Of(const ElementSet& set) const {
        const StatsRef figures = OfSet(set, order_.Minimal(set));
        return *figures;
    }

    // How many extensions of the whole put each element before each other.
    // A pair is decided where the split first parts it: a prime part's
    // first element comes before the rest of it, a series cut's lower part
    // before its upper part, and two components interleave. Each such place
    // counts by its weight, pushed from the whole down to the prime parts,
    // largest first.
    PairSums Pairs() {
        tbb::enumerable_thread_specific<PairSums> sums(order_.Size(), words_);
        WideNumber one;
        SetOne(one, words_);
        Walk(order_.All(), order_.Minimal(order_.All()), one, sums.local());
        for (int size = order_.Size(); size >= 4; --size) {
            const std::vector<ElementSet>& parts = layers_[size];
            ParallelFor(std::size_t{0}, parts.size(), [&](std::size_t i) {
                PollTableWork();
                WalkPrime(parts[i], sums.local());
            });
        }
        PairSums total(order_.Size(), words_);
        sums.combine_each([&](const PairSums& one_thread) {
            for (std::size_t at = 0; at < total.before.size(); at += words_)
                AddWords(total.before.data() + at, one_thread.before.data() + at, words_);
        });
        return total;
    }

private:
    void CollectLayer(int size, std::vector<ElementSet>& parts) const {
        std::mutex mutex;
        const_cast<PrimeTable&>(counts_.Table())
            .ForEachInLayer(size, [&](const ElementSet& part, std::uint64_t*) {
                std::lock_guard<std::mutex> lock(mutex);
                parts.push_back(part);
            });
    }

    SetStats OfPrime(const ElementSet& part) const {
        const int size = part.Size();
        SetStats stats(size, words_);
        const ElementSet minimal = order_.Minimal(part);
        minimal.ForEach([&](int x) {
            ElementSet rest = part;
            rest.Erase(x);
            const StatsRef after_ref = OfSet(rest, split_.MinimalWithout(part, minimal, x));
            const SetStats& after = *after_ref;
            const std::uint64_t* count = after.count.data();
            AddWords(stats.count.data(), count, words_);
            const int x_rank = RankIn(part, x);
            AddWords(stats.Place(x_rank, 0), count, words_);
            // Ranks in the rest are ranks in the part, less one past x.
            for (int a_after = 0; a_after < size - 1; ++a_after) {
                const int a_rank = a_after + (a_after >= x_rank ? 1 : 0);
                const std::uint64_t* places = after.Place(a_after, 0);
                std::uint64_t* into = stats.Place(a_rank, 1);
                for (int t = 0; t < size - 1; ++t)
                    AddWords(into + t * words_, places + t * words_, words_);
            }
        });
        return stats;
    }

    StatsRef OfSet(const ElementSet& set, const ElementSet& minimal) const {
        const int size = set.Size();
        if (size == 0) {
            SetStats empty(0, words_);
            empty.count[0] = 1;
            return StatsRef(std::move(empty));
        }
        ElementSet component = split_.ComponentOf(set, set.First());
        if (component == set) return OfConnected(set, minimal);
        StatsRef merged = OfConnected(component, minimal & component);
        ElementSet placed = component;
        ElementSet rest = set - component;
        while (!rest.Empty()) {
            component = split_.ComponentOf(rest, rest.First());
            rest -= component;
            const StatsRef next = OfConnected(component, minimal & component);
            merged = StatsRef(Interleave(placed, *merged, component, *next));
            placed |= component;
        }
        return merged;
    }

    StatsRef OfConnected(const ElementSet& component, const ElementSet& minimal) const {
        const int size = component.Size();
        if (size == 1) {
            SetStats one(1, words_);
            one.count[0] = 1;
            one.Place(0, 0)[0] = 1;
            return StatsRef(std::move(one));
        }
        if (size == 2) {
            // A chain of two, the first element the minimal one.
            SetStats two(2, words_);
            two.count[0] = 1;
            const int low = RankIn(component, minimal.First());
            two.Place(low, 0)[0] = 1;
            two.Place(1 - low, 1)[0] = 1;
            return StatsRef(std::move(two));
        }
        const ElementSet upper = split_.UpperPart(component, minimal);
        if (upper.Empty()) {
            const auto found = primes_.find(component);
            if (found == primes_.end()) throw std::logic_error("prime part without figures");
            return StatsRef(found->second->places);
        }
        const ElementSet lower = component - upper;
        const StatsRef low = OfSet(lower, minimal);
        const StatsRef high = OfSet(upper, order_.Minimal(upper));
        return StatsRef(Series(component, lower, *low, upper, *high));
    }

    // `lower` below `upper`, together `whole`.
    SetStats Series(const ElementSet& whole, const ElementSet& lower, const SetStats& low,
                    const ElementSet& upper, const SetStats& high) const {
        SetStats stats(whole.Size(), words_);
        SetProduct(stats.count.data(), low.count.data(), high.count.data(), words_);
        const int shift = low.size;
        const auto copy = [&](const ElementSet& part, const SetStats& figures,
                              const SetStats& other, int offset) {
            const int other_words = SignificantWords(other.count.data(), words_);
            part.ForEach([&](int a) {
                const int a_rank = RankIn(whole, a);
                const int a_part = RankIn(part, a);
                for (int t = 0; t < figures.size; ++t)
                    AddProductShort(stats.Place(a_rank, t + offset), figures.Place(a_part, t),
                                    other.count.data(), other_words, words_);
            });
        };
        copy(lower, low, high, 0);
        copy(upper, high, low, shift);
        return stats;
    }

    // Set `first` and set `second`, unrelated, interleaved.
    SetStats Interleave(const ElementSet& first, const SetStats& one, const ElementSet& second,
                        const SetStats& two) const {
        const ElementSet whole = first | second;
        const int a = one.size;
        const int b = two.size;
        const int size = a + b;
        SetStats stats(size, words_);
        const std::uint64_t* ways = binomials_.Value(size, a);
        WideNumber both;
        SetProduct(both.data(), one.count.data(), two.count.data(), words_);
        SetProduct(stats.count.data(), both.data(), ways, words_);
        // Places spread over the interleavings, times the other's count.
        std::vector<std::uint64_t> spread_row(static_cast<std::size_t>(size) * words_);
        std::vector<std::uint64_t> kernel;
        std::vector<int> kernel_words;
        const auto spread = [&](const ElementSet& part, const SetStats& figures,
                                const SetStats& other, int own, int others) {
            // The other's count is often one word, or one.
            const int other_words = SignificantWords(other.count.data(), words_);
            // kernel[u][d]: C(u + d, u) C(size - 1 - u - d, own - 1 - u), place u to u + d.
            kernel.assign(static_cast<std::size_t>(own) * (others + 1) * words_, 0);
            kernel_words.assign(static_cast<std::size_t>(own) * (others + 1), 1);
            for (int u = 0; u < own; ++u) {
                for (int d = 0; d <= others; ++d) {
                    std::uint64_t* entry = kernel.data() + (u * (others + 1) + d) * words_;
                    SetProduct(entry, binomials_.Value(u + d, u),
                               binomials_.Value(size - 1 - u - d, own - 1 - u), words_);
                    kernel_words[u * (others + 1) + d] = SignificantWords(entry, words_);
                }
            }
            part.ForEach([&](int x) {
                const int x_rank = RankIn(whole, x);
                const int x_part = RankIn(part, x);
                std::fill(spread_row.begin(), spread_row.end(), 0);
                for (int u = 0; u < own; ++u) {
                    const std::uint64_t* at = figures.Place(x_part, u);
                    if (IsZeroWords(at, words_)) continue;
                    for (int d = 0; d <= others; ++d) {
                        const int k = u * (others + 1) + d;
                        AddProductShort(spread_row.data() + (u + d) * words_, at,
                                        kernel.data() + k * words_, kernel_words[k], words_);
                    }
                }
                for (int t = 0; t < size; ++t)
                    AddProductShort(stats.Place(x_rank, t), spread_row.data() + t * words_,
                                    other.count.data(), other_words, words_);
            });
        };
        spread(first, one, two, a, b);
        spread(second, two, one, b, a);
        return stats;
    }

    // value *= the count of `set` (its prime parts in the table).
    void TimesCount(WideNumber& value, const ElementSet& set) const {
        WideNumber count;
        counts_.CountOf(set, words_, count);
        MultiplyBy(value, count.data(), SignificantWords(count.data(), words_), words_);
    }

    // Adds `value` to before(a, b) for every a in `lower`, b in `upper`.
    static void AddAllPairs(PairSums& sums, const ElementSet& lower, const ElementSet& upper,
                            const WideNumber& value, int words) {
        lower.ForEach([&](int a) {
            upper.ForEach([&](int b) { AddWords(sums.At(a, b), value.data(), words); });
        });
    }

    // A prime part's first element before the rest of it, and the pairs the
    // rest decides, all at the part's weight.
    void WalkPrime(const ElementSet& part, PairSums& sums) {
        const WideNumber weight = primes_.at(part)->weight;
        if (IsZero(weight, words_)) return;
        const ElementSet minimal = order_.Minimal(part);
        minimal.ForEach([&](int x) {
            ElementSet rest = part;
            rest.Erase(x);
            WideNumber first = weight;
            TimesCount(first, rest);
            AddAllPairs(sums, ElementSet::Single(x), rest, first, words_);
            Walk(rest, split_.MinimalWithout(part, minimal, x), weight, sums);
        });
    }

    // The pairs the split of `set` decides above its prime parts, each
    // extension of `set` standing for `weight` of the whole; each prime
    // part gets its share of the weight.
    void Walk(const ElementSet& set, const ElementSet& minimal, const WideNumber& weight,
              PairSums& sums) {
        if (set.Size() <= 1) return;
        ElementSet component = split_.ComponentOf(set, set.First());
        if (component == set) {
            WalkConnected(set, minimal, weight, sums);
            return;
        }
        std::vector<ElementSet> parts;
        std::vector<StatsRef> figures;
        for (ElementSet rest = set; !rest.Empty();) {
            component = split_.ComponentOf(rest, rest.First());
            rest -= component;
            parts.push_back(component);
            figures.push_back(OfConnected(component, minimal & component));
        }
        const int r = static_cast<int>(parts.size());
        // The interleavings of blocks of the given sizes.
        const auto multinomial = [&](const std::vector<int>& sizes) {
            WideNumber ways;
            SetOne(ways, words_);
            int placed = 0;
            for (const int size : sizes) {
                placed += size;
                MultiplyBy(ways, binomials_.Value(placed, size), binomials_.Words(placed, size),
                           words_);
            }
            return ways;
        };
        // weight times the others' counts, times the interleavings with
        // components i and j (i may be j) as one block.
        const auto share = [&](int i, int j) {
            std::vector<int> sizes;
            WideNumber value = weight;
            for (int k = 0; k < r; ++k) {
                if (k == i || k == j) continue;
                sizes.push_back(parts[k].Size());
                const std::uint64_t* count = figures[k]->count.data();
                MultiplyBy(value, count, SignificantWords(count, words_), words_);
            }
            sizes.push_back(i == j ? parts[i].Size() : parts[i].Size() + parts[j].Size());
            const WideNumber ways = multinomial(sizes);
            MultiplyBy(value, ways.data(), SignificantWords(ways.data(), words_), words_);
            return value;
        };
        for (int k = 0; k < r; ++k) WalkConnected(parts[k], minimal & parts[k], share(k, k), sums);
        for (int i = 0; i < r; ++i)
            for (int j = i + 1; j < r; ++j)
                Cross(parts[i], *figures[i], parts[j], *figures[j], share(i, j), sums);
    }

    void WalkConnected(const ElementSet& component, const ElementSet& minimal,
                       const WideNumber& weight, PairSums& sums) {
        const int size = component.Size();
        if (size <= 1) return;
        if (size == 2) {
            const int low = minimal.First();
            ElementSet high = component;
            high.Erase(low);
            AddAllPairs(sums, ElementSet::Single(low), high, weight, words_);
            return;
        }
        const ElementSet upper = split_.UpperPart(component, minimal);
        if (upper.Empty()) {
            PrimeFigures& held = *primes_.at(component);
            std::lock_guard<std::mutex> lock(held.lock);
            AddTo(held.weight, weight.data(), words_);
            return;
        }
        const ElementSet lower = component - upper;
        WideNumber below = weight;  // Weight for the lower part: times the upper's count.
        TimesCount(below, upper);
        WideNumber above = weight;
        TimesCount(above, lower);
        WideNumber all = below;
        TimesCount(all, lower);
        AddAllPairs(sums, lower, upper, all, words_);
        Walk(lower, minimal, below, sums);
        Walk(upper, order_.Minimal(upper), above, sums);
    }

    // Two unrelated sets interleaved, each of the C(a + b, a) ways and each
    // pair of their extensions standing for `weight`: the first's u-th
    // element comes before the second's v-th in S(u, v) = sum over k <= v of
    // C(u + k, k) C(a - 1 - u + b - k, b - k) interleavings (k being how
    // many of the second come before it).
    void Cross(const ElementSet& first, const SetStats& one, const ElementSet& second,
               const SetStats& two, const WideNumber& weight, PairSums& sums) const {
        const int a = one.size;
        const int b = two.size;
        std::vector<std::uint64_t> before_ways(static_cast<std::size_t>(a) * b * words_, 0);
        std::vector<int> before_words(static_cast<std::size_t>(a) * b, 1);
        for (int u = 0; u < a; ++u) {
            for (int v = 0; v < b; ++v) {
                std::uint64_t* entry =
                    before_ways.data() + (static_cast<std::size_t>(u) * b + v) * words_;
                for (int k = 0; k <= v; ++k)
                    AddProduct(entry, binomials_.Value(u + k, k),
                               binomials_.Value(a - 1 - u + b - k, b - k), words_);
                before_words[u * b + v] = SignificantWords(entry, words_);
            }
        }
        WideNumber all;
        SetProduct(all.data(), one.count.data(), two.count.data(), words_);
        MultiplyBy(all, binomials_.Value(a + b, a), binomials_.Words(a + b, a), words_);
        const int weight_words = SignificantWords(weight.data(), words_);
        // through[v] = sum over u of places(x, u) S(u, v).
        std::vector<std::uint64_t> through(static_cast<std::size_t>(b) * words_);
        first.ForEach([&](int x) {
            const int x_part = RankIn(first, x);
            std::fill(through.begin(), through.end(), 0);
            for (int u = 0; u < a; ++u) {
                const std::uint64_t* at = one.Place(x_part, u);
                if (IsZeroWords(at, words_)) continue;
                for (int v = 0; v < b; ++v)
                    AddProductShort(
                        through.data() + v * words_, at,
                        before_ways.data() + (static_cast<std::size_t>(u) * b + v) * words_,
                        before_words[u * b + v], words_);
            }
            second.ForEach([&](int y) {
                const int y_part = RankIn(second, y);
                WideNumber forward;
                SetZero(forward, words_);
                for (int v = 0; v < b; ++v)
                    AddProduct(forward.data(), through.data() + v * words_, two.Place(y_part, v),
                               words_);
                // Every interleaving puts one of the two first.
                WideNumber backward = all;
                SubtractWords(backward.data(), forward.data(), words_);
                AddProductShort(sums.At(x, y), forward.data(), weight.data(), weight_words, words_);
                AddProductShort(sums.At(y, x), backward.data(), weight.data(), weight_words,
                                words_);
            });
        });
    }

    const UpSetCounts& counts_;
    const OrderSets& order_;
    const ConvexSplit& split_;
    const BinomialTable& binomials_;
    int words_;
    MemoryGauge& gauge_;
    std::size_t held_ = 0;
    std::unordered_map<ElementSet, std::unique_ptr<PrimeFigures>, ElementSetHash> primes_;
    // The prime parts by size.
    std::vector<ElementSet> layers_[kMostElements + 1];
};

}  // namespace

std::size_t StatsBytes(const UpSetCounts& counts) {
    const int n = counts.Order().Size();
    const std::size_t words = WordsForSize(n);
    std::size_t bytes = 0;
    for (int size = 4; size <= n; ++size)
        bytes += counts.Table().States(size) *
                 ((static_cast<std::size_t>(size) * size + 1) * words * sizeof(std::uint64_t) +
                  (sizeof(PrimeFigures) - sizeof(SetStats)));
    return bytes;
}

std::optional<ExtensionStats> StatsWithin(const OrderSets& order, std::size_t mostBytes) {
    try {
        MemoryGauge gauge(mostBytes);
        UpSetCounts counts(order, gauge);
        // The places' tables outgrow the count's.
        while (counts.DiscoverLayer())
            if (counts.Bytes() + StatsBytes(counts) > mostBytes) return std::nullopt;
        if (counts.Bytes() + StatsBytes(counts) > mostBytes) return std::nullopt;
        counts.Evaluate();
        return StatsOf(counts, gauge);
    } catch (const MemoryLimitExceeded&) {
        return std::nullopt;
    }
}

ExtensionStats StatsOf(const UpSetCounts& counts, MemoryGauge& gauge) {
    StatsBuilder builder(counts, gauge);
    builder.FillPrimes();
    const SetStats whole = builder.Of(counts.Order().All());
    PairSums pairs = builder.Pairs();
    const int n = counts.Order().Size();
    ExtensionStats stats;
    stats.places.assign(n, std::vector<mpz_class>(n));
    stats.before.assign(n, std::vector<mpz_class>(n));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) stats.places[i][k] = ToMpz(whole.Place(i, k), whole.words);
        for (int j = 0; j < n; ++j) stats.before[i][j] = ToMpz(pairs.At(i, j), pairs.words);
    }
    return stats;
}

}  // namespace orderings::detail
