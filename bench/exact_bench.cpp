// The exact stage against the yardstick on the field's benchmark kinds:
// runs exact_count on every instance, each in its own process under
// /usr/bin/time -v with a time cap, and prints per kind and size how many
// instances each method answered within the cap, the slowest answer and
// the largest memory peak. Methods: the yardstick (component recursion
// over down-sets, one core), the exact stage on one core, on all cores,
// and its count with the statistics (--stats) on all cores.
// Counts are compared wherever two methods answer.
//   exact_bench [--exact-count PATH] [--cap SECONDS] [--kinds k1,k2]
//               [--sizes 32,40] [--methods yardstick,exact1,exact,stats]
// Once a method answers no instance of a kind at some size, it is not run
// on larger sizes of that kind (shown as skipped).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "poset_instances.h"

namespace {

struct Run {
    bool answered = false;
    double seconds = 0;
    double peak_mib = 0;
    std::string count;
};

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) items.push_back(item);
    return items;
}

Run RunOne(const std::string& tool, const std::string& method, const std::string& kind, int size,
           int index, double cap) {
    const std::string engine = method == "exact1" ? "exact" : method;
    std::ostringstream command;
    command << "timeout -s KILL " << cap + 1 << " /usr/bin/time -v " << tool << ' ' << engine << ' '
            << kind << ' ' << size << ' ' << index
            << (method == "exact" || method == "stats" ? "" : " --threads 1") << " 2>&1";
    FILE* pipe = popen(command.str().c_str(), "r");
    Run run;
    if (pipe == nullptr) return run;
    std::array<char, 4096> line;
    while (std::fgets(line.data(), line.size(), pipe) != nullptr) {
        const std::string text(line.data());
        std::istringstream words(text);
        std::string first, seconds, unit;
        if (words >> first >> seconds >> unit && unit == "s" && !first.empty() &&
            std::isdigit(static_cast<unsigned char>(first[0]))) {
            run.count = first;
            run.seconds = std::atof(seconds.c_str());
            run.answered = run.seconds <= cap;
        }
        const std::string peak = "Maximum resident set size (kbytes): ";
        const auto at = text.find(peak);
        if (at != std::string::npos)
            run.peak_mib = std::atof(text.c_str() + at + peak.size()) / 1024;
    }
    pclose(pipe);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tool = ORDERINGS_EXACT_COUNT;
    double cap = 30;
    std::vector<std::string> kinds = orderings::InstanceKinds();
    std::vector<int> sizes = {32, 40, 50, 64, 80, 100, 128};
    std::vector<std::string> methods = {"yardstick", "exact1", "exact"};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--exact-count") tool = value;
        if (flag == "--cap") cap = std::atof(value.c_str());
        if (flag == "--kinds") kinds = SplitList(value);
        if (flag == "--methods") methods = SplitList(value);
        if (flag == "--sizes") {
            sizes.clear();
            for (const std::string& s : SplitList(value)) sizes.push_back(std::atoi(s.c_str()));
        }
    }
    std::cout << "method: yardstick = down-set recursion with components (1 core); exact1 = "
                 "the exact stage on 1 core; exact = on all cores; stats = count and statistics "
                 "on all cores. Cells: answered/instances within "
              << cap << " s, slowest answer s, largest peak MiB.\n";
    std::cout << std::left << std::setw(7) << "kind" << std::setw(6) << "size";
    for (const std::string& method : methods) std::cout << std::setw(26) << method;
    std::cout << "agree\n";
    std::map<std::string, double> answered_sum;  // Over instances the yardstick answers.
    for (const std::string& kind : kinds) {
        std::map<std::string, bool> gave_up;
        for (const int size : sizes) {
            const int instances = orderings::InstancesPerSize(kind);
            std::cout << std::setw(7) << kind << std::setw(6) << size << std::flush;
            std::map<std::string, std::vector<Run>> runs;
            for (const std::string& method : methods) {
                if (gave_up[method]) {
                    std::cout << std::setw(26) << "skipped" << std::flush;
                    continue;
                }
                int answered = 0;
                double slowest = 0, peak = 0;
                for (int index = 0; index < instances; ++index) {
                    const Run run = RunOne(tool, method, kind, size, index, cap);
                    runs[method].push_back(run);
                    if (run.answered) {
                        ++answered;
                        slowest = std::max(slowest, run.seconds);
                    }
                    peak = std::max(peak, run.peak_mib);
                }
                if (answered == 0) gave_up[method] = true;
                std::ostringstream cell;
                cell << answered << '/' << instances << ' ' << std::fixed << std::setprecision(2)
                     << slowest << "s " << std::setprecision(0) << peak << "MiB";
                std::cout << std::setw(26) << cell.str() << std::flush;
            }
            bool agree = true;
            for (int index = 0; index < instances; ++index) {
                std::string seen;
                for (const auto& [method, list] : runs) {
                    if (index >= static_cast<int>(list.size()) || !list[index].answered) continue;
                    if (seen.empty()) seen = list[index].count;
                    if (list[index].count != seen) agree = false;
                }
                const auto yard = runs.find("yardstick");
                if (yard != runs.end() && yard->second[index].answered) {
                    for (const auto& [method, list] : runs)
                        answered_sum[method] += list[index].answered ? list[index].seconds : cap;
                }
            }
            std::cout << (agree ? "yes" : "NO") << '\n';
        }
    }
    std::cout
        << "Seconds summed over the instances the yardstick answered (a miss counts as the cap):";
    for (const auto& [method, seconds] : answered_sum)
        std::cout << ' ' << method << ' ' << std::fixed << std::setprecision(2) << seconds;
    std::cout << '\n';
    return 0;
}
