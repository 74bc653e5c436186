#include "orderings/place_statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "engine/base/cancellation.h"
#include "engine/base/parallel.h"
#include "engine/counting/packed_states.h"
#include "engine/counting/part_sets.h"
#include "engine/counting/relation_structure.h"
#include "engine/listing/few_orderings.h"
#include "engine/numbering/exact_numbers.h"
#include "engine/numbering/piece_table.h"
#include "engine/statistics/listed_statistics.h"
#include "engine/statistics/nearest_doubles.h"
#include "engine/statistics/split_part_sums.h"
#include "orderings/memory_limit.h"
#include "orderings/number_bound.h"
#include "orderings/specification_failure.h"

// How the statistics are counted. The orderings are the interleavings of
// the parts that do not touch (the components, and the free positions as
// one more part), each part in an order of its own. Within a part of m
// positions, over the sets S its prefixes can leave, with f(S) the
// prefixes that leave S and ext(S) the orderings of S:
//   local[c][t] = sum over S with m - t left, c able to come first,
//                 of f(S) * k_c * ext(S less one of c)
// counts the part's orders with a position of class c at place t + 1, and
//   pairs[a][b] = the same sums times k_b (k_a - 1 for b = a)
// counts, over a position of a placed and one of b still left, the orders
// with one before the other. Twins share these: a single position's
// counts are local / s_c, and pairs / (s_a s_b) or / (s_a (s_a - 1)).
// Across the whole, the part's r-th position (from 0) stands at place k
// (from 0) in C(k, r) C(n-1-k, m-1-r) of the interleavings; a position of
// one part stands before one of another in the interleavings of the two
// parts counted by Before() below, and the other parts interleave freely.

namespace orderings {

namespace {

using detail::AsNumber;
using detail::EachOf;
using detail::kLeastParallelSets;
using detail::PartSets;

// 30! * 30^2 < 2^128: the sums of a part of up to 30 positions fit.
constexpr std::uint32_t kMostPartPositionsIn128Bits = 30;

// C(n, k) for n up to a bound, by Pascal's rule.
class Binomials {
public:
    explicit Binomials(std::uint32_t most) : rows_(most + 1) {
        for (std::uint32_t n = 0; n <= most; ++n) {
            rows_[n].assign(n + 1, 1);
            for (std::uint32_t k = 1; k < n; ++k)
                rows_[n][k] = rows_[n - 1][k - 1] + rows_[n - 1][k];
        }
    }
    const mpz_class& operator()(std::uint32_t n, std::uint32_t k) const { return rows_[n][k]; }

private:
    std::vector<std::vector<mpz_class>> rows_;
};

// A part: its classes, with their sizes, and what its orders count.
struct Part {
    explicit Part(std::vector<int> of) : classes(std::move(of)) {}

