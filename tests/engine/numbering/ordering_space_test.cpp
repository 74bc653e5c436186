// Counting, places, slices and draws of the orderings, against the listing
// on small inputs and against closed forms on large ones.
#include "orderings/ordering_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "line_helpers.h"
#include "memory_lines.h"
#include "orderings/listing.h"
#include "random_relations.h"

namespace orderings {
namespace {

using test_support::MemoryLines;
using test_support::PrintTo;

using test_support::AllLines;
using test_support::MakeRelation;

mpz_class Factorial(unsigned n) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), n);
    return f;
}

std::vector<std::string> Listed(const Relation& relation) {
    MemoryLines lines;
    ListOrderings(relation, lines);
    return AllLines(lines);
}

std::vector<std::string> Written(const OrderingSpace& space, const mpz_class& first,
                                 std::uint64_t limit) {
    MemoryLines lines;
    space.Write(first, limit, lines);
    return AllLines(lines);
}

// Small relations with repeated letters, other characters, self-pairs and
// cycles, listed in full and compared place by place.
TEST(OrderingSpace, AgreesWithTheListing) {
    test_support::RandomRelations maker(5);
    int withOrderings = 0;
    for (int round = 0; round < 600; ++round) {
        const std::string variables = maker.Variables(8, "1;Z", 6);
        const std::string pairs = maker.Pairs(variables);
        const Relation relation = MakeRelation(variables, pairs);
        const std::vector<std::string> listed = Listed(relation);
        const OrderingSpace space(relation);
        const std::string context = variables + " / " + pairs;
        ASSERT_EQ(space.Count(), listed.size()) << context;
        if (listed.empty()) continue;
        ++withOrderings;
        std::map<std::string, std::size_t> first;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            first.emplace(listed[i], i);
            ASSERT_EQ(space.At(i), listed[i]) << context << " at " << i;
        }
        for (const auto& [word, place] : first) {
            const std::optional<mpz_class> found = space.PlaceOf(word);
            ASSERT_TRUE(found.has_value()) << context << " " << word;
            ASSERT_EQ(*found, place) << context << " " << word;
        }
        // A slice from every place, and one past the end.
        const auto size = static_cast<std::uint64_t>(listed.size());
        for (std::uint64_t from = 0; from <= size; from += 1 + size / 5) {
            const std::uint64_t limit = 1 + from % 7;
            const std::vector<std::string> slice(
                listed.begin() + static_cast<std::ptrdiff_t>(from),
                listed.begin() + static_cast<std::ptrdiff_t>(std::min(size, from + limit)));
            ASSERT_EQ(Written(space, from, limit), slice) << context << " from " << from;
        }
        ASSERT_TRUE(Written(space, size, 3).empty()) << context;
    }
    EXPECT_GT(withOrderings, 300);
}

struct NotAnOrdering {
    const char* name;
    const char* variables;
    const char* pairs;
    const char* word;
};

class PlaceOfNonOrdering : public testing::TestWithParam<NotAnOrdering> {};

