// A child process for the file tests: holds a lock on a file, or loads or
// saves one under conditions the test process should not take on itself (a
// file size limit, no root rights). Prints what happened on standard output.
//   file_test_helper lock exclusive|shared <file>   (holds it until stdin closes)
//   file_test_helper load <file> [--unprivileged]
//   file_test_helper save <file> <text> [--limit <bytes>] [--unprivileged]
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "memory_lines.h"
#include "ui/platform/line_list_file.h"
#include "ui/platform/platform_error.h"

namespace {

constexpr uid_t kNobody = 65534;

// Root reads and writes through any permission; drop to an ordinary user so
// that permission cases mean the same for every caller.
bool DropRoot() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

int HoldLock(const std::string& kind, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, kind == "exclusive" ? LOCK_EX : LOCK_SH) != 0) return 2;
    std::cout << "locked" << std::endl;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "lock") return HoldLock(args[1], args[2]);
    if (args.size() < 2) return 2;

    rlim_t limit = RLIM_INFINITY;
    bool unprivileged = false;
    const std::size_t fixed = args[0] == "save" ? 3 : 2;
    if (args.size() < fixed) return 2;
    for (std::size_t i = fixed; i < args.size(); ++i) {
        if (args[i] == "--unprivileged") {
            unprivileged = true;
        } else if (args[i] == "--limit" && i + 1 < args.size()) {
            limit = std::stoull(args[++i]);
        } else {
            return 2;
        }
    }
    if (unprivileged && !DropRoot()) return 3;
    if (limit != RLIM_INFINITY) {
        // Past the limit write() then fails with EFBIG instead of the signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 3;
    }

    const QString path = QString::fromStdString(args[1]);
    try {
        if (args[0] == "load") {
            test_support::MemoryLines lines;
            platform::LoadFromFile(lines, path);
            std::cout << "loaded";
        } else if (args[0] == "save") {
            const test_support::MemoryLines lines(args[2]);
            platform::SaveToFile(lines, path);
            std::cout << "saved";
        } else {
            return 2;
        }
    } catch (const platform::PlatformError& error) {
        std::cout << error.what();
    }
    return 0;
}
