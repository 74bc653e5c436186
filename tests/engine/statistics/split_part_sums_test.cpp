// A part's sums by splitting, twins included, against every ordering of
// its positions; and the parts it must leave to the sets.
#include "engine/statistics/split_part_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orderings::detail {
namespace {

// The sums by listing every ordering of the positions, a class's
// positions next to each other.
PartSums ListedSums(const std::vector<std::uint32_t>& sizes,
                    const std::vector<std::uint32_t>& predecessors) {
    const auto classes = static_cast<int>(sizes.size());
    std::vector<int> classOf;
    for (int a = 0; a < classes; ++a) classOf.insert(classOf.end(), sizes[a], a);
    const auto n = static_cast<int>(classOf.size());
    PartSums sums;
    sums.local.assign(classes, std::vector<mpz_class>(n, 0));
    sums.pairs.assign(classes, std::vector<mpz_class>(classes, 0));
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    do {
        bool fits = true;
        for (int k = 0; k < n && fits; ++k)
            for (int later = k + 1; later < n && fits; ++later)
                fits = (predecessors[classOf[order[k]]] >> classOf[order[later]] & 1) == 0;
        if (!fits) continue;
        ++sums.orders;
        for (int k = 0; k < n; ++k) {
            const int a = classOf[order[k]];
            ++sums.local[a][k];
            for (int later = k + 1; later < n; ++later)
                if (a < classOf[order[later]]) ++sums.pairs[a][classOf[order[later]]];
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return sums;
}

// Random acyclic parts of up to six classes of one or two positions, at
// most eight positions: class b may follow only classes before it.
TEST(SumsBySplitting, AgreeWithEveryOrdering) {
    std::mt19937 random(23);
    int split = 0;
    for (int round = 0; round < 150; ++round) {
        const int classes = 2 + static_cast<int>(random() % 5);
        std::vector<std::uint32_t> sizes;
        std::vector<std::uint32_t> predecessors(classes, 0);
        std::uint32_t positions = 0;
        for (int b = 0; b < classes; ++b) {
            const bool room = static_cast<int>(positions) + 2 <= 8 - (classes - 1 - b);
            sizes.push_back(room && random() % 3 == 0 ? 2 : 1);
            positions += sizes.back();
            for (int a = 0; a < b; ++a)
                if (random() % 3 == 0) predecessors[b] |= 1u << a;
        }
        const std::string context = "round " + std::to_string(round);
        const std::optional<PartSums> sums = SumsBySplitting(sizes, predecessors, 1 << 24);
        ASSERT_TRUE(sums.has_value()) << context;
        const PartSums listed = ListedSums(sizes, predecessors);
        EXPECT_EQ(sums->orders, listed.orders) << context;
        EXPECT_EQ(sums->local, listed.local) << context;
        for (int a = 0; a < classes; ++a)
            for (int b = a + 1; b < classes; ++b)
                EXPECT_EQ(sums->pairs[a][b], listed.pairs[a][b]) << context << ", " << a << b;
        split += positions >= 4;
    }
    EXPECT_GT(split, 100);
}

struct LeftToTheSets {
    std::string name;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> predecessors;
    std::size_t mostBytes;
};

class LeftToTheSetsTest : public ::testing::TestWithParam<LeftToTheSets> {};

TEST_P(LeftToTheSetsTest, GivesNoSums) {
    const LeftToTheSets& c = GetParam();
    EXPECT_FALSE(SumsBySplitting(c.sizes, c.predecessors, c.mostBytes).has_value());
}

// A zigzag of eight single positions: prime parts of four and more.
std::vector<std::uint32_t> Zigzag() {
    std::vector<std::uint32_t> predecessors(8, 0);
    for (int b = 1; b < 8; b += 2) {
        predecessors[b] |= 1u << (b - 1);
        if (b + 1 < 8) predecessors[b] |= 1u << (b + 1);
    }
    return predecessors;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, LeftToTheSetsTest,
    ::testing::Values(
        LeftToTheSets{"CycleOfTwo", {1, 1}, {2, 1}, 1 << 24},
        LeftToTheSets{"TwinsBeforeThemselves", {2, 1}, {1, 1}, 1 << 24},
        LeftToTheSets{"MorePositionsThanSplit", {kMostSplitPositions + 1}, {0}, 1 << 24},
        LeftToTheSets{"TablesPastTheBound", std::vector<std::uint32_t>(8, 1), Zigzag(), 64}),
    [](const ::testing::TestParamInfo<LeftToTheSets>& row) { return row.param.name; });

}  // namespace
}  // namespace orderings::detail
