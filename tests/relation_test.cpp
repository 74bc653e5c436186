// The relation's positions by element, listed and read off the characters
// alike.
#include "engine/relation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using orderings::Relation;

// Past the listed size the positions are read off the characters; they
// must be the list's, element by element, whole and one at a time.
TEST(Relation, PositionsPastTheListedSizeAreTheListedOnes) {
    std::mt19937 random(5);
    std::string characters;
    for (std::size_t p = 0; p < Relation::kMostListedPositions + 1000; ++p)
        characters += "aabbbbbbbc"[random() % 10];  // c sparse, b dense
    const std::vector<std::pair<char, char>> pairs = {{'a', 'b'}};
    const Relation relation = orderings::RelationOfCharacters(characters, pairs);
    ASSERT_GT(static_cast<std::size_t>(relation.Size()), Relation::kMostListedPositions);
    for (Relation::Element e = 0; e < relation.Elements(); ++e) {
        const auto listed = relation.PositionsOf(e);
        ASSERT_EQ(listed.size(), relation.PositionCount(e));
        std::vector<std::uint32_t> scanned;
        relation.ForEachPositionsOf(e, [&](std::span<const std::uint32_t> stretch) {
            scanned.insert(scanned.end(), stretch.begin(), stretch.end());
        });
        ASSERT_EQ(scanned, std::vector<std::uint32_t>(listed.begin(), listed.end())) << e;
        for (std::uint32_t k = 0; k < listed.size(); k += 1 + k / 7)
            ASSERT_EQ(relation.NthPositionOf(e, k), listed[k]) << e << " " << k;
        ASSERT_EQ(relation.NthPositionOf(e, static_cast<std::uint32_t>(listed.size() - 1)),
                  listed.back());
    }
}

}  // namespace
