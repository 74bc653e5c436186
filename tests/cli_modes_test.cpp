// orderings-cli's modes against its own listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_tool.h"
#include "line_helpers.h"

namespace {

using test_support::Tool;
using test_support::ToolResult;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = from; i < lines.size() && i - from < count; ++i) text += lines[i] + "\n";
    return text;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// --- Every mode against the listing, one specification at a time -----------

struct SpecificationRow {
    const char* name;
    const char* input;
};

void PrintTo(const SpecificationRow& row, std::ostream* out) { *out << row.name; }

class AgainstTheListing : public Tool, public testing::WithParamInterface<SpecificationRow> {
protected:
    void SetUp() override {
        Tool::SetUp();
        listing_ = Run({}, GetParam().input);
        listed_ = Lines(listing_.out);
    }

    // Runs a mode and checks that only standard output changed.
    std::string Mode(const std::vector<std::string>& args) {
        const ToolResult result = Run(args, GetParam().input);
        EXPECT_EQ(result.status, listing_.status);
        EXPECT_EQ(result.err, listing_.err);
        return result.out;
    }

    ToolResult listing_;
    std::vector<std::string> listed_;
};

const SpecificationRow kSpecifications[] = {
    {"Letters", "abcd\n\n"},
    {"Pairs", "a b f g\na b b f\n"},
    // The same word at several places: a place is that of the first.
    {"RepeatedLetters", "aab\n\n"},
    {"RepeatedLettersWithAPair", "abca\nbc\n"},
    {"OtherCharacters", "a1b;\nba\n"},
    {"Cycle", "abc\nabba\n"},
    {"NoVariables", "\n\n"},
};

TEST_P(AgainstTheListing, CountIsTheNumberOfListedLines) {
    EXPECT_EQ(Mode({"--count"}), std::to_string(listed_.size()) + "\n");
}

TEST_P(AgainstTheListing, SlicesAreSlicesOfTheListing) {
    const std::size_t n = listed_.size();
    struct Slice {
        std::optional<std::string> from;
        std::optional<std::size_t> limit;
    };
    const std::string last = std::to_string(std::max<std::size_t>(n, 1));
    const std::string past = std::to_string(n + 1);
    const Slice slices[] = {
        {std::nullopt, 0},    {std::nullopt, 1}, {std::nullopt, n + 3},
        {"1", std::nullopt},  {"2", 2},          {last, std::nullopt},
        {past, std::nullopt}, {past, 5},         {"1000000000000000000000000000000", 1},
    };
    for (const Slice& slice : slices) {
        std::vector<std::string> args;
        if (slice.from) args.insert(args.end(), {"--from", *slice.from});
        if (slice.limit) args.insert(args.end(), {"--limit", std::to_string(*slice.limit)});
        SCOPED_TRACE(testing::PrintToString(args));
        const std::size_t first = !slice.from               ? 0
                                  : slice.from->size() > 18 ? n
                                                            : std::stoul(*slice.from) - 1;
        EXPECT_EQ(Mode(args), Joined(listed_, first, slice.limit.value_or(n)));
    }
}

TEST_P(AgainstTheListing, RankIsTheFirstPlaceOfAWord) {
    std::map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < listed_.size(); ++i) first.emplace(listed_[i], i + 1);
    for (const auto& [word, place] : first)
        EXPECT_EQ(Mode({"--rank", word}), std::to_string(place) + "\n") << word;
    // Too long, and a word of the letters that is no ordering.
    std::string reversed(listed_.empty() ? "ba" : listed_.front());
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Mode({"--rank", reversed + "a"}), "0\n");
    if (!first.contains(reversed)) {
        EXPECT_EQ(Mode({"--rank", reversed}), "0\n");
    }
}

