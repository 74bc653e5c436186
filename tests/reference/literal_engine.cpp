/*
 * Lists orderings by plain backtracking and counts the work on the way. The run takes the input
 * two lines at a time, variables and then constraints, fills the state's table from the
 * constraints and starts the search with an empty prefix. The search appends one remaining letter,
 * lets the check compare it with the letters before it, and goes deeper only if it passes. The run
 * resets the counters for each specification; the search only adds to them, so a direct caller
 * sets their start values.
 */
#include "literal_engine.h"

namespace literal {

namespace {

// Adding in unsigned lets a counter at 2147483647 wrap to -2147483648, where signed overflow would
// be undefined.
void Increment(std::int32_t& counter) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

bool Lookup(const State& state, char x, char y) {
    // No cells outside 'a'..'z': such a lookup finds no conflict.
    return IsLetter(x) && IsLetter(y) &&
           state.precedes[static_cast<unsigned char>(x)][static_cast<unsigned char>(y)];
}

}  // namespace

void EnterPairs(State& state, std::string_view pairs) {
    for (auto& row : state.precedes)
        for (bool& cell : row) cell = false;
    // A last character without a partner is ignored: "bac" enters only b before a.
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
        if (IsLetter(pairs[p]) && IsLetter(pairs[p + 1]))
            state.precedes[static_cast<unsigned char>(pairs[p])]
                          [static_cast<unsigned char>(pairs[p + 1])] = true;
    }
}

bool CanPlaceLast(State& state, const std::string& s) {
    const std::size_t n = s.size();
    if (n <= 1) return true;
    const char z = s[n - 1];
    // A step is counted after a lookup that passes, so a conflict at index 2 adds 2, not 3.
    for (std::size_t p = 0; p + 1 < n; ++p) {
        if (Lookup(state, z, s[p])) return false;
        Increment(state.controllerSteps);
    }
    return true;
}

void GenerateOrderings(State& state, const std::string& remaining, const std::string& prefix,
                       orderings::LineSink& output) {
    // Goes by position, not by letter: "aa" without a pair writes the line aa twice.
    for (std::size_t j = 0; j < remaining.size(); ++j) {
        Increment(state.generatorSteps);
        std::string rest = remaining;
        rest.erase(j, 1);
        const std::string candidate = prefix + remaining[j];
        if (CanPlaceLast(state, candidate)) GenerateOrderings(state, rest, candidate, output);
    }
    if (remaining.empty()) output.Add(prefix);
}

void RunSpecifications(State& state, const orderings::TStrings& input, orderings::LineSink& output,
                       orderings::TStrings& log) {
    const std::size_t n = input.Count();
    if (n < 2) {
        log.Add("ERROR - Too few lines!");
        return;
    }
    if (n % 2 == 1) {
        log.Add("ERROR - Uneven count of lines!");
        return;
    }
    std::string v;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string line = input.Strings(i);
        if (i % 2 == 0) {
            state.generatorSteps = 0;
            state.controllerSteps = 0;
            v.clear();
            for (char c : line)
                if (c != ' ') v += c;
            log.Add("Starting new specification [" + v + "] with " + std::to_string(v.size()) +
                    " variables.");
            EnterPairs(state, "");
        } else {
            std::size_t first = 0;
            std::size_t last = line.size();
            while (first < last && static_cast<unsigned char>(line[first]) <= 32) ++first;
            while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) --last;
            std::string c;
            for (std::size_t k = first; k < last; ++k)
                if (line[k] != ' ') c += line[k];
            // Positions in the message count after trimming and dropping spaces: in "  y z" the z
            // is character 2.
            for (std::size_t p = 0; p < c.size(); ++p) {
                if (c[p] != ';' && v.find(c[p]) == std::string::npos) {
                    log.Add("ERROR - " + std::to_string(p + 1) + ". char on " +
                            std::to_string(i + 1) + ". line is not in definition!");
                    return;
                }
            }
            EnterPairs(state, c);
            GenerateOrderings(state, v, "", output);
            log.Add("Generating orderings finished. With steps: generator " +
                    std::to_string(state.generatorSteps) + "; controler " +
                    std::to_string(state.controllerSteps));
        }
    }
    // Reached only by a completed run, so a log that ends in an error keeps its final line break.
    std::string text = log.GetText();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.erase(text.size() - 2);
        log.SetText(text);
    }
}

}  // namespace literal