    std::vector<int> classes;  // of SpaceClasses
    std::uint32_t positions = 0;
    mpz_class orders;
    // By local class: the counts above, not yet divided by the class sizes.
    std::vector<std::vector<mpz_class>> local;
    std::vector<std::vector<mpz_class>> pairs;
};

// A part's classes by local index: their sizes, the local classes each
// must follow, and which must precede themselves.
struct PartShape {
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> predecessors;
    std::vector<char> mutual;
};

PartShape ShapeOf(const detail::SpaceClasses& space, const Part& part) {
    const auto classes = static_cast<int>(part.classes.size());
    PartShape shape;
    shape.predecessors.assign(classes, 0);
    for (int a = 0; a < classes; ++a) {
        const int c = part.classes[a];
        shape.sizes.push_back(static_cast<std::uint32_t>(space.positions[c].size()));
        shape.mutual.push_back(space.mutual[c]);
        for (int b = 0; b < classes; ++b)
            if (space.predecessors[c] >> part.classes[b] & 1) shape.predecessors[a] |= 1u << b;
    }
    return shape;
}

// Of two positions one stands before the other: the pairs of a class with
// one before it are the rest, and twins are before each other in half the
// orders. Needs the pairs of a before b for a < b.
void CompletePairs(const PartShape& shape, Part& part) {
    const auto classes = static_cast<int>(part.classes.size());
    for (int a = 0; a < classes; ++a) {
        const mpz_class size = shape.sizes[a];
        for (int b = 0; b < a; ++b)
            part.pairs[a][b] = part.orders * size * shape.sizes[b] - part.pairs[b][a];
        part.pairs[a][a] = part.orders * size * (size - 1) / 2;
    }
}

// The sums of one part over the sets its prefixes can leave. The counts
// over them are made a layer at a time on all cores when there are many,
// each layer from the one before (or after), and the sums come out the same
// in any order.
template <class Number>
void CountPart(const PartShape& shape, const detail::PackedStates& states, const PartSets& sets,
               Part& part) {
    const auto classes = static_cast<int>(part.classes.size());
    const std::vector<PartSets::Step>& steps = sets.steps;
    const std::vector<std::uint32_t>& firstStep = sets.firstStep;
    const std::vector<std::uint32_t>& layerStart = sets.layerStart;
    const std::size_t count = sets.Count();
    // The steps into each set, for f.
    std::vector<std::uint32_t> firstInto(count + 1, 0);
    for (const PartSets::Step& step : steps) ++firstInto[step.to + 1];
    for (std::size_t s = 0; s < count; ++s) firstInto[s + 1] += firstInto[s];
    // Each as the set it comes from and how many of the class that set held.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> into(steps.size());
    {
        std::vector<std::uint32_t> next(firstInto.begin(), firstInto.end() - 1);
        for (std::uint32_t s = 0; s < count; ++s)
            for (std::uint32_t i = firstStep[s]; i < firstStep[s + 1]; ++i)
                into[next[steps[i].to]++] = {s, steps[i].left};
    }

    const bool parallel = count >= kLeastParallelSets;
    const auto eachInLayer = [&](std::size_t layer, const auto& work) {
        EachOf(layerStart[layer], layerStart[layer + 1], parallel, work);
    };
    const std::size_t layers = layerStart.size() - 1;
    // ext from the smallest sets up: a set where nothing can come first is
    // the empty one, or holds a cycle.
    std::vector<Number> ext(count, Number(0));
    for (std::size_t layer = layers; layer-- > 0;) {
        eachInLayer(layer, [&](std::uint32_t s) {
            if (firstStep[s] == firstStep[s + 1]) {
                ext[s] = Number(layer == layers - 1 && layer == part.positions ? 1 : 0);
                return;
            }
            Number sum(0);
            for (std::uint32_t i = firstStep[s]; i < firstStep[s + 1]; ++i)
                sum += AsNumber<Number>(steps[i].left) * ext[steps[i].to];
            ext[s] = sum;
        });
    }
    part.orders = detail::ToBig(ext[0]);
    // f from the whole down.
    std::vector<Number> prefixes(count, Number(0));
    prefixes[0] = Number(1);
    for (std::size_t layer = 1; layer < layers; ++layer) {
        eachInLayer(layer, [&](std::uint32_t s) {
            Number sum(0);
            for (std::uint32_t i = firstInto[s]; i < firstInto[s + 1]; ++i)
                sum += prefixes[into[i].first] * AsNumber<Number>(into[i].second);
            prefixes[s] = sum;
        });
    }
    // The sums, each step once.
    struct Sums {
        std::vector<Number> local;  // class by class, a place each
        std::vector<Number> pairs;  // class by class, a class each
    };
    const auto zero = [&] {
        return Sums{std::vector<Number>(classes * part.positions, Number(0)),
                    std::vector<Number>(classes * classes, Number(0))};
    };
    std::vector<std::uint32_t> layerOf(count);
    for (std::size_t layer = 0; layer < layers; ++layer)
        std::fill(layerOf.begin() + layerStart[layer], layerOf.begin() + layerStart[layer + 1],
                  static_cast<std::uint32_t>(layer));
    const auto add = [&](std::uint32_t begin, std::uint32_t end, Sums& sums) {
        std::vector<std::uint32_t> left(classes);
        for (std::uint32_t s = begin; s < end; ++s) {
            if (prefixes[s] == 0 || firstStep[s] == firstStep[s + 1]) continue;
            for (int b = 0; b < classes; ++b) left[b] = states.Left(sets.KeyOf(s), b);
            for (std::uint32_t i = firstStep[s]; i < firstStep[s + 1]; ++i) {
                const PartSets::Step& step = steps[i];
                const Number through = prefixes[s] * AsNumber<Number>(step.left) * ext[step.to];
                if (through == 0) continue;
                sums.local[step.cls * part.positions + layerOf[s]] += through;
                // Only the classes after it: the others follow from
                // these (see below).
                Number* const row = sums.pairs.data() + step.cls * classes;
                for (int b = step.cls + 1; b < classes; ++b)
                    if (left[b] > 0) row[b] += through * AsNumber<Number>(left[b]);
            }
        }
    };
    Sums sums = zero();
    const auto merge = [](Sums& a, const Sums& b) {
        for (std::size_t i = 0; i < a.local.size(); ++i) a.local[i] += b.local[i];
        for (std::size_t i = 0; i < a.pairs.size(); ++i) a.pairs[i] += b.pairs[i];
    };
    if (parallel) {
        sums = detail::ParallelSum(std::uint32_t{0}, static_cast<std::uint32_t>(count), zero(), add,
                                   merge);
    } else {
        add(0, static_cast<std::uint32_t>(count), sums);
    }
    part.local.assign(classes, std::vector<mpz_class>(part.positions));
    part.pairs.assign(classes, std::vector<mpz_class>(classes));
    for (int a = 0; a < classes; ++a) {
        for (std::uint32_t t = 0; t < part.positions; ++t)
            part.local[a][t] = detail::ToBig(sums.local[a * part.positions + t]);
        for (int b = a + 1; b < classes; ++b)
            part.pairs[a][b] = detail::ToBig(sums.pairs[a * classes + b]);
    }
    CompletePairs(shape, part);
}

// Past this many sets, a part is tried by splitting (split_part_sums.h),
// its tables held to kSplittingBytes; a fence of 26 has 317,811 sets and
// tables of under a megabyte.
constexpr std::size_t kSetsBeforeSplitting = std::size_t{1} << 15;
constexpr std::size_t kSplittingBytes = std::size_t{3} << 20;
// What the sums take a set, about (its key, steps, counts and sums), and
// how many sets are made before the machine's memory is asked (a read of
// two files, too dear for each of many small parts).
constexpr std::size_t kBytesPerSet = 128;
constexpr std::size_t kSetsWithoutAsking = std::size_t{1} << 20;

// The sums of one part: over its sets, or by splitting when its sets are
// many and its pieces few.
void SumPart(const detail::SpaceClasses& space, Part& part) {
    const PartShape shape = ShapeOf(space, part);
    const detail::PackedStates states(shape.sizes);
    PartSets sets = detail::WholeSet(states, shape.sizes);
    const auto find = [&](std::size_t mostSets) {
        detail::FindMoreSets(states, shape.sizes, shape.predecessors, shape.mutual, part.positions,
                             true, mostSets, sets);
    };
    // Twins split apart would be told apart: only parts of single positions.
    const bool splittable =
        part.positions <= detail::kMostSplitPositions &&
        std::all_of(shape.sizes.begin(), shape.sizes.end(), [](std::uint32_t n) { return n == 1; });
    if (splittable) {
        try {
            find(kSetsBeforeSplitting);
        } catch (const detail::TooManySets&) {
            if (std::optional<detail::PartSums> sums =
                    detail::SumsBySplitting(shape.sizes, shape.predecessors, kSplittingBytes)) {
                part.orders = std::move(sums->orders);
                part.local = std::move(sums->local);
                part.pairs = std::move(sums->pairs);
                CompletePairs(shape, part);
                return;
            }
        }
    }
    // The sets found so far stand; the rest follow, within what the
    // machine allows (asked only of parts of many sets).
    try {
        find(kSetsWithoutAsking);
    } catch (const detail::TooManySets&) {
        const std::size_t most = MachineMemoryLimit();
        try {
            find(most / kBytesPerSet);
        } catch (const detail::TooManySets&) {
            throw MemoryLimitExceeded(sets.Count() * kBytesPerSet, most);
        }
    }
    if (part.positions <= kMostPartPositionsIn128Bits) {
        CountPart<Uint128>(shape, states, sets, part);
    } else {
        CountPart<mpz_class>(shape, states, sets, part);
    }
}

// The interleavings of two parts of m1 and m2 positions in which the r1-th
// of the first (from 0) stands before the r2-th of the second: those with
// x <= r2 of the second before it.
mpz_class Before(const Binomials& choose, std::uint32_t m1, std::uint32_t m2, std::uint32_t r1,
                 std::uint32_t r2) {
    mpz_class ways = 0;
    for (std::uint32_t x = 0; x <= r2; ++x)
        ways += choose(r1 + x, x) * choose(m1 - 1 - r1 + m2 - x, m2 - x);
    return ways;
}

// A shortest cycle of "must stand before", as variables.
std::vector<int> ShortestCycle(const Relation& relation) {
    const Relation::Element elements = relation.Elements();
    // An element before itself with two positions is a cycle of two.
    std::vector<int> best;
    for (Relation::Element e = 0; e < elements; ++e) {
        const auto at = relation.PositionsOf(e);
        if (at.size() >= 2 && relation.ElementPrecedes(e, e)) {
            best = {static_cast<int>(at[0]), static_cast<int>(at[1])};
            break;
        }
    }
    // Otherwise the shortest way back to an element, by breadth first.
    for (Relation::Element start = 0; start < elements && best.size() != 2; ++start) {
        if (relation.PositionsOf(start).empty()) continue;
        std::vector<std::int64_t> from(elements, -1);
        std::vector<Relation::Element> frontier{start};
        bool found = false;
        while (!frontier.empty() && !found) {
            std::vector<Relation::Element> next;
            for (const Relation::Element e : frontier) {
                for (const Relation::Element after : relation.SuccessorsOf(e)) {
                    if (after == e) continue;
                    if (after == start) {
                        std::vector<int> cycle;
                        for (std::int64_t at = e; at != -1;
                             at = at == start ? -1 : from[static_cast<std::size_t>(at)])
                            cycle.push_back(static_cast<int>(
                                relation.PositionsOf(static_cast<Relation::Element>(at))[0]));
                        std::reverse(cycle.begin(), cycle.end());
                        if (best.empty() || cycle.size() < best.size()) best = cycle;
                        found = true;
                        break;
                    }
                    if (from[after] == -1 && after != start) {
                        from[after] = e;
                        next.push_back(after);
                    }
                }
                if (found) break;
            }
            frontier = std::move(next);
        }
    }
    // From the lowest variable on, in the cycle's direction.
    std::rotate(best.begin(), std::min_element(best.begin(), best.end()), best.end());
    return best;
}

}  // namespace

namespace {

double Quotient(const mpz_class& numerator, const mpz_class& denominator) {
    return NearestDouble(numerator, denominator);
}
double Quotient(std::uint64_t numerator, std::uint64_t denominator) {
    return NearestDoubleOfCounts(numerator, denominator);
}
double Root(const mpz_class& numerator, const mpz_class& denominator) {
    return NearestSquareRoot(numerator, denominator);
}
double Root(std::uint64_t numerator, std::uint64_t denominator) {
    return NearestSquareRootOfCounts(numerator, denominator);
}

// From the orderings' places and precedences, counts of type Count (exact
// numbers, or 64-bit counts for few orderings) that place(i, k) and
// before(i, j) read: the expected places, their spreads and the pair
// nearest even, added to `stats`.
template <class Count, class Place, class Before>
void FinishStatistics(const Count& orderings, const Place& place, const Before& before,
                      PlaceStatistics& stats) {
    const auto n = static_cast<std::uint32_t>(stats.variables.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        Count first(0);
        Count second(0);
        for (std::uint32_t k = 0; k < n; ++k) {
            first += place(i, k) * (k + 1);
            second += place(i, k) * ((k + 1) * (k + 1));
        }
        stats.expected.push_back(Quotient(first, orderings));
        stats.spread.push_back(
            Root(Count(second * orderings - first * first), Count(orderings * orderings)));
    }
    // The pair nearest even: the least |2 before - all| strictly inside.
    Count nearest(0);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const auto& count = before(i, j);
            if (stats.variables[i] == stats.variables[j] || count == 0 || count == orderings)
                continue;
            const Count twice(2 * count);
            const Count distance(twice > orderings ? Count(twice - orderings)
                                                   : Count(orderings - twice));
            if (!stats.balanced || distance < nearest) {
                stats.balanced = {static_cast<int>(i), static_cast<int>(j)};
                nearest = distance;
            }
        }
    }
}