TEST_P(AgainstTheListing, DrawsAreOrderingsAndASeedRepeatsThem) {
    const std::string drawn = Mode({"--random", "40", "--seed", "9"});
    const std::vector<std::string> lines = Lines(drawn);
    EXPECT_EQ(lines.size(), listed_.empty() ? 0u : 40u);
    for (const std::string& line : lines)
        EXPECT_NE(std::find(listed_.begin(), listed_.end(), line), listed_.end()) << line;
    EXPECT_EQ(Mode({"--seed", "9", "--random", "40"}), drawn);
    if (std::set<std::string>(listed_.begin(), listed_.end()).size() > 1) {
        // 40 draws alike from two seeds: less likely than 2^-40.
        EXPECT_NE(Mode({"--random", "40", "--seed", "10"}), drawn);
        EXPECT_NE(Mode({"--random", "40"}), Mode({"--random", "40"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AgainstTheListing, testing::ValuesIn(kSpecifications),
                         test_support::RowName());

// --- Every mode over several specifications ---------------------------------

struct ModeRow {
    const char* name;
    std::vector<std::string> args;
    // What standard output holds; nothing to compare for the draws.
    std::optional<std::string> out;
};

void PrintTo(const ModeRow& row, std::ostream* out) { *out << row.name; }

class EveryMode : public Tool, public testing::WithParamInterface<ModeRow> {};

// Six orderings, one, and an input error that ends the run.
constexpr const char* kThreeSpecifications = "abc\n\nba\nab\nxy\nxz\n";

const ModeRow kModes[] = {
    {"List", {}, "abc\nacb\nbac\nbca\ncab\ncba\nab\n"},
    {"Count", {"--count"}, "6\n1\n"},
    {"Limit", {"--limit", "2"}, "abc\nacb\nab\n"},
    {"From", {"--from", "5"}, "cab\ncba\n"},
    {"FromWithLimit", {"--limit", "1", "--from", "2"}, "acb\n"},
    {"Rank", {"--rank", "ab"}, "0\n1\n"},
    {"Random", {"--random", "3", "--seed", "1"}, std::nullopt},
};

TEST_P(EveryMode, KeepsTheLogAndTheStatusAndTakesCrLf) {
    const ToolResult listing = Run({}, kThreeSpecifications);
    ASSERT_EQ(listing.status, 1);
    ASSERT_NE(listing.err.find("ERROR - 2. char on 6. line is not in definition!"),
              std::string::npos);

    const ToolResult result = Run(GetParam().args, kThreeSpecifications);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, listing.err);
    if (GetParam().out) {
        EXPECT_EQ(result.out, *GetParam().out);
    } else {
        const std::vector<std::string> lines = Lines(result.out);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(Joined(lines, 3, 3), "ab\nab\nab\n");
    }

    std::vector<std::string> crlf = GetParam().args;
    crlf.push_back("--crlf");
    const ToolResult withCrLf = Run(crlf, kThreeSpecifications);
    EXPECT_EQ(withCrLf.status, 1);
    EXPECT_EQ(withCrLf.err, listing.err);
    EXPECT_EQ(withCrLf.out, WithCrLf(result.out));
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryMode, testing::ValuesIn(kModes), test_support::RowName());

// 26 letters without pairs: 26! orderings, past 64 bits.
TEST_F(Tool, PlacesBeyondSixtyFourBits) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const std::string input = letters + "\n\n";
    const std::string factorial = "403291461126605635584000000";
    const std::string last(letters.rbegin(), letters.rend());
    const std::string beforeLast = last.substr(0, 24) + "ab";
    const auto out = [&](const std::vector<std::string>& args) {
        const ToolResult result = Run(args, input);
        EXPECT_EQ(result.status, 0);
        return result.out;
    };
    EXPECT_EQ(out({"--count"}), factorial + "\n");
    EXPECT_EQ(out({"--rank", last}), factorial + "\n");
    EXPECT_EQ(out({"--from", "403291461126605635583999999", "--limit", "5"}),
              beforeLast + "\n" + last + "\n");
    EXPECT_EQ(out({"--from", "403291461126605635584000001"}), "");
    const std::string far = "10000000000000000000000000";
    const std::vector<std::string> there = Lines(out({"--from", far, "--limit", "2"}));
    ASSERT_EQ(there.size(), 2u);
    EXPECT_EQ(out({"--rank", there[0]}), far + "\n");
    EXPECT_EQ(out({"--rank", there[1]}), "10000000000000000000000001\n");
}

// Each example of --help, run on the specification it names.
TEST_F(Tool, HelpExamplesHold) {
    const ToolResult help = Run({"--help"});
    const std::string text = help.out;
    const std::size_t examples = text.find("\nExamples");
    ASSERT_NE(examples, std::string::npos);
    Write("in.txt", "a b f g\na b b f\n");
    int checked = 0;
    std::istringstream lines(text.substr(text.find('\n', examples + 1) + 1));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        ASSERT_EQ(word, "orderings-cli") << line;
        std::vector<std::string> args;
        while (words >> word && word != "in.txt") args.push_back(word);
        std::string shown;
        while (words >> word) shown += word + "\n";
        SCOPED_TRACE(line);
        args.push_back("in.txt");
        EXPECT_EQ(Run(args).out, shown);
        ++checked;
    }
    EXPECT_GE(checked, 7);
    for (const char* option : {"--count", "--limit M", "--from K", "--rank ORDERING", "--random N",
                               "--seed S", "--crlf"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
