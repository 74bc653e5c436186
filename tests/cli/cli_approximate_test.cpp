// The approximate engine through the tool: which sampler draws, the
// perfect sampler's draws uniform and valid, the same on any threads, and
// --count --approx within its bound on known counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_tool.h"
#include "line_helpers.h"
#include "seeded_matrix_order.h"

namespace {

using test_support::SeededMatrixOrder;
using test_support::SeededOrder;
using test_support::Tool;

// Whether a line of names "0" … "n-1" puts every pair in order.
bool IsLinearExtension(const SeededOrder& order, const std::string& line) {
    std::vector<std::size_t> place(order.n, order.n);
    std::istringstream words(line);
    std::size_t p = 0;
    for (std::string word; words >> word; ++p) {
        const std::size_t element = std::stoul(word);
        if (element >= order.n || place[element] != order.n) return false;
        place[element] = p;
    }
    if (p != order.n) return false;
    for (const auto& [a, b] : order.pairs)
        if (place[a] > place[b]) return false;
    return true;
}

// Whether `text` is a line "d.de+dd…": two significant digits.
bool TwoDigitsScientific(const std::string& text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() < 8 || text.back() != '\n' || text[0] < '1' || text[0] > '9' ||
        text[1] != '.' || !digit(text[2]) || text.compare(3, 2, "e+") != 0)
        return false;
    for (std::size_t k = 5; k + 1 < text.size(); ++k)
        if (!digit(text[k])) return false;
    return true;
}

class Approximate : public Tool {
protected:
    test_support::ToolResult RunOn(const std::string& input, std::vector<std::string> args,
                                   const std::string& format = "edges") {
        args.insert(args.begin(), {"--format", format, "--no-steps"});
        return Run(args, input);
    }
};

// --- The perfect sampler's draws are uniform ----------------------------------

struct UniformRow {
    const char* name;
    const char* edges;
};

class PerfectSamplerUniform : public Approximate, public testing::WithParamInterface<UniformRow> {};

// Chi-square of 6000 draws against the uniform distribution on the exact
// listing; the bound, df + 8·√(2·df), fails a uniform sampler with chance
// far below 10^-6.
TEST_P(PerfectSamplerUniform, DrawsMatchTheListing) {
    const std::string edges = GetParam().edges;
    const test_support::ToolResult listed = RunOn(edges, {});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::map<std::string, int> seen;
    for (const std::string& line : test_support::OutputLines(listed.out)) seen[line] = 0;
    const int draws = 6000;
    const test_support::ToolResult drawn =
        RunOn(edges, {"--random", std::to_string(draws), "--seed", "11", "--sampler", "perfect"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.err.find("Drawn by the perfect sampler (coupling from the past).\n"),
              std::string::npos)
        << drawn.err;
    for (const std::string& line : test_support::OutputLines(drawn.out)) {
        const auto at = seen.find(line);
        ASSERT_NE(at, seen.end()) << "no linear extension: " << line;
        ++at->second;
    }
    const double expected = static_cast<double>(draws) / static_cast<double>(seen.size());
    double chiSquare = 0;
    for (const auto& [line, count] : seen)
        chiSquare += (count - expected) * (count - expected) / expected;
    const double df = static_cast<double>(seen.size()) - 1;
    EXPECT_LT(chiSquare, df + 8 * std::sqrt(2 * df)) << seen.size() << " extensions";
}

INSTANTIATE_TEST_SUITE_P(Tool, PerfectSamplerUniform,
                         testing::Values(UniformRow{"ChainBesideTwo", "a b\nb c\nd\ne\n"},
                                         UniformRow{"ZigZag", "a b\nc b\nc d\ne d\n"},
                                         UniformRow{"CrownOfThree",
                                                    "a y\na z\nb x\nb z\nc x\nc y\n"},
                                         UniformRow{"TwoChainsOfThree", "a b\nb c\nx y\ny z\n"}),
                         test_support::RowName());

// --- Which sampler draws -------------------------------------------------------

TEST_F(Approximate, TheOrderSizeChoosesTheSampler) {
    const test_support::ToolResult small = RunOn("a b\n", {"--random", "2", "--seed", "1"});
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_NE(small.err.find("Drawn by the exact sampler.\n"), std::string::npos) << small.err;

    const SeededOrder large = SeededMatrixOrder(300, 3, 5);
    const test_support::ToolResult drawn =
        RunOn(large.matrix, {"--random", "40", "--seed", "2"}, "matrix");
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.err.find("Drawn by the perfect sampler (coupling from the past).\n"),
              std::string::npos);
    const std::vector<std::string> lines = test_support::OutputLines(drawn.out);
    ASSERT_EQ(lines.size(), 40u);
    for (const std::string& line : lines) EXPECT_TRUE(IsLinearExtension(large, line)) << line;

    const test_support::ToolResult one =
        RunOn(large.matrix, {"--random", "40", "--seed", "2", "--threads", "1"}, "matrix");
    EXPECT_EQ(one.out, drawn.out);
    const test_support::ToolResult other =
        RunOn(large.matrix, {"--random", "40", "--seed", "3"}, "matrix");
    EXPECT_NE(other.out, drawn.out);
}