// The statistics of a relation of few positions with orderings, tallied
// over its listed orderings into `stats`, whose numbers are reused.
void FewStatistics(const Relation& relation, const detail::FewOrderingList& listed,
                   PlaceStatistics& stats) {
    constexpr std::size_t kMost = detail::kMostFewPositions;
    const auto n = static_cast<std::size_t>(relation.Size());
    // At most 5! orderings: every sum below fits 64 bits. Only the first
    // n * n counts are used, and only those are cleared.
    std::array<std::uint64_t, kMost * kMost> places;
    std::array<std::uint64_t, kMost * kMost> before;
    std::fill_n(places.begin(), n * n, 0);
    std::fill_n(before.begin(), n * n, 0);
    for (std::size_t o = 0; o < listed.count; ++o) {
        const auto at = listed.Ordering(o);
        for (std::size_t k = 0; k < n; ++k) {
            ++places[at[k] * n + k];
            for (std::size_t later = k + 1; later < n; ++later) ++before[at[k] * n + at[later]];
        }
    }
    stats.variables.assign(relation.Characters());
    stats.orderings = static_cast<unsigned long>(listed.count);
    stats.places.resize(n);
    stats.before.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        stats.places[i].resize(n);
        stats.before[i].resize(n);
        for (std::size_t j = 0; j < n; ++j) {
            stats.places[i][j] = static_cast<unsigned long>(places[i * n + j]);
            stats.before[i][j] = static_cast<unsigned long>(before[i * n + j]);
        }
    }
    stats.expected.clear();
    stats.spread.clear();
    stats.balanced.reset();
    stats.cycle.clear();
    FinishStatistics(
        std::uint64_t{listed.count},
        [&](std::size_t i, std::size_t k) { return places[i * n + k]; },
        [&](std::size_t i, std::size_t j) { return before[i * n + j]; }, stats);
}