TEST_P(PlaceOfNonOrdering, IsNothing) {
    const NotAnOrdering& c = GetParam();
    const Relation relation = MakeRelation(c.variables, c.pairs);
    EXPECT_FALSE(OrderingSpace(relation).PlaceOf(c.word).has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceOfNonOrdering,
                         testing::Values(NotAnOrdering{"AgainstAPair", "abc", "ab", "bac"},
                                         NotAnOrdering{"TooShort", "abc", "", "ab"},
                                         NotAnOrdering{"TooLong", "abc", "", "abca"},
                                         NotAnOrdering{"OtherLetter", "abc", "", "abd"},
                                         NotAnOrdering{"LetterTwice", "abc", "", "aab"},
                                         NotAnOrdering{"Cycle", "ab", "abba", "ab"}),
                         test_support::RowName());

struct ClosedForm {
    const char* name;
    std::string variables;
    const char* pairs;
    mpz_class count;
};

class CountOfLargeInputs : public testing::TestWithParam<ClosedForm> {};

TEST_P(CountOfLargeInputs, MatchesItsClosedForm) {
    const ClosedForm& c = GetParam();
    const Relation relation = MakeRelation(c.variables, c.pairs);
    const OrderingSpace space(relation);
    EXPECT_EQ(space.Count(), c.count);
    EXPECT_EQ(CountOrderings(relation), c.count);
    // The last ordering is one, and the place of the first is 0.
    EXPECT_EQ(space.PlaceOf(space.At(0)), mpz_class(0));
    const mpz_class last = space.Count() - 1;
    EXPECT_TRUE(space.PlaceOf(space.At(last)).has_value());
}

// Characters outside 'a'..'z' and letters in no pair interleave freely with
// the rest: C(n, k) k! more orderings for k of them among n.
mpz_class Interleaved(const mpz_class& rest, unsigned n, unsigned k) {
    mpz_class ways;
    mpz_bin_uiui(ways.get_mpz_t(), n, k);
    return rest * ways * Factorial(k);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountOfLargeInputs,
    testing::Values(
        ClosedForm{"TwentySixLettersWithoutPairs", "abcdefghijklmnopqrstuvwxyz", "", Factorial(26)},
        ClosedForm{"TwentySixLetterFence", "abcdefghijklmnopqrstuvwxyz",
                   "abcbcdedefgfghihijkjklmlmnonopqpqrsrstutuvwvwxyxyz",
                   mpz_class("4087072509293123892361")},
        ClosedForm{"ChainWithSixOthers", "abcdefghijklmnopqrstu123456",
                   "abbccddeeffgghhiijjkkllmmnnooppqqrrssttu", Interleaved(1, 27, 6)},
        ClosedForm{"ThirtySixWithoutPairs", "abcdefghijklmnopqrstuvwxyz0123456789", "",
                   Factorial(36)},
        ClosedForm{"FiftyOthersAndAChain", "abc" + std::string(50, '7'), "abbc",
                   Interleaved(1, 53, 50)},
        ClosedForm{"ThirteenSeparatePairs", "abcdefghijklmnopqrstuvwxyz",
                   "abcdefghijklmnopqrstuvwxyz", Factorial(26) >> 13},
        ClosedForm{"OneBeforeTwentyFive", "abcdefghijklmnopqrstuvwxyz",
                   "abacadaeafagahaiajakalamanaoapaqarasatauavawaxayaz", Factorial(25)}),
    test_support::RowName());

// The count alone, from either end, is the space's: on connected shapes
// of 26 letters, on a few letters above many (where the two ends differ
// most), and on relations with repeated letters, others and cycles.
TEST(CountOrderings, IsTheSpacesCount) {
    test_support::RandomRelations maker(43);
    using Shape = test_support::RandomRelations::Shape;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (const Shape shape : {Shape::kTree, Shape::kBipartite, Shape::kSparse}) {
        for (int round = 0; round < 6; ++round) {
            const Relation relation = MakeRelation(letters, maker.Connected(shape, letters));
            ASSERT_EQ(CountOrderings(relation), OrderingSpace(relation).Count());
        }
    }
    // Counted from the last end: from the first, past the first budget.
    for (int round = 0; round < 6; ++round) {
        const std::string pairs = maker.FewAboveMany(letters.substr(0, 20));
        const Relation relation = MakeRelation(letters.substr(0, 20), pairs);
        ASSERT_EQ(CountOrderings(relation), OrderingSpace(relation).Count()) << pairs;
    }
    for (int round = 0; round < 300; ++round) {
        const std::string variables = maker.Variables(30, "1;Z", 6);
        const std::string pairs = maker.Pairs(variables);
        const Relation relation = MakeRelation(variables, pairs);
        ASSERT_EQ(CountOrderings(relation), OrderingSpace(relation).Count())
            << variables << " / " << pairs;
    }
}

// Chi-square of draws against equal chances over `cells` orderings, with
// the bound a fair sampler passes 9,999 times in 10,000 (Wilson-Hilferty).
double ChiSquareBound(int degrees) {
    const double k = degrees;
    const double z = 3.719;  // one-sided 1e-4
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}

TEST(OrderingSpace, DrawsAreUniform) {
    // a before b, d before c: 30 orderings of five letters
    const Relation relation = MakeRelation("abcde", "abdc");
    const OrderingSpace space(relation);
    ASSERT_EQ(space.Count(), 30);
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        RandomBits random(seed);
        std::map<std::string, int> seen;
        const int draws = 30 * 400;
        for (int i = 0; i < draws; ++i) ++seen[space.Draw(random)];
        ASSERT_EQ(seen.size(), 30u);
        double chi = 0;
        for (const auto& [word, times] : seen)
            chi += std::pow(times - draws / 30.0, 2) / (draws / 30.0);
        EXPECT_LT(chi, ChiSquareBound(29)) << "seed " << seed;
    }
}

TEST(OrderingSpace, DrawsWeighRepeatedWordsByTheOrderingsThatSpellThem) {
    // a a b c with b before c: 12 orderings, 6 words twice each
    const Relation relation = MakeRelation("aabc", "bc");
    const OrderingSpace space(relation);
    ASSERT_EQ(space.Count(), 12);
    RandomBits random(9);
    std::map<std::string, int> seen;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) ++seen[space.Draw(random)];
    ASSERT_EQ(seen.size(), 6u);
    double chi = 0;
    for (const auto& [word, times] : seen) chi += std::pow(times - draws / 6.0, 2) / (draws / 6.0);
    EXPECT_LT(chi, ChiSquareBound(5));
}

TEST(OrderingSpace, TheSameSeedDrawsTheSame) {
    const Relation relation = MakeRelation("abcdefghijklmnopqrstuvwxyz", "abcdefghij");
    const OrderingSpace space(relation);
    RandomBits first(42);
    RandomBits second(42);
    RandomBits other(43);
    std::vector<std::string> a, b, c;
    for (int i = 0; i < 20; ++i) {
        a.push_back(space.Draw(first));
        b.push_back(space.Draw(second));
        c.push_back(space.Draw(other));
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (const std::string& word : a) EXPECT_TRUE(space.PlaceOf(word).has_value()) << word;
}

}  // namespace
}  // namespace orderings
