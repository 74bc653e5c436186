// The floor for listing: as many bytes as a listing, in lines of the same
// length, copied with memcpy into one reused 1 MiB buffer and written to
// standard output a buffer at a time; no work per line.
//   fill_floor [--enlarge-pipe] [LETTERS]   (default 12: 12! lines of 13 bytes, 6.2 GB)
//   fill_floor [--enlarge-pipe] --lines N LENGTH   (N lines of LENGTH bytes, the break included)
// Run it beside `orderings-cli` on LETTERS letters without pairs (or on any
// input, with its count of lines and their length), to the same place (a
// file, /dev/null, a pipe). --enlarge-pipe first enlarges a pipe on standard
// output as the tool does.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "cli/stream_sink.h"

namespace {

bool WriteAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    if (arg < argc && std::string_view(argv[arg]) == "--enlarge-pipe") {
        orderings::cli::EnlargePipe(STDOUT_FILENO);
        ++arg;
    }
    std::uint64_t lines = 1;
    int letters = 12;  // letters per line, the break not counted
    bool valid = true;
    if (arg + 2 < argc && std::string_view(argv[arg]) == "--lines") {
        lines = std::strtoull(argv[arg + 1], nullptr, 10);
        letters = std::atoi(argv[arg + 2]) - 1;
        valid = lines > 0 && letters >= 1 && letters <= 1000;
    } else {
        if (arg < argc) letters = std::atoi(argv[arg]);
        valid = letters >= 1 && letters <= 20;  // 20! lines still fit 64 bits
        for (int i = 2; valid && i <= letters; ++i) lines *= static_cast<std::uint64_t>(i);
    }
    if (!valid) {
        std::fputs("usage: fill_floor [--enlarge-pipe] [LETTERS 1..20 | --lines N LENGTH]\n",
                   stderr);
        return 2;
    }

    std::string line;
    for (int i = 0; i < letters; ++i) line += static_cast<char>('a' + i % 26);
    line += '\n';

    // One buffer's worth of whole lines, made once and copied for each write.
    constexpr std::size_t kBuffer = std::size_t{1} << 20;
    const std::uint64_t linesPerBuffer = kBuffer / line.size();
    std::string pattern;
    for (std::uint64_t i = 0; i < linesPerBuffer; ++i) pattern += line;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
    std::size_t used = 0;
    for (std::uint64_t left = lines; left > 0;) {
        const std::uint64_t now = std::min(left, linesPerBuffer);
        used = static_cast<std::size_t>(now) * line.size();
        std::memcpy(buffer.get(), pattern.data(), used);
        left -= now;
        if (left > 0 && !WriteAll(buffer.get(), used)) return 2;
    }
    return WriteAll(buffer.get(), used) ? 0 : 2;
}