// About the digits the statistics of n positions hold: two n by n tables of
// numbers of up to `digits` each, and the binomials of up to n, whose
// digits add up to about n^3 / 14.
double TableDigits(double n, double digits) { return 2 * n * n * digits + n * n * n / 14; }

// The statistics counted over the relation's parts, for any relation.
PlaceStatistics CountedStatistics(const Relation& relation) {
    PlaceStatistics stats;
    const auto n = static_cast<std::uint32_t>(relation.Size());
    // Refused before anything is copied: a long line is held once.
    CheckTableDigits(TableDigits(n, 1), relation.Size());
    stats.variables = std::string(relation.Characters());
    const detail::RelationStructure structure(relation);
    const detail::SpaceClasses space(structure);

    std::vector<Part> parts;
    for (const std::vector<int>& classes : structure.Components()) parts.emplace_back(classes);
    if (!space.positions[space.FreeClass()].empty())
        parts.emplace_back(std::vector<int>{space.FreeClass()});
    std::vector<int> partOf(space.Count(), -1);
    std::vector<int> localOf(space.Count(), -1);
    mpz_class denominator = 1;
    stats.orderings = 1;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Part& part = parts[k];
        for (std::size_t a = 0; a < part.classes.size(); ++a) {
            partOf[part.classes[a]] = static_cast<int>(k);
            localOf[part.classes[a]] = static_cast<int>(a);
            part.positions += static_cast<std::uint32_t>(space.positions[part.classes[a]].size());
        }
        SumPart(space, part);
        stats.orderings *= part.orders;
        mpz_class factorial;
        mpz_fac_ui(factorial.get_mpz_t(), part.positions);
        denominator *= factorial;
    }
    mpz_class all;
    mpz_fac_ui(all.get_mpz_t(), n);
    stats.orderings *= all / denominator;
    CheckDigits(stats.orderings);
    CheckTableDigits(
        TableDigits(n, static_cast<double>(mpz_sizeinbase(stats.orderings.get_mpz_t(), 10))),
        relation.Size());
    const Binomials choose(n);
    stats.places.assign(n, std::vector<mpz_class>(n, 0));
    stats.before.assign(n, std::vector<mpz_class>(n, 0));
    if (stats.orderings == 0) {
        stats.cycle = ShortestCycle(relation);
        return stats;
    }

    // By class: the places of one of its positions, and one position of a
    // class before one of another.
    const int classCount = space.Count();
    std::vector<std::vector<mpz_class>> places(classCount);
    std::vector<std::vector<mpz_class>> before(classCount, std::vector<mpz_class>(classCount));
    for (const Part& part : parts) {
        const std::uint32_t m = part.positions;
        // The orderings of everything else, interleaved.
        const mpz_class others = stats.orderings / (part.orders * choose(n, m));
        const mpz_class outside = stats.orderings / part.orders;
        for (std::size_t a = 0; a < part.classes.size(); ++a) {
            const int c = part.classes[a];
            const auto size = static_cast<unsigned long>(space.positions[c].size());
            std::vector<mpz_class>& at = places[c];
            at.assign(n, 0);
            for (std::uint32_t k = 0; k < n; ++k)
                for (std::uint32_t r = 0; r < m && r <= k; ++r)
                    if (n - 1 - k >= m - 1 - r)
                        at[k] += part.local[a][r] * choose(k, r) * choose(n - 1 - k, m - 1 - r);
            for (mpz_class& value : at) value = value * others / size;
            for (std::size_t b = 0; b < part.classes.size(); ++b) {
                const int d = part.classes[b];
                const auto other =
                    static_cast<unsigned long>(space.positions[d].size()) - (a == b ? 1 : 0);
                if (other > 0) before[c][d] = part.pairs[a][b] * outside / (size * other);
            }
        }
    }
    // Positions of two parts.
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (std::size_t q = 0; q < parts.size(); ++q) {
            if (p == q) continue;
            const Part& first = parts[p];
            const Part& second = parts[q];
            const std::uint32_t m1 = first.positions;
            const std::uint32_t m2 = second.positions;
            const mpz_class rest =
                stats.orderings / (first.orders * second.orders * choose(m1 + m2, m1));
            std::vector<std::vector<mpz_class>> ways(m1, std::vector<mpz_class>(m2));
            for (std::uint32_t r1 = 0; r1 < m1; ++r1)
                for (std::uint32_t r2 = 0; r2 < m2; ++r2)
                    ways[r1][r2] = Before(choose, m1, m2, r1, r2);
            for (std::size_t a = 0; a < first.classes.size(); ++a) {
                // Over the second part's places, the first's class ahead.
                std::vector<mpz_class> ahead(m2, 0);
                for (std::uint32_t r2 = 0; r2 < m2; ++r2)
                    for (std::uint32_t r1 = 0; r1 < m1; ++r1)
                        ahead[r2] += first.local[a][r1] * ways[r1][r2];
                const int c = first.classes[a];
                for (std::size_t b = 0; b < second.classes.size(); ++b) {
                    const int d = second.classes[b];
                    mpz_class sum = 0;
                    for (std::uint32_t r2 = 0; r2 < m2; ++r2)
                        sum += ahead[r2] * second.local[b][r2];
                    before[c][d] = sum * rest /
                                   (static_cast<unsigned long>(space.positions[c].size()) *
                                    static_cast<unsigned long>(space.positions[d].size()));
                }
            }
        }
    }

    for (std::uint32_t i = 0; i < n; ++i) {
        const int c = space.classOf[i];
        stats.places[i] = places[c];
        for (std::uint32_t j = 0; j < n; ++j)
            if (j != i) stats.before[i][j] = before[c][space.classOf[j]];
    }
    FinishStatistics(
        stats.orderings,
        [&](std::uint32_t i, std::uint32_t k) -> const mpz_class& { return stats.places[i][k]; },
        [&](std::uint32_t i, std::uint32_t j) -> const mpz_class& { return stats.before[i][j]; },
        stats);
    return stats;
}

}  // namespace

void PlaceStatisticsOf(const Relation& relation, PlaceStatistics& stats) {
    if (detail::HasFewPositions(relation)) {
        detail::FewOrderingList listed;
        detail::ListFewOrderings(relation, listed);
        return detail::PlaceStatisticsOfListed(relation, listed, stats);
    }
    stats = CountedStatistics(relation);
}

void detail::PlaceStatisticsOfListed(const Relation& relation, const FewOrderingList& listed,
                                     PlaceStatistics& stats) {
    // None listed is a cycle, which the count over parts names.
    if (listed.count > 0) return FewStatistics(relation, listed, stats);
    stats = CountedStatistics(relation);
}

double NearestShare(const mpz_class& count, const mpz_class& total) {
    if (mpz_fits_ulong_p(count.get_mpz_t()) && mpz_fits_ulong_p(total.get_mpz_t()))
        return NearestDoubleOfCounts(count.get_ui(), total.get_ui());
    return NearestDouble(count, total);
}

PlaceStatistics PlaceStatisticsOf(const Relation& relation) {
    PlaceStatistics stats;
    PlaceStatisticsOf(relation, stats);
    return stats;
}

}  // namespace orderings
