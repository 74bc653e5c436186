// The place statistics as the tool writes them: the JSON line read back by
// a standard JSON parser.
#include "cli/stats_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_tool.h"
#include "line_helpers.h"

namespace {

using orderings::PlaceStatistics;
using test_support::PrintTo;
using test_support::Tool;

using Counts = std::vector<std::vector<mpz_class>>;

// `n` by `n` counts, `diagonal` on the diagonal and `elsewhere` off it.
Counts Square(std::size_t n, const mpz_class& elsewhere, const mpz_class& diagonal) {
    Counts counts(n, std::vector<mpz_class>(n, elsewhere));
    for (std::size_t i = 0; i < n; ++i) counts[i][i] = diagonal;
    return counts;
}

// `n` variables without pairs: each place and each order equally often.
PlaceStatistics Free(const std::string& variables, const mpz_class& orderings, double spread) {
    const std::size_t n = variables.size();
    const mpz_class place = orderings / static_cast<unsigned long>(n);
    return {variables,
            orderings,
            Counts(n, std::vector<mpz_class>(n, place)),
            Square(n, orderings / 2, 0),
            std::vector<double>(n, static_cast<double>(n + 1) / 2),
            std::vector<double>(n, spread),
            std::pair{0, 1},
            {}};
}

// "abc" with a before b: abc, acb, cab.
const PlaceStatistics kAThenB{"abc",
                              3,
                              {{2, 1, 0}, {0, 1, 2}, {1, 1, 1}},
                              {{0, 3, 2}, {0, 0, 1}, {1, 2, 0}},
                              {1.3333333333333333, 2.6666666666666665, 2},
                              {0.4714045207910317, 0.4714045207910317, 0.816496580927726},
                              std::pair{0, 2},
                              {}};

PlaceStatistics NoOrdering(const std::string& variables, std::vector<int> cycle) {
    const std::size_t n = variables.size();
    return {variables, 0, Square(n, 0, 0), Square(n, 0, 0), {}, {}, std::nullopt, cycle};
}

struct ChildResult {
    int status = -1;
    std::string out;
};

// Runs `argv` (found on PATH) to its end, its standard output caught.
ChildResult RunChild(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// --- JSON -------------------------------------------------------------------

// Reads the file as strict UTF-8 JSON (no NaN or Infinity) and writes it
// back as Python's json module does, keys in the order read, ASCII only.
constexpr const char* kJsonBack = R"(
import json, sys
def refuse(constant):
    sys.exit('not JSON: ' + constant)
value = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'), parse_constant=refuse)
print(json.dumps(value), end='')
)";

struct JsonRow {
    const char* name;
    PlaceStatistics stats;
    // What Python writes back.
    std::string back;
};

class JsonLine : public Tool, public testing::WithParamInterface<JsonRow> {};

TEST_P(JsonLine, ReadsBackExactly) {
    const std::string line = orderings::cli::StatsJson(GetParam().stats);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    const ChildResult back = RunChild({"python3", "-c", kJsonBack, Write("line.json", line)});
    EXPECT_EQ(back.status, 0) << line;
    EXPECT_EQ(back.out, GetParam().back) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JsonLine,
    testing::Values(
        JsonRow{"AThenB", kAThenB,
                R"({"variables": "abc", "orderings": 3, )"
                R"("places": [[2, 1, 0], [0, 1, 2], [1, 1, 1]], )"
                R"("before": [[0, 3, 2], [0, 0, 1], [1, 2, 0]], )"
                R"("expected": [1.3333333333333333, 2.6666666666666665, 2], )"
                R"("spread": [0.4714045207910317, 0.4714045207910317, 0.816496580927726], )"
                R"("balanced": [0, 2], "cycle": null})"},
        // Counts past 64 bits: three free variables, each ordering counted
        // 2^64 + 1 times.
        JsonRow{"PastSixtyFourBits",
                Free("abc", mpz_class("110680464442257309702"), 0.816496580927726),
                R"({"variables": "abc", "orderings": 110680464442257309702, )"
                R"("places": [[36893488147419103234, 36893488147419103234, )"
                R"(36893488147419103234], [36893488147419103234, 36893488147419103234, )"
                R"(36893488147419103234], [36893488147419103234, 36893488147419103234, )"
                R"(36893488147419103234]], "before": [[0, 55340232221128654851, )"
                R"(55340232221128654851], [55340232221128654851, 0, 55340232221128654851], )"
                R"([55340232221128654851, 55340232221128654851, 0]], "expected": [2, 2, 2], )"
                R"("spread": [0.816496580927726, 0.816496580927726, 0.816496580927726], )"
                R"("balanced": [0, 1], "cycle": null})"},
        JsonRow{"NoOrdering", NoOrdering("ab", {0, 1}),
                R"({"variables": "ab", "orderings": 0, "places": [[0, 0], [0, 0]], )"
                R"("before": [[0, 0], [0, 0]], "expected": null, "spread": null, )"
                R"("balanced": null, "cycle": [0, 1]})"},
        // A quote, a tab, the byte 0xE9, a backslash and the byte 0x01.
        JsonRow{"EscapedCharacters", Free("\"\t\xE9\\\x01", 120, 1.4142135623730951),
                R"({"variables": "\"\t\u00e9\\\u0001", "orderings": 120, )"
                R"("places": [[24, 24, 24, 24, 24], [24, 24, 24, 24, 24], )"
                R"([24, 24, 24, 24, 24], [24, 24, 24, 24, 24], [24, 24, 24, 24, 24]], )"
                R"("before": [[0, 60, 60, 60, 60], [60, 0, 60, 60, 60], [60, 60, 0, 60, 60], )"
                R"([60, 60, 60, 0, 60], [60, 60, 60, 60, 0]], "expected": [3, 3, 3, 3, 3], )"
                R"("spread": [1.4142135623730951, 1.4142135623730951, 1.4142135623730951, )"
                R"(1.4142135623730951, 1.4142135623730951], "balanced": [0, 1], "cycle": null})"}),
    test_support::RowName());

}  // namespace
