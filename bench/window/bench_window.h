// What the window benchmarks share: their command line (letters and one
// flag), the real window shown with those letters as the input pane's
// variable line, and the process's peak memory.
#pragma once

#include <sys/resource.h>

#include <QTest>

#include <string>
#include <string_view>

#include "ui/Unit1.h"
#include "ui/platform/application.h"

namespace bench_window {

struct Arguments {
    std::string letters;
    bool flag = false;
};

// Reads `flag` and otherwise takes each word as the letters.
inline Arguments ReadArguments(int argc, char* argv[], std::string letters, std::string_view flag) {
    Arguments arguments{std::move(letters)};
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == flag) {
            arguments.flag = true;
        } else {
            arguments.letters = argv[i];
        }
    }
    return arguments;
}

// Creates Form1, shows it and puts `letters` and an empty constraint line
// into its input pane; false when the window never showed.
inline bool ShowWindowWith(platform::TApplication& application, const std::string& letters) {
    application.CreateForm(Form1);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) return false;
    Form1->MemoIn->Lines().SetText(letters + "\r\n\r\n");
    return true;
}

inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace bench_window
