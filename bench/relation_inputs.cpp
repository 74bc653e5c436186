// Prints seeded specifications for the goal scripts, two lines each:
//   relation_inputs KIND COUNT SEED
// KIND:
//   tree, bipartite, sparse   connected relations of 26 letters of that shape
//   mixed                     the three shapes in turn
//   twice1, twice2, twice3    a connected relation of 26 letters with 8 to 20
//                             percent of the pairs, and 1 to 3 letters written twice
//   spread10, spread15, spread20
//                             that many letters, acyclic, the k-th of COUNT
//                             with each pair's chance (k + 1/2) / COUNT
//   forty                     40 positions over 10 to 16 letters, 15 to 30 pairs
//                             of two letters each
//   minima                    26 letters in two levels: 3 to 10 maximal ones,
//                             each of the others below 1 to 3 of them
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "random_relations.h"

namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

using Shape = test_support::RandomRelations::Shape;

// 26 letters, each pair with a chance of `percent`, until connected.
std::string Dense(test_support::RandomRelations& maker, int percent) {
    for (;;) {
        std::string line;
        std::string seen;
        for (std::size_t a = 0; a < kLetters.size(); ++a)
            for (std::size_t b = 0; b < kLetters.size(); ++b)
                if (a < b && maker.Pick(1, 100) <= percent) {
                    // Either way round, acyclic by the letters' order.
                    if (!line.empty()) line += ' ';
                    line += kLetters[a];
                    line += kLetters[b];
                    seen += kLetters[a];
                    seen += kLetters[b];
                }
        bool all = true;
        for (const char c : kLetters) all = all && seen.find(c) != std::string::npos;
        if (all) return line;
    }
}

void Print(const std::string& variables, const std::string& pairs) {
    std::printf("%s\n%s\n", variables.c_str(), pairs.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KIND COUNT SEED\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    test_support::RandomRelations maker(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    for (long i = 0; i < count; ++i) {
        std::string variables(kLetters);
        std::shuffle(variables.begin(), variables.end(), maker.Engine());
        if (kind == "tree" || kind == "bipartite" || kind == "sparse" || kind == "mixed") {
            const Shape shape = kind == "tree"        ? Shape::kTree
                                : kind == "bipartite" ? Shape::kBipartite
                                : kind == "sparse"    ? Shape::kSparse
                                                      : static_cast<Shape>(i % 3);
            Print(variables, maker.Connected(shape, kLetters));
        } else if (kind.starts_with("twice") && kind.size() == 6) {
            const int twice = kind[5] - '0';
            std::string pairs = Dense(maker, maker.Pick(8, 20));
            for (int k = 0; k < twice; ++k) {
                const char letter = variables[k];
                variables.insert(
                    variables.begin() + maker.Pick(0, static_cast<int>(variables.size())), letter);
            }
            Print(variables, pairs);
        } else if (kind.starts_with("spread")) {
            const auto letters =
                static_cast<std::size_t>(std::strtol(kind.c_str() + 6, nullptr, 10));
            variables.resize(std::min(letters, kLetters.size()));
            const double chance = (static_cast<double>(i) + 0.5) / static_cast<double>(count);
            std::string pairs;
            for (std::size_t a = 0; a < variables.size(); ++a)
                for (std::size_t b = a + 1; b < variables.size(); ++b)
                    if (maker.Pick(0, 999999) < static_cast<int>(chance * 1e6)) {
                        if (!pairs.empty()) pairs += ' ';
                        pairs += variables[a];
                        pairs += variables[b];
                    }
            Print(variables, pairs);
        } else if (kind == "forty") {
            std::string pool(kLetters);
            std::shuffle(pool.begin(), pool.end(), maker.Engine());
            pool.resize(static_cast<std::size_t>(maker.Pick(10, 16)));
            std::string forty;
            for (int k = 0; k < 40; ++k)
                forty += pool[maker.Pick(0, static_cast<int>(pool.size()) - 1)];
            std::string pairs;
            for (int k = maker.Pick(15, 30); k > 0;) {
                const char x = forty[maker.Pick(0, 39)];
                const char y = forty[maker.Pick(0, 39)];
                if (x == y) continue;  // a repeated letter before itself: no orderings
                if (!pairs.empty()) pairs += ' ';
                pairs += x;
                pairs += y;
                --k;
            }
            Print(forty, pairs);
        } else if (kind == "minima") {
            // Many minimal letters of few twins, so that the sets a prefix
            // can leave are many and hang together.
            Print(variables, maker.FewAboveMany(variables));
        } else {
            std::fprintf(stderr, "%s: unknown kind '%s'\n", argv[0], kind.c_str());
            return 2;
        }
    }
}
