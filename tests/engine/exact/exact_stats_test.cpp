// The exact stage's places and pairs: against every linear extension
// listed by backtracking, against the letters' statistics where they
// serve, and the sums any order's must have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/answers/exact_extensions.h"
#include "engine/exact/bipartite_counts.h"
#include "engine/exact/bipartite_stats.h"
#include "engine/exact/extension_stats.h"
#include "engine/exact/extension_tables.h"
#include "engine/exact/memory_gauge.h"
#include "engine/exact/order_sets.h"
#include "engine/exact/up_set_counts.h"
#include "exact_orders.h"
#include "orderings/partial_order.h"
#include "orderings/place_statistics.h"

namespace orderings {
namespace {

using exact_testing::NamedOrderOf;

using detail::ExtensionTables;
using exact_testing::NamedOrder;

class StatsTest : public ::testing::TestWithParam<NamedOrder> {};

TEST_P(StatsTest, MatchesEveryExtension) {
    const NamedOrder& c = GetParam();
    std::vector<std::vector<long>> places(c.size, std::vector<long>(c.size, 0));
    std::vector<std::vector<long>> before(c.size, std::vector<long>(c.size, 0));
    for (const auto& sequence : exact_testing::AllExtensions(c.size, c.pairs)) {
        for (int k = 0; k < c.size; ++k) {
            ++places[sequence[k]][k];
            for (int later = k + 1; later < c.size; ++later) ++before[sequence[k]][sequence[later]];
        }
    }
    const detail::ExtensionStats stats = ExtensionTables(c.size, c.pairs).Stats();
    ASSERT_EQ(stats.places.size(), static_cast<std::size_t>(c.size));
    for (int i = 0; i < c.size; ++i) {
        for (int k = 0; k < c.size; ++k)
            EXPECT_EQ(stats.places[i][k], places[i][k]) << "element " << i << " place " << k;
        for (int j = 0; j < c.size; ++j)
            EXPECT_EQ(stats.before[i][j], before[i][j]) << "elements " << i << ", " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, StatsTest, ::testing::ValuesIn(exact_testing::SmallOrders()),
                         [](const ::testing::TestParamInfo<NamedOrder>& row) {
                             return row.param.name;
                         });

class LandedStatsTest : public ::testing::TestWithParam<NamedOrder> {};

// Where the letters' statistics serve, the stage's finished statistics
// are theirs: counts, doubles and the pair nearest even.
TEST_P(LandedStatsTest, AgreeWithTheLettersStatistics) {
    const NamedOrder& c = GetParam();
    const PartialOrder order = NamedOrderOf(c.size, c.pairs);
    ASSERT_TRUE(detail::OrderingSpaceServes(order));
    const PlaceStatistics landed = PlaceStatisticsOf(*order.Coded());
    const PlaceStatistics exact = detail::ExactExtensions(order, std::size_t{1} << 30).Statistics();
    EXPECT_EQ(exact.variables, landed.variables);
    EXPECT_EQ(exact.orderings, landed.orderings);
    EXPECT_EQ(exact.places, landed.places);
    EXPECT_EQ(exact.before, landed.before);
    EXPECT_EQ(exact.expected, landed.expected);
    EXPECT_EQ(exact.spread, landed.spread);
    EXPECT_EQ(exact.balanced, landed.balanced);
    EXPECT_EQ(exact.elements, order.Names());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LandedStatsTest,
    ::testing::Values(NamedOrder{"Grid3x4", 12, exact_testing::Grid(3, 4)},
                      NamedOrder{"Fence20", 20, exact_testing::Fence(20)},
                      // Too many sets for the letters' sums over them: they
                      // split it.
                      NamedOrder{"Fence26", 26, exact_testing::Fence(26)},
                      NamedOrder{"Bipartite20Of26Splits", 26, MakeInstance("bip20", 26, 0)},
                      // Tried by splitting, given up, and the sets found
                      // so far taken on.
                      NamedOrder{"Bipartite20Of26BySets", 26, MakeInstance("bip20", 26, 1)},
                      NamedOrder{"Dag3Of22", 22, MakeInstance("dag3", 22, 1)},
                      NamedOrder{"Bipartite50Of16", 16, MakeInstance("bip50", 16, 0)},
                      NamedOrder{"NetworkOf24", 24, MakeInstance("bn", 24, 2)}),
    [](const ::testing::TestParamInfo<NamedOrder>& row) { return row.param.name; });

// More lowers than uppers, so that the table is over the reversed order's
// lowers: each upper of `pairs` gets new lowers of its own, numbered from
// `size` on.
OrderPairs WithExtraLowers(OrderPairs pairs, int size, int extra) {
    std::vector<int> uppers;
    for (const auto& [a, b] : pairs)
        if (std::find(uppers.begin(), uppers.end(), b) == uppers.end()) uppers.push_back(b);
    for (int i = 0; i < extra; ++i) pairs.emplace_back(size + i, uppers[i % uppers.size()]);
    return pairs;
}

class HeightTwoStatsTest : public ::testing::TestWithParam<NamedOrder> {};

// Orders of height two take their statistics from the table over subsets
// of one side, or from the split parts when these are few (a fence); the
// two are methods of their own and must give the same numbers.
TEST_P(HeightTwoStatsTest, AgreeWithTheSplitParts) {
    const NamedOrder& c = GetParam();
    const detail::OrderSets order(c.size, c.pairs);
    detail::MemoryGauge gauge(std::size_t{8} << 30);
    const detail::BipartiteCounts subsets(order, gauge);
    const detail::ExtensionStats dense = detail::BipartiteStatsOf(subsets, gauge);
    detail::UpSetCounts split(order, gauge);
    split.Fill();
    const detail::ExtensionStats parts = detail::StatsOf(split, gauge);
    EXPECT_EQ(dense.places, parts.places);
    EXPECT_EQ(dense.before, parts.before);
    const detail::ExtensionStats routed = ExtensionTables(c.size, c.pairs).Stats();
    EXPECT_EQ(routed.places, parts.places);
    EXPECT_EQ(routed.before, parts.before);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, HeightTwoStatsTest,
    ::testing::Values(NamedOrder{"Bipartite20Of22", 22, MakeInstance("bip20", 22, 3)},
                      NamedOrder{"Bipartite50Of24", 24, MakeInstance("bip50", 24, 1)},
                      // Three elements related to nothing, free from the start.
                      NamedOrder{"IsolatedThree", 25, MakeInstance("bip20", 22, 2)},
                      NamedOrder{"MoreLowersThanUppers", 24,
                                 WithExtraLowers(MakeInstance("bip50", 16, 4), 16, 8)},
                      NamedOrder{"Fence23", 23, exact_testing::Fence(23)},
                      // Routed to the split parts.
                      NamedOrder{"Fence32", 32, exact_testing::Fence(32)}),
    [](const ::testing::TestParamInfo<NamedOrder>& row) { return row.param.name; });

// On an order too large to list: each element's places and each place's
// elements sum to the count, each pair one way or the other.
TEST(LargeStatsTest, RowsSumToTheCount) {
    const int n = 40;
    const OrderPairs pairs = MakeInstance("dag5", n, 1);
    const ExtensionTables tables(n, pairs);
    const detail::ExtensionStats stats = tables.Stats();
    const detail::OrderSets order(n, pairs);
    for (int i = 0; i < n; ++i) {
        mpz_class row = 0;
        mpz_class column = 0;
        for (int k = 0; k < n; ++k) {
            row += stats.places[i][k];
            column += stats.places[k][i];
        }
        EXPECT_EQ(row, tables.Count());
        EXPECT_EQ(column, tables.Count());
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            EXPECT_EQ(stats.before[i][j] + stats.before[j][i], tables.Count());
            if (order.Precedes(i, j)) {
                EXPECT_EQ(stats.before[i][j], tables.Count());
            }
        }
    }
}

}  // namespace
}  // namespace orderings
