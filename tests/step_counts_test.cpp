// The step counts from the engine's tables over twins, components and free
// positions, against the literal search and against a plain table over every
// subset of positions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "both_relations.h"
#include "engine/backtracking_walk.h"
#include "engine/line_block_writer.h"
#include "engine/ordering_generator.h"
#include "engine/precedence.h"
#include "engine/relation_structure.h"
#include "engine/step_count_table.h"
#include "line_helpers.h"
#include "literal_engine.h"
#include "memory_lines.h"
#include "subset_steps.h"

namespace orderings {
namespace {

using test_support::MemoryLines;
using test_support::PrintTo;

// Variable strings and pairs with repeated letters, characters outside
// 'a'..'z', self-pairs and cycles.
class RelationMaker {
public:
    explicit RelationMaker(unsigned seed) : random_(seed) {}

    std::string Variables(int most) {
        static const std::string kOthers = "AZ19;%";
        const int letters = Pick(1, 6);
        std::string v;
        const int n = Pick(0, most);
        for (int i = 0; i < n; ++i) {
            v += Pick(0, 4) == 0 ? kOthers[Pick(0, static_cast<int>(kOthers.size()) - 1)]
                                 : static_cast<char>('a' + Pick(0, letters - 1));
        }
        return v;
    }

    std::string Pairs(const std::string& variables) {
        std::string pairs;
        if (variables.empty()) return pairs;
        const int n = Pick(0, static_cast<int>(variables.size()) + 2);
        for (int i = 0; i < 2 * n; ++i)
            pairs += variables[Pick(0, static_cast<int>(variables.size()) - 1)];
        return pairs;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

test_support::BothRelations MadeRelation(RelationMaker& maker, int most) {
    std::string variables = maker.Variables(most);
    std::string pairs = maker.Pairs(variables);
    return {std::move(variables), std::move(pairs)};
}

TEST(StepCounts, AgreeWithTheLiteralSearch) {
    RelationMaker maker(11);
    int compared = 0;
    for (int round = 0; round < 4000; ++round) {
        test_support::BothRelations made = MadeRelation(maker, 12);
        // The literal search costs what it counts: leave out the few big ones.
        if (StepCountsOf(made.variables).generator > 300000) continue;
        MemoryLines fast;
        GenerateOrderings(made.variables, "", fast);
        ASSERT_EQ(fast.GetText(), made.ReferenceText()) << made;
        ASSERT_EQ(GeneratorSteps, made.state.generatorSteps) << made;
        ASSERT_EQ(ControllerSteps, made.state.controllerSteps) << made;
        ++compared;
    }
    EXPECT_GT(compared, 3000);
}

TEST(StepCounts, AgreeWithAPlainSubsetTable) {
    RelationMaker maker(12);
    for (int round = 0; round < 300; ++round) {
        const test_support::BothRelations made = MadeRelation(maker, 18);
        const StepCounts steps = StepCountsOf(made.variables);
        const literal::Steps plain = literal::SubsetTableSteps(made.state, made.variables);
        ASSERT_EQ(steps.generator, plain.generator) << made;
        ASSERT_EQ(steps.controller, plain.controller) << made;
    }
}

// Past the largest table the counts come from the search itself.
TEST(StepCounts, PastTheLargestTableComeFromTheSearch) {
    const std::string variables = "aabbccdd";
    test_support::SetRelation("abbccd");
    const detail::RelationStructure structure(variables);
    EXPECT_FALSE(detail::CountSteps(structure, 80).has_value());  // 3^4 = 81 states
    ASSERT_TRUE(detail::CountSteps(structure, 81).has_value());
    MemoryLines nowhere;
    detail::LineBlockWriter out(nowhere);
    const StepCounts searched = detail::BacktrackOrderings(variables, "", out);
    const StepCounts table = *detail::CountSteps(structure, 81);
    EXPECT_EQ(searched.generator, table.generator);
    EXPECT_EQ(searched.controller, table.controller);
}

// Beyond what the literal search or a test's subset table can do: counts
// from the plain subset table (tests/reference/plain_step_counts), which
// took up to 4 GiB and a minute each.
struct FixedCase {
    const char* name;
    const char* variables;
    const char* pairs;
    std::int32_t generator;
    std::int32_t controller;
};

class StepCountsBeyondTheTable : public testing::TestWithParam<FixedCase> {};

TEST_P(StepCountsBeyondTheTable, MatchThePlainSubsetTable) {
    const FixedCase& c = GetParam();
    test_support::SetRelation(c.pairs);
    const StepCounts steps = StepCountsOf(c.variables);
    EXPECT_EQ(static_cast<std::int32_t>(steps.generator), c.generator);
    EXPECT_EQ(static_cast<std::int32_t>(steps.controller), c.controller);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepCountsBeyondTheTable,
    testing::Values(FixedCase{"ChainOf21AndSixOthers", "abcdefghijklmnopqrstu123456",
                              "abbccddeeffgghhiijjkkllmmnnooppqqrrssttu", -497754275, -1953796698},
                    FixedCase{"ChainOfFourteenDoubledLetters", "aabbccddeeffgghhiijjkkllmmnn",
                              "abbccddeeffgghhiijjkkllmmn", 172433384, 29816564},
                    FixedCase{"ChainOf26AndThreeOthers", "abcdefghijklmnopqrstuvwxyz123",
                              "abbccddeeffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyz", 1455238380,
                              -1046367918},
                    FixedCase{"TwoComponentsOfTripledLettersAndSevenOthers",
                              "aaabbbcccdddeeefffggg1234567", "abbcdeeffg", 1143077716,
                              -1193698573},
                    FixedCase{"ThreeSelfPairedAmongTwentyFive", "abcdefghijklmnopqrstuvwxyzaa",
                              "aabcdefa", -2041076726, -1763628847}),
    test_support::RowName());

}  // namespace
}  // namespace orderings
