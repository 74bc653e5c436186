#include "engine/specification_run.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/ordering_generator.h"
#include "engine/precedence.h"

namespace orderings {

namespace {

std::string WithoutSpaces(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    std::copy_if(line.begin(), line.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    return out;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The constraint line without its leading and trailing codes 0..32 and
// without any space.
std::string ConstraintString(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return WithoutSpaces(line);
}

// 1-based position of the first character of `constraints` that is neither
// ';' nor one of `variables`, or 0 when there is none.
std::size_t FirstUndefined(std::string_view constraints, std::string_view variables) {
    for (std::size_t p = 0; p < constraints.size(); ++p) {
        const char c = constraints[p];
        if (c != ';' && variables.find(c) == std::string_view::npos) return p + 1;
    }
    return 0;
}

}  // namespace

void RunSpecifications(const LineSource& input, LineSink& output, LogSink& log) {
    RunSpecifications(input, output, log, [](std::string_view variables, LineSink& out) {
        GenerateOrderings(variables, {}, out);
    });
}

void RunSpecifications(const LineSource& input, LineSink& output, LogSink& log,
                       const SpecificationAction& action) {
    const std::size_t lines = input.Count();
    if (lines < 2) {
        log.Add("ERROR - Too few lines!");
        return;
    }
    if (lines % 2 != 0) {
        log.Add("ERROR - Uneven count of lines!");
        return;
    }
    std::string variables;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i % 2 == 0) {
            GeneratorSteps = 0;
            ControllerSteps = 0;
            variables = WithoutSpaces(input.Strings(i));
            log.Add("Starting new specification [" + variables + "] with " +
                    std::to_string(variables.size()) + " variables.");
            ClearPrecedes();
            continue;
        }
        const std::string constraints = ConstraintString(input.Strings(i));
        if (const std::size_t bad = FirstUndefined(constraints, variables); bad != 0) {
            log.Add("ERROR - " + std::to_string(bad) + ". char on " + std::to_string(i + 1) +
                    ". line is not in definition!");
            return;
        }
        // A lone last character has no partner and enters nothing.
        for (std::size_t p = 0; p + 1 < constraints.size(); p += 2) {
            SetPair(constraints[p], constraints[p + 1]);
        }
        action(variables, output);
        log.Add("Generating orderings finished. With steps: generator " +
                std::to_string(GeneratorSteps) + "; controler " + std::to_string(ControllerSteps));
    }
    log.RemoveFinalLineBreak();
}

}  // namespace orderings
