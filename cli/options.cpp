#include "cli/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include <CLI/CLI.hpp>

namespace orderings::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: orderings-cli [OPTION]... [FILE]\n"
    "List every ordering of each specification in FILE (or standard input\n"
    "when FILE is absent or -); or count them, list a part of them, find the\n"
    "place of one, or draw some at random.\n"
    "\n"
    "A specification is two lines: the variables, one character each, and\n"
    "the constraints, read as pairs: \"a b b f\" means a before b, b before f.\n"
    "Spaces between the characters are optional.\n"
    "\n"
    "Orderings go to standard output, one per line, in lexicographic order of\n"
    "the variables as written; the log (each specification's start, its step\n"
    "counts, input errors) goes to standard error. Lines may end in CR LF, CR\n"
    "or LF; nothing after a NUL byte counts.\n"
    "\n"
    "Modes, one at a time; each writes its lines per specification, and the\n"
    "log and the exit status are those of the listing:\n"
    "  (none)           every ordering\n"
    "  --count          one line: how many orderings there are, 0 for none\n"
    "  --limit M        the first M orderings\n"
    "  --from K         the orderings from the K-th on (the first is 1), at\n"
    "                   most M of them with --limit M; nothing when K is past\n"
    "                   the last\n"
    "  --rank ORDERING  one line: the place of ORDERING in the listing (from\n"
    "                   1), or 0 when it is none of them; when letters repeat,\n"
    "                   the first place that spells it\n"
    "  --random N       N orderings drawn at random, each as likely as any\n"
    "                   other, independently (one may come more than once)\n"
    "  --seed S         with --random: draw from seed S, which gives the same\n"
    "                   lines on every machine; without it a fresh seed is used\n"
    "K, M, N and S are whole numbers in decimal: K of any size, M, N and S\n"
    "at most 18446744073709551615. Spaces in ORDERING are left out.\n"
    "\n"
    "Other options:\n"
    "  --crlf           end output lines with CR LF, as the window's save does\n"
    "  --no-progress    no progress line: while orderings are written and\n"
    "                   standard error is a terminal but standard output is\n"
    "                   not, a line there shows how far it is\n"
    "  -h, --help       show this help and exit\n"
    "  --               end the options: FILE may then start with -\n"
    "\n"
    "Examples, lines side by side, where in.txt is \"a b f g\" / \"a b b f\":\n"
    "  orderings-cli in.txt                       abfg abgf agbf gabf\n"
    "  orderings-cli --count in.txt               4\n"
    "  orderings-cli --limit 2 in.txt             abfg abgf\n"
    "  orderings-cli --from 3 in.txt              agbf gabf\n"
    "  orderings-cli --from 2 --limit 2 in.txt    abgf agbf\n"
    "  orderings-cli --rank agbf in.txt           3\n"
    "  orderings-cli --random 4 --seed 2 in.txt   abfg gabf agbf abgf\n"
    "\n"
    "Exit status: 0 when every specification ran (or the reader of standard\n"
    "output went away, which ends the tool quietly), 1 when an input error\n"
    "ended the run, 2 for bad usage or a file that cannot be read or written.\n"
    "See orderings-cli(1).\n";

constexpr std::string_view kSeparator = "--";

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

constexpr std::string_view kFlags[] = {"--crlf", "--help", "--count", "--no-progress"};

// The options that take a value, in the order of Options' fields.
constexpr std::string_view kFrom = "--from";
constexpr std::string_view kLimit = "--limit";
constexpr std::string_view kRank = "--rank";
constexpr std::string_view kRandom = "--random";
constexpr std::string_view kSeed = "--seed";
constexpr std::array<std::string_view, 5> kValued = {kFrom, kLimit, kRank, kRandom, kSeed};

bool IsValued(std::string_view word) {
    return std::find(kValued.begin(), kValued.end(), word) != kValued.end();
}

// The flag that a word such as "--crlf=1" gives a value to, if any.
std::string_view FlagGivenAValue(const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == kSeparator) break;
        // The word after a valued option is its value, whatever it looks like.
        if (IsValued(word)) {
            ++i;
            continue;
        }
        for (const std::string_view flag : kFlags) {
            if (word.starts_with(flag) && word.substr(flag.size()).starts_with('=')) return flag;
        }
    }
    return {};
}

// What is wrong with the values of the options that take one, read as CLI11
// reads them: a value missing (last word, or "--limit=" with nothing after
// the '='), or an option given twice. Empty when neither.
std::string ValueProblem(const std::vector<std::string_view>& words) {
    std::array<int, kValued.size()> given{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == kSeparator) break;
        for (std::size_t k = 0; k < kValued.size(); ++k) {
            const std::string_view name = kValued[k];
            if (!word.starts_with(name)) continue;
            const std::string_view rest = word.substr(name.size());
            if (rest.empty()) {
                if (i + 1 == words.size()) return "option " + Quoted(name) + " needs a value";
                ++i;
            } else if (rest == "=") {
                return "option " + Quoted(name) + " needs a value";
            } else if (!rest.starts_with('=')) {
                continue;
            }
            if (++given[k] > 1) return "option " + Quoted(name) + " given more than once";
            break;
        }
    }
    return {};
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A 64-bit count from the value of `option`, or the reason it is none.
std::optional<std::uint64_t> ParseCount(std::string_view option, std::string_view text,
                                        std::string& error) {
    if (!AllDigits(text)) {
        error =
            "option " + Quoted(option) + " takes a whole number of 0 or more, not " + Quoted(text);
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size()) {
        error = "option " + Quoted(option) + " takes a number up to " +
                std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " + Quoted(text);
        return std::nullopt;
    }
    return value;
}

