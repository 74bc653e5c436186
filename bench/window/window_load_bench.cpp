// Loads big and hostile files into the real window's input pane and reports
// how long each load takes and how much memory the process needed at its
// peak. Each case runs in a process of its own; the files are made in the
// temporary folder first and removed afterwards.
//
//   window_load_bench [case...]   cases: text-3g nul-4g lf-520m lf-520m-twice
//
// Run it offscreen: QT_QPA_PLATFORM=offscreen window_load_bench
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_window.h"
#include "ui/Unit1.h"
#include "ui/platform/application.h"
#include "ui/platform/line_list_file.h"
#include "ui/platform/platform_error.h"

namespace {

constexpr long long kMiB = 1LL << 20;

struct Case {
    const char* name;
    const char* file;
    long long bytes;
    const char* line;  // repeated to fill the file; none: NUL bytes
    int loads;
};

const std::vector<Case> kCases = {
    {"text-3g", "orderings-bench-3g.txt", 3072 * kMiB, "abcdefghij\n", 1},
    {"nul-4g", "orderings-bench-nul.txt", 4096 * kMiB, nullptr, 1},
    {"lf-520m", "orderings-bench-lf.txt", 520 * kMiB, "ab\n", 1},
    {"lf-520m-twice", "orderings-bench-lf.txt", 520 * kMiB, "ab\n", 2},
};

QString PathOf(const Case& c) { return QDir::temp().filePath(c.file); }

bool MakeFile(const Case& c) {
    const QByteArray path = QFile::encodeName(PathOf(c));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    if (c.line == nullptr) {
        ok = ::ftruncate(fd, c.bytes) == 0;  // a hole reads as NUL bytes
    } else {
        std::string block;
        while (block.size() < static_cast<std::size_t>(kMiB)) block += c.line;
        for (long long written = 0; ok && written < c.bytes;) {
            const auto size =
                static_cast<std::size_t>(std::min<long long>(c.bytes - written, block.size()));
            ok = ::write(fd, block.data(), size) == static_cast<ssize_t>(size);
            written += static_cast<long long>(size);
        }
    }
    return ::close(fd) == 0 && ok;
}

// One case in this process: the table row.
int RunCase(const Case& c, int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    application.CreateForm(Form1);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) return 1;
    const double before = bench_window::PeakMegabytes();
    std::string result;
    QElapsedTimer clock;
    clock.start();
    for (int load = 0; load < c.loads; ++load) {
        if (load == c.loads - 1) clock.restart();
        try {
            platform::LoadFromFile(Form1->MemoIn->Lines(), PathOf(c));
            result =
                std::to_string(Form1->MemoIn->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)) +
                " bytes in the pane";
        } catch (const platform::PlatformError& error) {
            result = error.what();
        }
    }
    QCoreApplication::processEvents();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("| %s | %lld | %s | %.2f | %.0f (%.0f) |\n", c.name, c.bytes / kMiB, result.c_str(),
                seconds, bench_window::PeakMegabytes(), before);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string(argv[1]) == "--case") {
        for (const Case& c : kCases) {
            if (c.name == std::string(argv[2])) return RunCase(c, argc, argv);
        }
        return 2;
    }
    QCoreApplication parent(argc, argv);
    std::vector<const Case*> chosen;
    for (const Case& c : kCases) {
        bool wanted = argc == 1;
        for (int i = 1; i < argc; ++i) wanted = wanted || c.name == std::string(argv[i]);
        if (wanted) chosen.push_back(&c);
    }
    std::printf(
        "| case | file MiB | result | last load s | peak RSS MB (before load) |\n"
        "|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const Case* c : chosen) {
        if (!QFile::exists(PathOf(*c)) || QFileInfo(PathOf(*c)).size() != c->bytes) {
            if (!MakeFile(*c)) {
                std::fprintf(stderr, "cannot make %s\n", c->file);
                return 1;
            }
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), {"--case", c->name});
        child.waitForFinished(-1);
    }
    for (const Case* c : chosen) QFile::remove(PathOf(*c));
    return 0;
}
