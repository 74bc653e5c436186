// The tool's command line: what it asks for, parsed with CLI11.
#pragma once

#include <string>
#include <string_view>

namespace orderings::cli {

struct Options {
    bool crlf = false;
    bool help = false;
    // "-" for standard input.
    std::string file = "-";
};

// Options, or what is wrong with the command line when `usageError` is not
// empty: one line without the program's name, for standard error.
struct ParsedOptions {
    Options options;
    std::string usageError;
};

// Reads argv as: [--crlf] [-h|--help] [FILE], in any order; "--" ends the
// options. Every other word before "--" that starts with '-' (and is not "-"
// alone) is an unknown option; a second FILE is an error too. Usage errors
// win over --help.
ParsedOptions ParseOptions(int argc, const char* const* argv);

// What --help prints.
std::string_view UsageText();

}  // namespace orderings::cli