// A place from 1 on, of any size, from the value of `option`.
std::optional<mpz_class> ParsePlace(std::string_view option, std::string_view text,
                                    std::string& error) {
    if (AllDigits(text)) {
        mpz_class value(std::string(text), 10);
        if (value > 0) return value;
    }
    error = "option " + Quoted(option) + " takes a whole number of 1 or more, not " + Quoted(text);
    return std::nullopt;
}

std::string WithoutSpaces(std::string_view word) {
    std::string out;
    for (const char c : word)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    ParsedOptions parsed;
    Options& options = parsed.options;
    std::vector<std::string> files;
    bool noProgress = false;
    std::string from, limit, rank, random, seed;

    CLI::App app;
    // The help text is the tool's own, and a usage error wins over --help.
    app.set_help_flag();
    app.add_flag("--crlf", options.crlf)->disable_flag_override();
    app.add_flag("-h,--help", options.help)->disable_flag_override();
    app.add_flag("--no-progress", noProgress)->disable_flag_override();
    CLI::Option* const count = app.add_flag("--count")->disable_flag_override();
    // Values are taken as text and read here, to name what is wrong with them.
    CLI::Option* const fromOption = app.add_option(std::string(kFrom), from);
    CLI::Option* const limitOption = app.add_option(std::string(kLimit), limit);
    CLI::Option* const rankOption = app.add_option(std::string(kRank), rank);
    CLI::Option* const randomOption = app.add_option(std::string(kRandom), random);
    CLI::Option* const seedOption = app.add_option(std::string(kSeed), seed);
    app.add_option("FILE", files);
    // Unknown options are collected rather than thrown, to name the first.
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch& error) {
        const std::string_view flag = FlagGivenAValue(words);
        const std::string valueProblem = ValueProblem(words);
        parsed.usageError = !flag.empty()           ? "option " + Quoted(flag) + " takes no value"
                            : !valueProblem.empty() ? valueProblem
                                                    : std::string(error.what());
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.usageError = error.what();
        return parsed;
    }

    // CLI11 takes "--crlf=" with an empty value for the flag itself, and
    // "--limit= 3" for "--limit 3".
    if (const std::string_view flag = FlagGivenAValue(words); !flag.empty()) {
        parsed.usageError = "option " + Quoted(flag) + " takes no value";
        return parsed;
    }
    if (std::string problem = ValueProblem(words); !problem.empty()) {
        parsed.usageError = std::move(problem);
        return parsed;
    }
    // CLI11 keeps "--" among the extras, and takes words such as "-1",
    // "---x" or the "1" of "-h1" for positionals. Before "--" they are
    // unknown options; after it, every word is a file. CLI11 appends the
    // words after "--" to `files` last.
    for (const std::string& extra : app.remaining()) {
        if (extra != kSeparator) {
            parsed.usageError = "unknown option " + Quoted(extra);
            return parsed;
        }
    }
    const auto separator = std::find(words.begin(), words.end(), kSeparator);
    const auto afterSeparator =
        static_cast<std::size_t>(separator == words.end() ? 0 : words.end() - separator - 1);
    for (std::size_t i = 0; i + afterSeparator < files.size(); ++i) {
        if (files[i].size() > 1 && files[i].front() == '-') {
            parsed.usageError = "unknown option " + Quoted(files[i]);
            return parsed;
        }
    }
    if (files.size() > 1) {
        parsed.usageError = "more than one input file: " + Quoted(files[0]);
        for (std::size_t i = 1; i < files.size(); ++i) parsed.usageError += ", " + Quoted(files[i]);
        return parsed;
    }
    if (!files.empty()) options.file = files.front();
    options.progress = !noProgress;

    // The values, in the order they were given.
    std::string& error = parsed.usageError;
    const auto given = [](const CLI::Option* option) { return option->count() > 0; };
    // The modes, in the order they were given: the first two name a conflict.
    std::vector<std::pair<Mode, std::string_view>> modes;
    for (const CLI::Option* option : app.parse_order()) {
        if (option == fromOption || option == limitOption) {
            const bool isFrom = option == fromOption;
            if (isFrom) {
                const auto place = ParsePlace(kFrom, from, error);
                if (!place) return parsed;
                options.first = *place - 1;
            } else {
                options.limit = ParseCount(kLimit, limit, error);
                if (!options.limit) return parsed;
            }
            modes.emplace_back(Mode::kSlice, isFrom ? kFrom : kLimit);
        } else if (option == randomOption) {
            const auto draws = ParseCount(kRandom, random, error);
            if (!draws) return parsed;
            options.draws = *draws;
            modes.emplace_back(Mode::kRandom, kRandom);
        } else if (option == seedOption) {
            options.seed = ParseCount(kSeed, seed, error);
            if (!options.seed) return parsed;
        } else if (option == count) {
            modes.emplace_back(Mode::kCount, "--count");
        } else if (option == rankOption) {
            options.ordering = WithoutSpaces(rank);
            modes.emplace_back(Mode::kRank, kRank);
        }
    }
    for (const auto& [group, name] : modes) {
        if (group != modes.front().first) {
            error = "options " + Quoted(modes.front().second) + " and " + Quoted(name) +
                    " cannot be used together";
            return parsed;
        }
    }
    if (given(seedOption) && !given(randomOption)) {
        error = "option " + Quoted(kSeed) + " needs " + Quoted(kRandom);
        return parsed;
    }
    if (!modes.empty()) options.mode = modes.front().first;
    return parsed;
}

std::string_view UsageText() { return kUsage; }

}  // namespace orderings::cli
