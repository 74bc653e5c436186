// The named formats through the tool: edges, matrices and DOT graphs read
// alike, several files each a run of its own, the answers for named
// elements, and each input error once, in the tool's one error form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/name_index.h"
#include "cli_tool.h"
#include "line_helpers.h"
#include "memory_lines.h"

namespace {

using test_support::Tool;

// The poset "a before b, b before f, g free" in each named format.
constexpr const char* kEdges = "a b\nb f\ng\n";
constexpr const char* kMatrix = "0 1 0 0\n0 0 1 0\n0 0 0 0\n0 0 0 0\n";
constexpr const char* kDot = "digraph { a -> b -> f; g }\n";

// The index keeps first appearances in order and finds each name again
// across its growth, names that differ only late or in length included.
TEST(NameIndex, FindsEveryNameAgainInOrderOfFirstAppearance) {
    orderings::cli::NameIndex index;
    const auto name = [](std::size_t k) {
        return "element-" + std::to_string(k % 7) + "-" + std::to_string(k);
    };
    for (std::size_t k = 0; k < 5000; ++k) EXPECT_EQ(index.Add(name(k)), std::make_pair(k, true));
    for (std::size_t k = 5000; k-- > 0;) EXPECT_EQ(index.Add(name(k)), std::make_pair(k, false));
    EXPECT_EQ(index.Add(""), std::make_pair(std::size_t{5000}, true));
    EXPECT_EQ(index.Add("element-0-0"), std::make_pair(std::size_t{0}, false));
    EXPECT_EQ(index.Add("element-0-00"), std::make_pair(std::size_t{5001}, true));
    ASSERT_EQ(index.Names().size(), 5002u);
    EXPECT_EQ(index.Names()[4999], name(4999));
}

TEST_F(Tool, EdgesMatrixAndDotReadTheSameOrder) {
    const test_support::ToolResult edges = Run({"--format", "edges"}, kEdges);
    EXPECT_EQ(edges.status, 0) << edges.err;
    EXPECT_EQ(edges.out, "a b f g\na b g f\na g b f\ng a b f\n");
    EXPECT_EQ(edges.err,
              "Starting new specification [a b f g] with 4 variables.\n"
              "Generating orderings finished. With steps: generator 49; controler 58\n");
    const test_support::ToolResult matrix = Run({"--format", "matrix"}, kMatrix);
    EXPECT_EQ(matrix.out, "0 1 2 3\n0 1 3 2\n0 3 1 2\n3 0 1 2\n");
    EXPECT_EQ(matrix.err,
              "Starting new specification [0 1 2 3] with 4 variables.\n"
              "Generating orderings finished. With steps: generator 49; controler 58\n");
    // A file named .dot is read as DOT without --format.
    const test_support::ToolResult dot = Run({Write("order.dot", kDot).string()});
    EXPECT_EQ(dot.out, edges.out);
    EXPECT_EQ(dot.err, edges.err);
}

TEST_F(Tool, NamedElementsAnswerEveryMode) {
    const std::string file = Write("order.txt", kEdges).string();
    const auto out = [&](std::vector<std::string> args) {
        args.push_back("--no-steps");
        args.insert(args.begin(), {"--format", "edges"});
        args.push_back(file);
        return Run(args).out;
    };
    EXPECT_EQ(out({"--count"}), "4\n");
    EXPECT_EQ(out({"--from", "2", "--limit", "2"}), "a b g f\na g b f\n");
    EXPECT_EQ(out({"--rank", "a g b f"}), "3\n");
    EXPECT_EQ(out({"--rank", "g f b a"}), "0\n");
    const std::vector<std::string> drawn =
        test_support::AllLines(test_support::MemoryLines(out({"--random", "5", "--seed", "4"})));
    EXPECT_EQ(drawn.size(), 5u);
    EXPECT_EQ(out({"--stats", "--json"}).substr(0, 32), R"({"elements":["a","b","f","g"],"o)");
    // The letters of the same relation draw the same orderings.
    const std::string letters = Run({"--random", "5", "--seed", "4", "--no-steps",
                                     Write("letters.txt", "abfg\nabbf\n").string()})
                                    .out;
    std::string spelled;
    for (const std::string& line : drawn) {
        for (const char c : line)
            if (c != ' ') spelled += c;
        spelled += '\n';
    }
    EXPECT_EQ(spelled, letters);
}

TEST_F(Tool, EachFileIsARunOfItsOwn) {
    const std::string letters = Write("first.txt", "ab\n\n").string();
    const std::string edges = Write("second.txt", "x y\n---\nz\n").string();
    const test_support::ToolResult result =
        Run({"--count", "--format", "edges", edges, "--no-steps"});
    EXPECT_EQ(result.out, "1\n1\n");
    const test_support::ToolResult both =
        Run({"--count", "--no-steps", letters, Write("third.dot", kDot).string()});
    EXPECT_EQ(both.out, "2\n4\n");
    EXPECT_EQ(both.status, 0);
}

struct ErrorRow {
    const char* name;
    const char* format;
    std::string input;
    std::string line;  // what follows "orderings-cli: -:"
};

class NamedInputErrors : public Tool, public testing::WithParamInterface<ErrorRow> {};

TEST_P(NamedInputErrors, EndTheRunWithOneLineAfterTheAnswersBefore) {
    const ErrorRow& row = GetParam();
    const std::string good = std::string(row.format) == "matrix" ? "0\n---\n"
                             : std::string(row.format) == "dot"  ? "digraph { q }\n"
                                                                 : "q\n---\n";
    const test_support::ToolResult result =
        Run({"--count", "--no-steps", "--format", row.format}, good + row.input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "1\n");
    const std::vector<std::string> log =
        test_support::AllLines(test_support::MemoryLines(result.err));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "orderings-cli: -:" + row.line);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NamedInputErrors,
    testing::Values(
        ErrorRow{"Cycle", "edges", "a b\nb c\nc a\n", "5: cycle: a -> b -> c -> a"},
        ErrorRow{"SelfPair", "edges", "a a\n", "3: cycle: a -> a"},
        ErrorRow{"ThreeNames", "edges", "a b  c\n",
                 "3:6: a line of three or more names: one name "
                 "declares an element, two say the first comes "
                 "before the second"},
        ErrorRow{"ControlCharacterInAName", "edges", "a\x01 b\n",
                 "3:2: a name holds a control character"},
        ErrorRow{"NameNotUtf8", "edges", "a b\xC3(\n", "3:4: a name is not valid UTF-8"},
        ErrorRow{"NotSquare", "matrix", "0 1\n0 0\n0 0\n",
                 "5: a matrix of 2 columns has more than 2 rows: it must be square"},
        ErrorRow{"ShortRow", "matrix", "0 1 0\n0 0\n",
                 "4: a row of 2 numbers in a matrix of 3 columns"},
        ErrorRow{"NotAnInteger", "matrix", "0 x\n0 0\n",
                 "3:3: row 0, column 1 holds 'x', which is no decimal integer"},
        ErrorRow{"Diagonal", "matrix", "0 0\n0 5\n",
                 "4:3: row 1, column 1: the diagonal is not zero, but no element comes before "
                 "itself"},
        ErrorRow{"MatrixCycle", "matrix", "0 1\n1 0\n", "4: cycle: 0 -> 1 -> 0"},
        ErrorRow{"DotNameWithABlank", "dot", "digraph { \"x y\" }\n",
                 "2: a name holds a blank: 'x y'"},
        ErrorRow{"DotEmptyName", "dot", "digraph { r \"\" }\n", "2: a name is empty: ''"},
        ErrorRow{"DotUndirected", "dot", "graph { a -- b }\n",
                 "2: the graph is not directed: a partial order is a digraph"},
        ErrorRow{"DotCycle", "dot", "digraph { a -> b -> a }\n", "2: cycle: a -> b -> a"},
        ErrorRow{"DotSyntax", "dot", "digraph { a -> ; }\n", "2: syntax error in line 2 near ';'"}),
    test_support::RowName());

}  // namespace
