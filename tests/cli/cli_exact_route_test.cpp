// A partial order of named elements past the letters' ordering space (40
// elements, more classes than its sets hold) answered by the exact stage
// in every mode, and the memory limit's log line.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli_tool.h"
#include "engine/answers/exact_extensions.h"
#include "orderings/linear_extensions.h"
#include "orderings/partial_order.h"
#include "seeded_matrix_order.h"

namespace {

using test_support::Tool;

std::string Spelled(const std::vector<std::size_t>& extension) {
    std::string line;
    for (const std::size_t e : extension) line += (line.empty() ? "" : " ") + std::to_string(e);
    return line;
}

class ExactRoute : public Tool {
protected:
    void SetUp() override {
        Tool::SetUp();
        matrix_ = test_support::SeededMatrixOrder(40, 3, 17);
        order_ = orderings::PartialOrder::OfMatrix(40, matrix_.cells);
        ASSERT_FALSE(orderings::detail::OrderingSpaceServes(order_));
    }
    test_support::ToolResult RunMatrix(std::vector<std::string> args) {
        args.insert(args.begin(), {"--format", "matrix", "--no-steps"});
        return Run(args, matrix_.matrix);
    }
    test_support::SeededOrder matrix_;
    orderings::PartialOrder order_;
};

TEST_F(ExactRoute, EveryModeAnswers) {
    const orderings::LinearExtensions extensions(order_);
    const mpz_class count = extensions.Count();

    const test_support::ToolResult counted = RunMatrix({"--count"});
    EXPECT_EQ(counted.status, 0) << counted.err;
    EXPECT_EQ(counted.out, count.get_str() + "\n");

    const test_support::ToolResult slice = RunMatrix({"--from", "1000", "--limit", "3"});
    EXPECT_EQ(slice.status, 0) << slice.err;
    const std::vector<std::string> lines = test_support::OutputLines(slice.out);
    ASSERT_EQ(lines.size(), 3u);
    for (unsigned long k = 0; k < 3; ++k) EXPECT_EQ(lines[k], Spelled(extensions.At(999 + k)));

    const test_support::ToolResult ranked = RunMatrix({"--rank", lines[2]});
    EXPECT_EQ(ranked.status, 0) << ranked.err;
    EXPECT_EQ(ranked.out, "1002\n");

    const test_support::ToolResult drawn = RunMatrix({"--random", "6", "--seed", "3"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    const auto draws = extensions.Draw(6, 3);
    std::string expected;
    for (const auto& extension : draws) expected += Spelled(extension) + "\n";
    EXPECT_EQ(drawn.out, expected);

    const test_support::ToolResult stats = RunMatrix({"--stats", "--json"});
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_NE(stats.out.find(count.get_str()), std::string::npos) << stats.out;
}

TEST_F(ExactRoute, DrawsAreTheSameOnOneThread) {
    const test_support::ToolResult all = RunMatrix({"--random", "4100", "--seed", "8"});
    const test_support::ToolResult one =
        RunMatrix({"--random", "4100", "--seed", "8", "--threads", "1"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(test_support::OutputLines(all.out).size(), 4100u);
    EXPECT_EQ(one.out, all.out);
}

// Past the limit the order is not computed, the run goes on with the next
// one, and ends with status 1.
TEST_F(ExactRoute, TheMemoryLimitIsALogLine) {
    const test_support::ToolResult limited =
        Run({"--format", "matrix", "--no-steps", "--count", "--memory", "1K"},
            matrix_.matrix + "---\n0 1\n0 0\n");
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.out, "1\n");
    EXPECT_NE(limited.err.find("Not computed: the exact tables of this partial order need about "),
              std::string::npos)
        << limited.err;
    EXPECT_NE(limited.err.find(" GiB, past the memory limit of 0.00000095 GiB."), std::string::npos)
        << limited.err;
    const test_support::ToolResult refused = Run({"--count", "--memory", "8X"}, "");
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("--memory"), std::string::npos) << refused.err;
}

struct MemoryRow {
    const char* name;
    std::string value;
    std::size_t bytes;  // 0: refused
};

class MemoryOption : public testing::TestWithParam<MemoryRow> {};

TEST_P(MemoryOption, ReadsBytesWithBinarySuffixes) {
    const MemoryRow& row = GetParam();
    const char* argv[] = {"orderings-cli", "--count", "--memory", row.value.c_str()};
    const orderings::cli::ParsedOptions parsed = orderings::cli::ParseOptions(4, argv);
    if (row.bytes == 0) {
        EXPECT_NE(parsed.usageError.find("--memory"), std::string::npos) << parsed.usageError;
    } else {
        EXPECT_EQ(parsed.usageError, "");
        EXPECT_EQ(parsed.options.memoryLimit, row.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MemoryOption,
    testing::Values(MemoryRow{"Bytes", "1000", 1000}, MemoryRow{"KiB", "1K", 1024},
                    MemoryRow{"MiB", "512M", std::size_t{512} << 20},
                    MemoryRow{"GiBSmallLetter", "8g", std::size_t{8} << 30},
                    MemoryRow{"TiB", "2T", std::size_t{2} << 40}, MemoryRow{"Zero", "0", 0},
                    MemoryRow{"OtherSuffix", "8X", 0}, MemoryRow{"SuffixAlone", "G", 0},
                    MemoryRow{"Negative", "-1", 0}, MemoryRow{"PastSixtyFourBits", "20000000T", 0}),
    [](const testing::TestParamInfo<MemoryRow>& row) { return std::string(row.param.name); });

}  // namespace
