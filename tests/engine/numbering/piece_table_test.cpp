// A piece table without records (the components' sets) gives the numbers
// of the one with records: the same words, candidates and children along
// any walk, so that draws and places come out the same from either.
#include "engine/numbering/piece_table.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/counting/relation_structure.h"
#include "engine/listing/few_orderings.h"
#include "orderings/uint128.h"
#include "random_relations.h"

namespace orderings::detail {
namespace {

using orderings::Uint128;
using Table = PieceTable<Uint128>;
using WideTable = PieceTable<mpz_class>;

constexpr PieceTableBounds kRecords{SIZE_MAX, SIZE_MAX};
constexpr PieceTableBounds kSets{0, SIZE_MAX};

// Walks both tables down the same random choices, each step's pieces,
// candidates and children alike.
template <class Number>
void ExpectTheSameWalks(const PieceTable<Number>& records, const PieceTable<Number>& sets,
                        unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    ASSERT_EQ(records.Count(), sets.Count());
    for (int walk = 0; walk < 20; ++walk) {
        std::vector<Piece> byRecords = records.Whole();
        std::vector<Piece> bySets = sets.Whole();
        PieceExpansion<Number> roomForRecords;
        PieceExpansion<Number> roomForSets;
        std::vector<Piece> made;
        while (!byRecords.empty()) {
            ASSERT_EQ(byRecords.size(), bySets.size());
            for (std::size_t k = 0; k < byRecords.size(); ++k) {
                ASSERT_EQ(byRecords[k].positions, bySets[k].positions);
                ASSERT_EQ(byRecords[k].record < 0, bySets[k].record < 0);
                if (byRecords[k].record < 0) {
                    ASSERT_EQ(byRecords[k].cls, bySets[k].cls);
                }
                ASSERT_EQ(records.Words(byRecords[k]), sets.Words(bySets[k]));
            }
            const std::size_t j = pick(byRecords.size());
            if (byRecords[j].record < 0) {
                if (--byRecords[j].positions == 0) {
                    byRecords.erase(byRecords.begin() + static_cast<std::ptrdiff_t>(j));
                    bySets.erase(bySets.begin() + static_cast<std::ptrdiff_t>(j));
                } else {
                    --bySets[j].positions;
                }
                continue;
            }
            const PieceChoices<Number> fromRecords = records.Expand(byRecords[j], roomForRecords);
            const PieceChoices<Number> fromSets = sets.Expand(bySets[j], roomForSets);
            ASSERT_EQ(fromRecords.candidates.size(), fromSets.candidates.size());
            ASSERT_FALSE(fromRecords.candidates.empty());
            for (std::size_t c = 0; c < fromRecords.candidates.size(); ++c) {
                EXPECT_EQ(fromRecords.candidates[c].cls, fromSets.candidates[c].cls);
                EXPECT_EQ(fromRecords.candidates[c].left, fromSets.candidates[c].left);
                EXPECT_EQ(fromRecords.candidates[c].after, fromSets.candidates[c].after);
                EXPECT_EQ(fromRecords.upTo[c], fromSets.upTo[c]);
            }
            EXPECT_EQ(fromSets.upTo.back(), sets.Words(bySets[j]));
            // Only a candidate with orderings after it is ever taken.
            std::size_t c = pick(fromRecords.candidates.size());
            while (fromRecords.candidates[c].after == 0)
                c = (c + 1) % fromRecords.candidates.size();
            const std::vector<Piece> childrenByRecords(
                records.Children(byRecords[j], fromRecords.candidates[c], made).begin(),
                records.Children(byRecords[j], fromRecords.candidates[c], made).end());
            const std::span<const Piece> childrenBySets =
                sets.Children(bySets[j], fromSets.candidates[c], made);
            ASSERT_EQ(childrenByRecords.size(), childrenBySets.size());
            const auto at = static_cast<std::ptrdiff_t>(j);
            byRecords.erase(byRecords.begin() + at);
            bySets.erase(bySets.begin() + at);
            byRecords.insert(byRecords.begin() + at, childrenByRecords.begin(),
                             childrenByRecords.end());
            bySets.insert(bySets.begin() + at, childrenBySets.begin(), childrenBySets.end());
        }
        EXPECT_TRUE(bySets.empty());
    }
}

TEST(PieceTableWithoutRecords, WalksAsTheOneWithRecords) {
    test_support::RandomRelations maker(2027);
    int withSets = 0;
    for (int i = 0; i < 20000 && withSets < 150; ++i) {
        const std::string variables = maker.Variables(16);
        const std::string pairs = maker.Pairs(variables);
        const Relation relation = test_support::MakeRelation(variables, pairs);
        if (relation.HasCycle() || HasFewPositions(relation)) continue;
        const SpaceClasses classes{RelationStructure(relation)};
        const Table records(classes, kRecords);
        const Table sets(classes, kSets);
        ASSERT_TRUE(records.HasRecords());
        if (sets.HasRecords()) continue;  // no component of several classes
        ++withSets;
        SCOPED_TRACE(variables + " / " + pairs);
        ExpectTheSameWalks(records, sets, static_cast<unsigned>(i));
        // The numbers past 128 bits walk the same way.
        if (withSets % 10 == 0)
            ExpectTheSameWalks(WideTable(classes, kRecords), WideTable(classes, kSets),
                               static_cast<unsigned>(i));
    }
    EXPECT_EQ(withSets, 150);
}

TEST(PieceTableWithoutRecords, HangingTogetherAsTheLongAndWideDo) {
    // Connected shapes of distinct letters, where the sets are many and
    // the records hold most.
    test_support::RandomRelations maker(7);
    using Shape = test_support::RandomRelations::Shape;
    for (const Shape shape : {Shape::kTree, Shape::kBipartite, Shape::kSparse}) {
        const std::string variables = "abcdefghijklmnop";
        const std::string pairs = maker.Connected(shape, variables);
        const Relation relation = test_support::MakeRelation(variables, pairs);
        if (relation.HasCycle()) continue;
        const SpaceClasses classes{RelationStructure(relation)};
        const Table records(classes, kRecords);
        const Table sets(classes, kSets);
        ASSERT_FALSE(sets.HasRecords());
        SCOPED_TRACE(pairs);
        ExpectTheSameWalks(records, sets, 1);
    }
}

TEST(PieceTableWithoutRecords, TooManySetsFallBackToRecords) {
    const Relation relation = test_support::MakeRelation("abcdefgh", "ab ac bd cd de ef eg");
    const SpaceClasses classes{RelationStructure(relation)};
    const Table neither(classes, PieceTableBounds{0, 0});
    EXPECT_TRUE(neither.HasRecords());
    EXPECT_EQ(neither.Count(), Table(classes, kRecords).Count());
}

// Grown a record at a time, a table walks as the one made at once; given
// way when part grown, as the one of sets.
TEST(PieceTableGrown, ABudgetAtATimeIsTheTableMadeAtOnce) {
    test_support::RandomRelations maker(31);
    using Shape = test_support::RandomRelations::Shape;
    int grown = 0;
    for (const Shape shape : {Shape::kTree, Shape::kBipartite, Shape::kSparse}) {
        for (int round = 0; round < 4; ++round) {
            const std::string variables = "abcdefghijklmnopq";
            const std::string pairs = maker.Connected(shape, variables);
            const Relation relation = test_support::MakeRelation(variables, pairs);
            if (relation.HasCycle()) continue;
            SCOPED_TRACE(pairs);
            const SpaceClasses classes{RelationStructure(relation)};
            const Table atOnce(classes, kRecords);
            Table byRecord(classes, Table::Unmade{});
            int calls = 1;
            while (!byRecord.GrowRecords(0)) ++calls;
            EXPECT_GT(calls, 1);
            EXPECT_TRUE(byRecord.GrowRecords(0));  // done stays done
            ExpectTheSameWalks(atOnce, byRecord, static_cast<unsigned>(round));
            Table partGrown(classes, Table::Unmade{});
            for (int k = 0; k < calls / 2; ++k) ASSERT_FALSE(partGrown.GrowRecords(0));
            partGrown.GiveWay(SIZE_MAX);
            EXPECT_FALSE(partGrown.HasRecords());
            ExpectTheSameWalks(atOnce, partGrown, static_cast<unsigned>(round));
            ++grown;
        }
    }
    EXPECT_GE(grown, 10);
}

// The classes turned around count the same: their orderings are these
// read backwards. Repeated letters and others among them.
TEST(SpaceClassesReversed, CountTheSame) {
    test_support::RandomRelations maker(41);
    int counted = 0;
    for (int i = 0; i < 5000 && counted < 300; ++i) {
        const std::string variables = maker.Variables(18);
        const std::string pairs = maker.Pairs(variables);
        const Relation relation = test_support::MakeRelation(variables, pairs);
        if (relation.HasCycle() || HasFewPositions(relation)) continue;
        const SpaceClasses classes{RelationStructure(relation)};
        const SpaceClasses reversed = classes.Reversed();
        SCOPED_TRACE(variables + " / " + pairs);
        // The relation of the pairs written backwards has those classes.
        std::string backwards = pairs;
        for (std::size_t p = 0; p + 1 < backwards.size(); p += 2)
            std::swap(backwards[p], backwards[p + 1]);
        const SpaceClasses ofBackwards{
            RelationStructure(test_support::MakeRelation(variables, backwards))};
        ASSERT_EQ(reversed.positions, ofBackwards.positions);
        EXPECT_EQ(reversed.predecessors, ofBackwards.predecessors);
        EXPECT_EQ(reversed.touching, classes.touching);
        ASSERT_EQ(Table(reversed, kRecords).Count(), Table(classes, kRecords).Count());
        ++counted;
    }
    EXPECT_EQ(counted, 300);
}

}  // namespace
}  // namespace orderings::detail
