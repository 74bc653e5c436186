// A partial order the letters' ordering space does not serve (more classes
// than its sets hold) is answered by the exact stage, through the library's
// LinearExtensions and the tool's PosetAnswers alike: the same counts,
// places, slices and statistics as the stage's tables, draws that are
// uniform and the same on any number of threads, and the memory limit.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/answers/exact_extensions.h"
#include "engine/exact/extension_tables.h"
#include "exact_orders.h"
#include "orderings/linear_extensions.h"
#include "orderings/ordering_draws.h"
#include "orderings/partial_order.h"
#include "orderings/place_statistics.h"
#include "orderings/poset_answers.h"

namespace orderings {
namespace {

using exact_testing::NamedOrderOf;

class CollectedLines final : public LineSink {
public:
    void Add(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

std::string Spelled(const PartialOrder& order, const std::vector<std::size_t>& extension) {
    std::string line;
    for (const std::size_t e : extension) line += (line.empty() ? "" : " ") + order.Names()[e];
    return line;
}

struct RouteCase {
    std::string name;
    std::string kind;
    int size;
    int index;
};

// One order per row, its answers and statistics made once for the row's
// tests: the statistics cost far more than the rest.
struct RouteOrder {
    OrderPairs pairs;
    PartialOrder order;
    std::unique_ptr<LinearExtensions> extensions;
    PlaceStatistics stats;
};

class RouteTest : public ::testing::TestWithParam<RouteCase> {
protected:
    void SetUp() override {
        const RouteCase& c = GetParam();
        static std::map<std::string, RouteOrder> made;
        RouteOrder& row = made[c.name];
        if (!row.extensions) {
            row.pairs = MakeInstance(c.kind, c.size, c.index);
            row.order = NamedOrderOf(c.size, row.pairs);
            row.extensions = std::make_unique<LinearExtensions>(row.order);
            row.stats = row.extensions->Statistics();
        }
        row_ = &row;
        ASSERT_FALSE(detail::OrderingSpaceServes(row.order));
        ASSERT_TRUE(detail::ExactStageTakes(row.order));
    }
    const RouteOrder* row_ = nullptr;
};

TEST_P(RouteTest, TheLibraryAnswersFromTheTables) {
    const detail::ExtensionTables tables(GetParam().size, row_->pairs);
    const LinearExtensions& extensions = *row_->extensions;
    const mpz_class count = extensions.Count();
    EXPECT_EQ(count, tables.Count());
    const mpz_class middle = count / 3;
    const std::vector<std::size_t> at = extensions.At(middle);
    const std::vector<int> unranked = tables.Unrank(middle);
    EXPECT_EQ(at, std::vector<std::size_t>(unranked.begin(), unranked.end()));
    EXPECT_EQ(extensions.IndexOf(at), middle);
    // The walk from an index goes on in the same order.
    mpz_class index = middle;
    extensions.ForEach(
        [&](std::span<const std::size_t> extension) {
            EXPECT_EQ(std::vector<std::size_t>(extension.begin(), extension.end()),
                      extensions.At(index));
            ++index;
            return true;
        },
        middle, 4);
    EXPECT_EQ(index, middle + 4);
    EXPECT_THROW(extensions.At(count), std::out_of_range);
    const PlaceStatistics& stats = row_->stats;
    EXPECT_EQ(stats.orderings, count);
    EXPECT_EQ(stats.places, tables.Stats().places);
    EXPECT_EQ(stats.elements, row_->order.Names());
}

TEST_P(RouteTest, TheToolsAnswersSpellNames) {
    const PartialOrder& order = row_->order;
    const LinearExtensions& extensions = *row_->extensions;
    AnswerBuffers buffers;
    PosetAnswers answers(order, buffers, false);
    EXPECT_EQ(answers.Count(), extensions.Count());
    EXPECT_EQ(answers.CountWithinBound(), extensions.Count());
    CollectedLines slice;
    answers.WriteSlice(5, 3, slice);
    ASSERT_EQ(slice.lines.size(), 3u);
    for (unsigned long k = 0; k < 3; ++k)
        EXPECT_EQ(slice.lines[k], Spelled(order, extensions.At(5 + k)));
    EXPECT_EQ(answers.SliceLines(extensions.Count() - 2, 3), 2);
    const std::optional<std::vector<std::size_t>> arrangement =
        answers.ArrangementOf(slice.lines[1]);
    ASSERT_TRUE(arrangement);
    EXPECT_EQ(answers.PlaceOf(*arrangement), 6);
    // The tool's draws for this order alone are the library's.
    CollectedLines draws;
    EXPECT_EQ(answers.Draw(9, 0, 20, draws), 1u);
    const auto drawn = extensions.Draw(20, 9);
    ASSERT_EQ(draws.lines.size(), drawn.size());
    for (std::size_t k = 0; k < drawn.size(); ++k)
        EXPECT_EQ(draws.lines[k], Spelled(order, drawn[k]));
    const PlaceStatistics& stats = answers.Statistics();
    EXPECT_EQ(stats.places, row_->stats.places);
    EXPECT_EQ(stats.balanced, row_->stats.balanced);
    EXPECT_EQ(stats.elements, order.Names());
}

// Each pair's share of "i before j" among the draws against its exact
// share: a chi-square over the three pairs nearest even, far beyond what a
// fair draw gives (its 99.99th percentile is about 21).
TEST_P(RouteTest, DrawsAreUniformOverPairs) {
    const LinearExtensions& extensions = *row_->extensions;
    const PlaceStatistics& stats = row_->stats;
    const double count = stats.orderings.get_d();
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    const std::size_t n = row_->order.Size();
    for (std::size_t i = 0; i < n && pairs.size() < 3; ++i)
        for (std::size_t j = i + 1; j < n && pairs.size() < 3; ++j) {
            const double share = stats.before[i][j].get_d() / count;
            if (share > 0.25 && share < 0.75) pairs.emplace_back(i, j);
        }
    ASSERT_EQ(pairs.size(), 3u);
    constexpr std::uint64_t kDraws = 2000;
    const auto drawn = extensions.Draw(kDraws, 2027);
    double chiSquare = 0;
    for (const auto& [i, j] : pairs) {
        const double share = stats.before[i][j].get_d() / count;
        double seen = 0;
        for (const auto& extension : drawn)
            seen += std::find(extension.begin(), extension.end(), i) <
                            std::find(extension.begin(), extension.end(), j)
                        ? 1
                        : 0;
        const double expected = share * kDraws;
        chiSquare += (seen - expected) * (seen - expected) / (expected * (1 - share));
    }
    EXPECT_LT(chiSquare, 30) << "over the pairs nearest even";
}

INSTANTIATE_TEST_SUITE_P(Orders, RouteTest,
                         ::testing::Values(RouteCase{"Dag3Of36", "dag3", 36, 0},
                                           RouteCase{"NetworkOf40", "bn", 40, 1},
                                           RouteCase{"Bipartite50Of32", "bip50", 32, 2}),
                         [](const ::testing::TestParamInfo<RouteCase>& row) {
                             return row.param.name;
                         });

TEST(RouteDrawTest, DrawsAreTheSameOnOneThread) {
    const PartialOrder order = NamedOrderOf(34, MakeInstance("bn", 34, 0));
    ASSERT_FALSE(detail::OrderingSpaceServes(order));
    const LinearExtensions extensions(order);
    // A block and a part of one.
    const std::uint64_t draws = kDrawsPerBlock + 7;
    const auto onAll = extensions.Draw(draws, 5);
    const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    EXPECT_EQ(extensions.Draw(draws, 5), onAll);
}

TEST(RouteLimitTest, TheMemoryLimitComesThroughBothFaces) {
    const PartialOrder order = NamedOrderOf(50, MakeInstance("dag3", 50, 1));
    const LinearExtensions extensions(order, ExtensionOptions{std::size_t{1} << 20});
    EXPECT_THROW(extensions.Count(), MemoryLimitExceeded);
    AnswerBuffers buffers;
    PosetAnswers answers(order, buffers, false, ExtensionOptions{std::size_t{1} << 20});
    try {
        answers.Count();
        FAIL() << "counted within a MiB";
    } catch (const MemoryLimitExceeded& exceeded) {
        EXPECT_GT(exceeded.Needed(), std::size_t{1} << 20);
    }
}

// The library's cancel check reaches the tables' loops; the next call asks
// afresh.
TEST(RouteLimitTest, ACancelCheckStopsTheTables) {
    const PartialOrder order = NamedOrderOf(64, MakeInstance("dag3", 64, 2));
    const LinearExtensions extensions(order);
    int asked = 0;
    EXPECT_THROW(extensions.Count([&] { return ++asked >= 2; }), Cancelled);
    EXPECT_GE(asked, 2);
    EXPECT_THROW(extensions.Statistics([] { return true; }), Cancelled);
}

// Where the space serves, the stage is not asked; past 128 elements it
// takes nothing.
TEST(RouteLimitTest, TheStageTakesOnlyWhatTheSpaceDoesNotServe) {
    EXPECT_TRUE(detail::OrderingSpaceServes(NamedOrderOf(26, MakeInstance("dag3", 26, 0))));
    EXPECT_FALSE(detail::ExactStageTakes(NamedOrderOf(129, {})));
}

// A bottom below `arms` arms (an element below two twins), all below a
// top: 3 arms + 2 elements in 2 arms + 2 classes, so that the space serves
// it, yet what prefixes or suffixes leave hangs together through the top
// or the bottom, while the stage splits it at its series cuts at once.
// Element 0 is the bottom, 1 the top. Its count is (3 arms)! / 3^arms.
OrderPairs TwinStar(int arms) {
    OrderPairs pairs;
    for (int k = 0; k < arms; ++k) {
        const int low = 2 + 3 * k;
        pairs.emplace_back(0, low);
        for (const int twin : {low + 1, low + 2}) {
            pairs.emplace_back(low, twin);
            pairs.emplace_back(twin, 1);
        }
    }
    return pairs;
}

// Past the letters, where the space serves, a count and statistics whose
// tables are small come from the stage: a star the space takes minutes
// and gigabytes over.
TEST(SmallExactTablesTest, CountTheStarOfTwinArms) {
    const int arms = 13;
    const PartialOrder order = NamedOrderOf(3 * arms + 2, TwinStar(arms));
    ASSERT_TRUE(detail::OrderingSpaceServes(order));
    mpz_class expected;
    mpz_fac_ui(expected.get_mpz_t(), 3 * arms);
    for (int k = 0; k < arms; ++k) expected /= 3;
    EXPECT_EQ(LinearExtensions(order).Count(), expected);
    AnswerBuffers buffers;
    PosetAnswers answers(order, buffers, false, {});
    EXPECT_EQ(answers.Count(), expected);
    const PlaceStatistics& stats = answers.Statistics();
    EXPECT_EQ(stats.orderings, expected);
    EXPECT_EQ(stats.places[0][0], expected);
    EXPECT_EQ(stats.places[1][3 * arms + 1], expected);
    EXPECT_EQ(stats.elements, order.Names());
}

// The numbers are the space's; past the bound or below the letters' size
// the space answers.
TEST(SmallExactTablesTest, TheSameNumbersAsTheSpace) {
    const PartialOrder order = NamedOrderOf(29, TwinStar(9));
    const std::optional<PlaceStatistics> exact =
        detail::StatisticsBySmallExactTables(order, std::nullopt);
    ASSERT_TRUE(exact.has_value());
    const PlaceStatistics letters = PlaceStatisticsOf(*order.Coded());
    EXPECT_EQ(exact->orderings, letters.orderings);
    EXPECT_EQ(exact->places, letters.places);
    EXPECT_EQ(exact->before, letters.before);
    EXPECT_EQ(exact->expected, letters.expected);
    EXPECT_EQ(exact->spread, letters.spread);
    EXPECT_EQ(exact->balanced, letters.balanced);
    EXPECT_FALSE(
        detail::CountBySmallExactTables(NamedOrderOf(26, TwinStar(8)), std::nullopt).has_value());
    // The star's series cuts leave the stage no table at all; this DAG's
    // parts pass a KiB.
    const PartialOrder dag = NamedOrderOf(30, MakeInstance("dag3", 30, 1));
    ASSERT_TRUE(detail::OrderingSpaceServes(dag));
    const std::optional<mpz_class> count = detail::CountBySmallExactTables(dag, std::nullopt);
    ASSERT_TRUE(count.has_value());
    EXPECT_FALSE(detail::CountBySmallExactTables(dag, std::size_t{1} << 10).has_value());
    EXPECT_EQ(LinearExtensions(dag, ExtensionOptions{std::size_t{1} << 10}).Count(), *count);
}

}  // namespace
}  // namespace orderings
