#include "options.h"

#include <algorithm>
#include <vector>

#include <CLI/CLI.hpp>

namespace orderings::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: orderings-cli [--crlf] [FILE]\n"
    "List every ordering of each specification in FILE (or standard input\n"
    "when FILE is absent or -).\n"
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
    "  --crlf       end output lines with CR LF, as the window's save does\n"
    "  -h, --help   show this help and exit\n"
    "  --           end the options: FILE may then start with -\n"
    "\n"
    "Exit status: 0 when every specification ran (or the reader of standard\n"
    "output went away, which ends the tool quietly), 1 when an input error\n"
    "ended the run, 2 for bad usage or a file that cannot be read or written.\n"
    "See orderings-cli(1).\n";

constexpr std::string_view kSeparator = "--";

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

constexpr std::string_view kFlags[] = {"--crlf", "--help"};

// The flag that a word such as "--crlf=1" gives a value to, if any.
std::string_view FlagGivenAValue(const std::vector<std::string_view>& words) {
    for (const std::string_view word : words) {
        if (word == kSeparator) break;
        for (const std::string_view flag : kFlags) {
            if (word.starts_with(flag) && word.substr(flag.size()).starts_with('=')) return flag;
        }
    }
    return {};
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    ParsedOptions parsed;
    Options& options = parsed.options;
    std::vector<std::string> files;

    CLI::App app;
    // The help text is the tool's own, and a usage error wins over --help.
    app.set_help_flag();
    app.add_flag("--crlf", options.crlf)->disable_flag_override();
    app.add_flag("-h,--help", options.help)->disable_flag_override();
    app.add_option("FILE", files);
    // Unknown options are collected rather than thrown, to name the first.
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch& error) {
        const std::string_view flag = FlagGivenAValue(words);
        parsed.usageError =
            flag.empty() ? error.what() : "option " + Quoted(flag) + " takes no value";
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.usageError = error.what();
        return parsed;
    }

    // CLI11 takes "--crlf=" with an empty value for the flag itself.
    if (const std::string_view flag = FlagGivenAValue(words); !flag.empty()) {
        parsed.usageError = "option " + Quoted(flag) + " takes no value";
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
    return parsed;
}

std::string_view UsageText() { return kUsage; }

}  // namespace orderings::cli
