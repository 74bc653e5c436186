// orderings-cli: lists the orderings of the specifications in a file or on
// standard input, as the window's run button would.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/line_breaks.h"
#include "engine/line_list.h"
#include "engine/specification_run.h"
#include "input_file.h"
#include "options.h"
#include "stream_sink.h"

namespace {

constexpr int kRunOk = 0;
constexpr int kRunInputError = 1;
constexpr int kFailure = 2;

void Report(const char* message) { std::fprintf(stderr, "orderings-cli: %s\n", message); }

int ShowHelp() {
    using namespace orderings::cli;
    try {
        StreamSink out(STDOUT_FILENO, false);
        out.AddLines(UsageText());
        out.Flush();
        return kRunOk;
    } catch (const OutputClosed&) {
        return kRunOk;
    } catch (const std::system_error& error) {
        Report(error.what());
        return kFailure;
    }
}

int ListOrderings(const orderings::cli::Options& options) {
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
        Report(error.what());
        return kFailure;
    } catch (const std::bad_alloc&) {
        Report("out of memory");
        return kFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const orderings::cli::ParsedOptions parsed = orderings::cli::ParseOptions(argc, argv);
    if (!parsed.usageError.empty()) {
        std::fprintf(stderr, "orderings-cli: %s (see orderings-cli --help)\n",
                     parsed.usageError.c_str());
        return kFailure;
    }
    // A closed pipe shows up as EPIPE and ends the tool quietly.
    std::signal(SIGPIPE, SIG_IGN);
    return parsed.options.help ? ShowHelp() : ListOrderings(parsed.options);
}
