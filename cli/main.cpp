// orderings-cli: lists the orderings of the specifications in a file or on
// standard input, as the window's run button would.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/line_breaks.h"
#include "engine/line_list.h"
#include "engine/specification_run.h"
#include "input_file.h"
#include "stream_sink.h"

namespace {

constexpr int kRunOk = 0;
constexpr int kRunInputError = 1;
constexpr int kFailure = 2;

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
    "\n"
    "Exit status: 0 when every specification ran (or the reader of standard\n"
    "output went away, which ends the tool quietly), 1 when an input error\n"
    "ended the run, 2 for bad usage or a file that cannot be read or written.\n"
    "See orderings-cli(1).\n";

struct Options {
    bool crlf = false;
    bool help = false;
    std::string file = "-";
};

bool Parse(int argc, char** argv, Options& options) {
    bool haveFile = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--crlf") {
            options.crlf = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            options.help = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            std::fprintf(stderr, "orderings-cli: unknown option '%s'\n", argv[i]);
            return false;
        } else if (haveFile) {
            std::fprintf(stderr, "orderings-cli: more than one input file\n");
            return false;
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs("Try 'orderings-cli --help'.\n", stderr);
        return kFailure;
    }
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return kRunOk;
    }
    // A closed pipe shows up as EPIPE and ends the tool quietly.
    std::signal(SIGPIPE, SIG_IGN);
    using namespace orderings;
    try {
        const MemoryLines input(BeforeFirstNul(cli::ReadInput(options.file)));
        cli::StreamSink output(STDOUT_FILENO, options.crlf);
        cli::EchoingLog log(STDERR_FILENO, output);
        RunSpecifications(input, output, log);
        output.Flush();
        return log.SawError() ? kRunInputError : kRunOk;
    } catch (const cli::OutputClosed&) {
        return kRunOk;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "orderings-cli: %s\n", error.what());
        return kFailure;
    } catch (const std::bad_alloc&) {
        std::fputs("orderings-cli: out of memory\n", stderr);
        return kFailure;
    }
}
