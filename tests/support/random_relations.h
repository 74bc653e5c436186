// Relations for the engine's suites: built as a value from a variable
// string and pairs, and made at random with the inputs that stress the
// engine (repeated letters, characters outside 'a'..'z', self-pairs,
// cycles).
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orderings/precedence.h"
#include "orderings/relation.h"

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

    // Kinds of connected relations among 26 letters, as users bring them.
    enum class Shape {
        kTree,       // a tree of 25 pairs and one to five pairs across
        kBipartite,  // 8 to 18 lower letters, each upper one above 1 to 3 of them
        kSparse,     // each pair of letters with a chance of 2 to 7 percent
    };

    // The pairs of a connected relation of that shape among `letters`
    // (which are distinct), as a constraint line ("ab cd ..."); acyclic
    // except where the shape allows a cycle by chance.
    std::string Connected(Shape shape, std::string_view letters) {
        const int n = static_cast<int>(letters.size());
        for (;;) {
            std::vector<std::pair<int, int>> pairs;
            switch (shape) {
                case Shape::kTree:
                    for (int i = 1; i < n; ++i) {
                        const int j = Pick(0, i - 1);
                        pairs.push_back(Chance(2) ? std::pair{i, j} : std::pair{j, i});
                    }
                    for (int k = Pick(1, 5); k > 0; --k) {
                        const int a = Pick(0, n - 1);
                        const int b = Pick(0, n - 1);
                        if (a != b) pairs.emplace_back(std::min(a, b), std::max(a, b));
                    }
                    break;
                case Shape::kBipartite: {
                    const int lower = std::min(Pick(8, 18), n - 1);
                    for (int upper = lower; upper < n; ++upper)
                        for (int k = Pick(1, 3); k > 0; --k)
                            pairs.emplace_back(upper, Pick(0, lower - 1));
                    break;
                }
                case Shape::kSparse: {
                    const int percent = Pick(2, 7);
                    for (int a = 0; a < n; ++a)
                        for (int b = a + 1; b < n; ++b)
                            if (Pick(1, 100) <= percent) pairs.emplace_back(a, b);
                    break;
                }
            }
            // Letters in a random order, so that no shape follows the
            // variable string's order.
            std::vector<int> name(n);
            for (int i = 0; i < n; ++i) name[i] = i;
            std::shuffle(name.begin(), name.end(), random_);
            if (!Joined(pairs, n)) continue;
            std::string line;
            for (const auto& [a, b] : pairs) {
                if (!line.empty()) line += ' ';
                line += letters[name[a]];
                line += letters[name[b]];
            }
            return line;
        }
    }

    // Two levels among `letters` (distinct): 3 to 10 maximal ones (the
    // first), each of the others below 1 to 3 of them; as a constraint line.
    // What a prefix leaves hangs together through the few maximal letters,
    // what a suffix leaves falls apart.
    std::string FewAboveMany(std::string_view letters) {
        const auto maximal = static_cast<std::size_t>(Pick(3, 10));
        std::string pairs;
        for (std::size_t low = maximal; low < letters.size(); ++low) {
            std::string above(letters.substr(0, maximal));
            std::shuffle(above.begin(), above.end(), random_);
            above.resize(static_cast<std::size_t>(Pick(1, 3)));
            for (const char high : above) {
                if (!pairs.empty()) pairs += ' ';
                pairs += letters[low];
                pairs += high;
            }
        }
        return pairs;
    }

    std::mt19937& Engine() { return random_; }

private:
    static bool Joined(const std::vector<std::pair<int, int>>& pairs, int n) {
        std::vector<int> root(n);
        for (int i = 0; i < n; ++i) root[i] = i;
        const auto find = [&](int x) {
            while (root[x] != x) x = root[x] = root[root[x]];
            return x;
        };
        for (const auto& [a, b] : pairs) root[find(a)] = find(b);
        for (int i = 1; i < n; ++i)
            if (find(i) != find(0)) return false;
        return true;
    }

    std::mt19937 random_;
};

}  // namespace test_support
