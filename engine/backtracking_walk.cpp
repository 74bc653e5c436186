#include "engine/backtracking_walk.h"

#include <string>
#include <vector>

#include "engine/precedence.h"

namespace orderings::detail {

StepCounts BacktrackOrderings(std::string_view remaining, std::string_view prefix,
                              LineBlockWriter& out) {
    const std::size_t n = remaining.size();
    // Kept from one walk to the next: a short walk allocates nothing.
    thread_local std::string line;
    thread_local std::vector<char> used;
    thread_local std::vector<std::size_t> next;
    line.assign(prefix);
    used.assign(n, 0);
    // next[d]: the index into `remaining` to try next at depth d; iterative,
    // since a long variable string would nest too deep for the stack.
    next.assign(n + 1, 0);
    StepCounts steps;
    std::size_t depth = 0;
    for (;;) {
        std::size_t j = next[depth];
        while (j < n && used[j]) ++j;
        if (j == n) {
            if (depth == n) out.Write(line);
            if (depth == 0) break;
            --depth;
            used[next[depth]] = 0;
            line.pop_back();
            ++next[depth];
            continue;
        }
        next[depth] = j;
        ++steps.generator;
        const Placement placement = CheckPlacement(line, remaining[j]);
        steps.controller += placement.passedLookups;
        if (placement.accepted) {
            used[j] = 1;
            line.push_back(remaining[j]);
            next[++depth] = 0;
        } else {
            ++next[depth];
        }
    }
    return steps;
}

}  // namespace orderings::detail
