// Many draws in blocks: the same lines whatever the threads, and fair.
#include "engine/ordering_draws.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/line_list.h"
#include "engine/ordering_space.h"
#include "line_helpers.h"
#include "memory_lines.h"
#include "random_relations.h"

namespace orderings {
namespace {

using test_support::MemoryLines;

// The draws' text with `threads` threads at most.
std::string DrawnWith(int threads, const OrderingSpace& space, std::uint64_t seed,
                      std::uint64_t firstBlock, std::uint64_t count) {
    MemoryLines lines;
    tbb::task_arena arena(threads);
    arena.execute([&] { WriteDraws(space, seed, firstBlock, count, lines); });
    return lines.GetText();
}

TEST(Draws, TheSameLinesWhateverTheThreads) {
    const Relation relation = test_support::MakeRelation("abcdefghijkl", "aebfcgdhiejfkglh");
    const OrderingSpace space(relation);
    const std::uint64_t count = 3 * kDrawsPerBlock + 17;
    const std::string one = DrawnWith(1, space, 5, 0, count);
    EXPECT_EQ(DrawnWith(2, space, 5, 0, count), one);
    EXPECT_EQ(DrawnWith(7, space, 5, 0, count), one);
    const std::vector<std::string> lines = test_support::AllLines(MemoryLines(one));
    ASSERT_EQ(lines.size(), count);
    for (std::size_t i = 0; i < lines.size(); i += 97)
        EXPECT_TRUE(space.PlaceOf(lines[i]).has_value()) << lines[i];
    // Other blocks, or another seed, draw other lines.
    EXPECT_NE(DrawnWith(7, space, 5, 1, count), one);
    EXPECT_NE(DrawnWith(7, space, 6, 0, count), one);
}

TEST(Draws, FairOnManyThreads) {
    // a before b, d before c: 30 orderings of five letters.
    const Relation relation = test_support::MakeRelation("abcde", "abdc");
    const OrderingSpace space(relation);
    const std::uint64_t draws = 30 * 400;
    std::map<std::string, int> seen;
    for (const std::string& line :
         test_support::AllLines(MemoryLines(DrawnWith(7, space, 11, 0, draws))))
        ++seen[line];
    ASSERT_EQ(seen.size(), 30u);
    double chi = 0;
    const double expected = static_cast<double>(draws) / 30;
    for (const auto& [word, times] : seen) chi += std::pow(times - expected, 2) / expected;
    // The bound a fair sampler passes 9,999 times in 10,000 for 29 degrees
    // of freedom (Wilson-Hilferty).
    EXPECT_LT(chi, 66.4);
}

}  // namespace
}  // namespace orderings
