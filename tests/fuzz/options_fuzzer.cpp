// The tool's command line: arbitrary words (the input split at NUL bytes)
// through ParseOptions. Each gives a usage error or options that hold what
// Options documents, never both; options read back the same from the
// command line they stand for; and a usage error leaves no file behind.
//
// ParseOptions opens the --plot file: the fuzzer works in a folder of its
// own, made at start, and drops every word with a '/', so that no file
// outside that folder is ever created or emptied. The corpus folders and
// the findings' paths on its own command line are made absolute first, so
// they stay where they were given.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/options.h"
#include "finding.h"

namespace {

using fuzzing::Broken;
using fuzzing::Differ;
using orderings::cli::Mode;
using orderings::cli::Options;
using orderings::cli::ParsedOptions;

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// What the folder holds: the files the last parse created.
std::vector<std::string> Created() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    return names;
}

void RemoveCreated() {
    for (const std::string& name : Created()) ::unlink(name.c_str());
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += "[" + fuzzing::Escaped(word) + "] ";
    return text;
}

ParsedOptions Parse(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"orderings-cli"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    return orderings::cli::ParseOptions(static_cast<int>(argv.size() - 1), argv.data());
}

// What Options promises: the fields of one mode only, each in its range.
void CheckHolds(const Options& o) {
    if (o.threads < 1) Broken("at least one thread");
    if (o.mode != Mode::kSlice && (o.first != 0 || o.limit)) Broken("--from and --limit: a slice");
    if (o.first < 0) Broken("a slice from place 0 on");
    if (o.mode != Mode::kRank && !o.ordering.empty()) Broken("an ordering: --rank");
    if (o.ordering.find(' ') != std::string::npos) Broken("an ordering without spaces");
    if (o.mode != Mode::kRandom && (o.draws != 0 || o.seed)) Broken("--random and --seed: draws");
    if (o.mode != Mode::kStats && (o.json || o.plot)) Broken("--json and --plot: statistics");
    // A named --plot file is made or emptied; "-" is standard output.
    if (o.plot && !o.plot->IsStandardOutput()) {
        struct stat file {};
        if (::stat(o.plot->Path().c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
            file.st_size != 0)
            Broken("an empty --plot file");
    }
}

// The command line that asks for `o`, every value given after '='.
std::vector<std::string> CommandLineOf(const Options& o) {
    std::vector<std::string> words;
    if (o.crlf) words.emplace_back("--crlf");
    if (o.help) words.emplace_back("--help");
    if (!o.progress) words.emplace_back("--no-progress");
    if (o.noSteps) words.emplace_back("--no-steps");
    words.push_back("--threads=" + std::to_string(o.threads));
    switch (o.mode) {
        case Mode::kList:
            break;
        case Mode::kCount:
            words.emplace_back("--count");
            break;
        case Mode::kSlice:
            if (o.first != 0 || !o.limit)
                words.push_back("--from=" + mpz_class(o.first + 1).get_str());
            if (o.limit) words.push_back("--limit=" + std::to_string(*o.limit));
            break;
        case Mode::kRank:
            // An empty ordering as a space, which is left out.
            if (o.ordering.empty()) {
                words.emplace_back("--rank");
                words.emplace_back(" ");
            } else {
                words.push_back("--rank=" + o.ordering);
            }
            break;
        case Mode::kRandom:
            words.push_back("--random=" + std::to_string(o.draws));
            if (o.seed) words.push_back("--seed=" + std::to_string(*o.seed));
            break;
        case Mode::kStats:
            words.emplace_back("--stats");
            if (o.json) words.emplace_back("--json");
            if (o.plot) words.push_back("--plot=" + o.plot->Path());
            break;
    }
    words.emplace_back("--");
    words.insert(words.end(), o.files.begin(), o.files.end());
    return words;
}

void CheckReadsBack(const Options& o) {
    const std::vector<std::string> words = CommandLineOf(o);
    const ParsedOptions again = Parse(words);
    if (!again.usageError.empty())
        Differ("options read back from " + Joined(words), "options", again.usageError);
    const Options& a = again.options;
    const auto path = [](const Options& options) {
        return options.plot ? options.plot->Path() : std::string("(none)");
    };
    if (a.crlf != o.crlf || a.help != o.help || a.progress != o.progress ||
        a.noSteps != o.noSteps || a.threads != o.threads || a.mode != o.mode ||
        a.first != o.first || a.limit != o.limit || a.ordering != o.ordering ||
        a.draws != o.draws || a.seed != o.seed || a.json != o.json || path(a) != path(o) ||
        a.files != o.files)
        Differ("options read back from " + Joined(words), "the same", "others");
}

// libFuzzer's arguments that name files, relative to the folder it was
// started in, as absolute paths: the inputs and the findings' prefix.
void MakePathsAbsolute(int& argc, char**& argv) {
    static std::vector<std::string> held;
    static std::vector<char*> pointers;
    const std::filesystem::path start = std::filesystem::current_path();
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] != '/')
                arg = std::string(flag) + (start / arg.substr(flag.size())).string();
        }
        if (i > 0 && !arg.empty() && arg.front() != '-' && arg.front() != '/')
            arg = (start / arg).string();
        held.push_back(arg);
    }
    for (std::string& arg : held) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    MakePathsAbsolute(*argc, *argv);
    std::string folder =
        (std::filesystem::temp_directory_path() / "options-fuzzer-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) {
        std::perror("options fuzzer: no folder of its own");
        std::abort();
    }
    Folder() = folder;
    std::atexit(RemoveFolder);
    fuzzing::BeforeTrap() = RemoveFolder;
    std::fprintf(stderr, "options fuzzer: working in %s\n", folder.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view word = bytes.substr(start, end - start);
        if (word.find('/') == std::string_view::npos) words.emplace_back(word);
        start = end + 1;
    }
    if (size == 0) words.clear();
    fuzzing::InputDescription() = Joined(words);

    {
        const ParsedOptions parsed = Parse(words);
        if (!parsed.usageError.empty()) {
            // One line, whatever the words hold.
            if (parsed.usageError.find_first_of("\r\n") != std::string::npos)
                Differ("usage error", "one line", parsed.usageError);
            if (parsed.options.plot) Broken("no --plot file held after a usage error");
            if (!Created().empty()) Differ("files after a usage error", "none", Joined(Created()));
        } else {
            CheckHolds(parsed.options);
            CheckReadsBack(parsed.options);
        }
    }
    RemoveCreated();
    return 0;
}
