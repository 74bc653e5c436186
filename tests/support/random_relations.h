// Relations for the engine's suites: built as a value from a variable
// string and pairs, and made at random with the inputs that stress the
// engine (repeated letters, characters outside 'a'..'z', self-pairs,
// cycles).
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/precedence.h"
#include "engine/relation.h"

namespace test_support {

// The relation a run builds for `variables` after entering `pairs`, read
// two characters at a time (a pair with a character outside 'a'..'z'
// enters nothing), without touching Precedes.
inline orderings::Relation MakeRelation(std::string_view variables, std::string_view pairs) {
    std::vector<std::pair<char, char>> entered;
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2)
        if (orderings::LetterIndex(pairs[p]) >= 0 && orderings::LetterIndex(pairs[p + 1]) >= 0)
            entered.emplace_back(pairs[p], pairs[p + 1]);
    return orderings::RelationOfCharacters(variables, entered);
}

class RandomRelations {
public:
    explicit RandomRelations(unsigned seed) : random_(seed) {}

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    // Up to `most` characters over a few letters, one in `otherOneIn` of them
    // from `others`.
    std::string Variables(int most, std::string_view others = "AZ19;%", int otherOneIn = 5) {
        const int letters = Pick(1, 6);
        std::string v;
        const int n = Pick(0, most);
        for (int i = 0; i < n; ++i)
            v += Chance(otherOneIn) ? others[Pick(0, static_cast<int>(others.size()) - 1)]
                                    : static_cast<char>('a' + Pick(0, letters - 1));
        return v;
    }

    // Up to two more pairs than `variables` has characters, each of two of
    // its characters.
    std::string Pairs(std::string_view variables) {
        std::string pairs;
        if (variables.empty()) return pairs;
        const int n = Pick(0, static_cast<int>(variables.size()) + 2);
        for (int i = 0; i < 2 * n; ++i)
            pairs += variables[Pick(0, static_cast<int>(variables.size()) - 1)];
        return pairs;
    }

private:
    std::mt19937 random_;
};

}  // namespace test_support
