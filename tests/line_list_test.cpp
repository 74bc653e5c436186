#include "engine/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_breaks.h"
#include "line_helpers.h"
#include "memory_lines.h"

namespace orderings {
namespace {

using test_support::MemoryLines;
using test_support::PrintTo;

struct LineListCase {
    const char* name;
    std::string initialText;  // given to SetText
    std::vector<std::string> added;
    std::string text;  // expected whole text afterwards
    std::vector<std::string> lines;
};

class LineListRules : public testing::TestWithParam<LineListCase> {};

using test_support::AllLines;

TEST_P(LineListRules, OneAddPerLine) {
    const LineListCase& c = GetParam();
    MemoryLines list(c.initialText);
    for (const auto& line : c.added) list.Add(line);
    EXPECT_EQ(list.GetText(), c.text);
    EXPECT_EQ(AllLines(list), c.lines);
    EXPECT_EQ(list.Strings(list.Count() + 3), "");
}

TEST_P(LineListRules, OneBlockForAllLines) {
    const LineListCase& c = GetParam();
    MemoryLines list(c.initialText);
    std::string block;
    for (const auto& line : c.added) block += line + "\r\n";
    list.AddLines(block);
    EXPECT_EQ(list.GetText(), c.text);
    EXPECT_EQ(AllLines(list), c.lines);
}

// The rule itself, on a block whose last line may come without its break.
TEST_P(LineListRules, PiecesToAppendFollowTheRule) {
    const LineListCase& c = GetParam();
    const std::string initial = NormalizeLineBreaks(c.initialText);
    std::string block;
    for (const auto& line : c.added) block += line + "\r\n";
    // Only a last line that is not empty can go without its break.
    const bool lastIsEmpty = c.added.empty() || c.added.back().empty();
    const std::string_view withoutLastBreak =
        std::string_view(block).substr(0, block.size() - (lastIsEmpty ? 0 : 2));
    for (const std::string_view given : {std::string_view(block), withoutLastBreak}) {
        std::string text = initial;
        const AppendedPieces appended = PiecesToAppend(EndsOpen(initial), given);
        for (const std::string_view piece : appended.pieces) text += piece;
        EXPECT_EQ(text, c.text) << "block " << testing::PrintToString(std::string(given));
        EXPECT_EQ(appended.Size(), c.text.size() - initial.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineListRules,
    testing::Values(
        LineListCase{"Empty", "", {}, "", {}},
        LineListCase{"OneLineWithoutBreak", "x", {}, "x", {"x"}},
        LineListCase{"OneLineWithBreak", "x\r\n", {}, "x\r\n", {"x"}},
        LineListCase{"TwoBreaksLeaveAnEmptyLine", "x\r\n\r\n", {}, "x\r\n\r\n", {"x", ""}},
        LineListCase{"OnlyABreak", "\r\n", {}, "\r\n", {""}},
        LineListCase{"LoneBreaksBecomeCrLf",
                     "a\nb\rc\r\n\n\rd",
                     {},
                     "a\r\nb\r\nc\r\n\r\n\r\nd",
                     {"a", "b", "c", "", "", "d"}},
        LineListCase{"AddToEmpty", "", {"a", "b"}, "a\r\nb\r\n", {"a", "b"}},
        LineListCase{"AddAfterBreak", "x\r\n", {"a"}, "x\r\na\r\n", {"x", "a"}},
        LineListCase{
            "AddToOpenLinePutsBreakFirst", "x", {"a", "b"}, "x\r\na\r\nb", {"x", "a", "b"}},
        LineListCase{"EmptyAddClosesOpenLine", "x", {"", "a"}, "x\r\na\r\n", {"x", "a"}},
        LineListCase{"EmptyAddAmongOthersClosesOpenLine",
                     "x",
                     {"a", "", "b"},
                     "x\r\na\r\nb\r\n",
                     {"x", "a", "b"}},
        LineListCase{"EmptyAddToEmpty", "", {""}, "\r\n", {""}},
        LineListCase{"EmptyAddsAfterBreak", "x\r\n", {"", ""}, "x\r\n\r\n\r\n", {"x", "", ""}}),
    test_support::RowName());

TEST(LineBreaks, NormalizeEveryKindOfBreak) {
    EXPECT_EQ(NormalizeLineBreaks("a\r\nb\nc\rd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
    EXPECT_EQ(NormalizeLineBreaks("\r"), "\r\n");
    EXPECT_EQ(NormalizeLineBreaks(""), "");
}

TEST(LineBreaks, NothingAfterNulCounts) {
    using namespace std::string_literals;
    EXPECT_EQ(BeforeFirstNul("ab\0cd\0"s), "ab");
    EXPECT_EQ(BeforeFirstNul("abc"), "abc");
    EXPECT_EQ(BeforeFirstNul("\0x"s), "");
}

}  // namespace
}  // namespace orderings