// --- Estimates ------------------------------------------------------------------

TEST_F(Approximate, TheEstimateHoldsItsBoundOnAKnownCount) {
    const SeededOrder order = SeededMatrixOrder(44, 3, 9);
    const test_support::ToolResult exact = RunOn(order.matrix, {"--count"}, "matrix");
    ASSERT_EQ(exact.status, 0) << exact.err;
    const double log10Exact = std::log10(std::stod(exact.out));

    const test_support::ToolResult counted =
        RunOn(order.matrix, {"--count", "--approx", "0.2"}, "matrix");
    EXPECT_EQ(counted.out, exact.out);
    EXPECT_NE(counted.err.find("Counted exactly.\n"), std::string::npos) << counted.err;

    for (const char* seed : {"1", "2", "3"}) {
        const test_support::ToolResult estimated = RunOn(
            order.matrix, {"--count", "--approx", "0.2", "--estimator", "--seed", seed}, "matrix");
        ASSERT_EQ(estimated.status, 0) << estimated.err;
        // 0.2 leaves two significant digits; their rounding is below 0.025 in log10.
        EXPECT_TRUE(TwoDigitsScientific(estimated.out)) << estimated.out;
        EXPECT_LT(std::abs(std::log10(std::stod(estimated.out)) - log10Exact),
                  std::log10(1.2) + 0.025)
            << estimated.out << " against " << exact.out;
        EXPECT_NE(estimated.err.find("Estimated by a telescoping product from a tree relaxation, "
                                     "from "),
                  std::string::npos)
            << estimated.err;
        const test_support::ToolResult again =
            RunOn(order.matrix,
                  {"--count", "--approx", "0.2", "--estimator", "--seed", seed, "--threads", "1"},
                  "matrix");
        EXPECT_EQ(again.out, estimated.out);
        EXPECT_EQ(again.err, estimated.err);
    }
}

// --- Estimated statistics -------------------------------------------------------

TEST_F(Approximate, EstimatedStatisticsReachEveryWriter) {
    const std::string edges = "a b\nc\n";
    const test_support::ToolResult json =
        RunOn(edges, {"--stats", "--approx", "0.05", "--estimator", "--json", "--seed", "2"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* key :
         {"\"elements\":[\"a\",\"b\",\"c\"]", "\"draws\":738,", "\"place_probabilities\":[",
          "\"place_probabilities_low\":[", "\"place_probabilities_high\":[",
          "\"before_probabilities\":[[0,1,", "\"before_probabilities_low\":[",
          "\"before_probabilities_high\":[", "\"expected_low\":["})
        EXPECT_NE(json.out.find(key), std::string::npos) << key << " in " << json.out;
    EXPECT_EQ(json.out.find("\"places\""), std::string::npos);
    EXPECT_EQ(json.out.find("\"before\""), std::string::npos);
    EXPECT_NE(json.err.find("Estimated from 738 perfect draws (coupling from the past): each "
                            "chance within 0.05 with probability at least 1 - 0.05, entry by "
                            "entry.\n"),
              std::string::npos)
        << json.err;

    const test_support::ToolResult table =
        RunOn(edges, {"--stats", "--approx", "0.05", "--estimator", "--seed", "2"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("Estimated from 738 perfect draws: each share within 5.00", 0), 0u)
        << table.out;

    const std::filesystem::path plot = Write("p.svg", "");
    const test_support::ToolResult drawn =
        RunOn(edges, {"--stats", "--approx", "0.05", "--estimator", "--plot", plot.string()});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(Read(plot).find("estimated from 738 perfect draws"), std::string::npos);

    // Where the exact engines serve, the exact statistics.
    const test_support::ToolResult exact = RunOn(edges, {"--stats", "--approx", "0.05", "--json"});
    EXPECT_NE(exact.out.find("\"places\":[[2,1,0]"), std::string::npos) << exact.out;
    EXPECT_NE(exact.err.find("Statistics found exactly.\n"), std::string::npos);
}

}  // namespace
