// The run over an input of specifications: pairs of lines, a variable line
// and a constraint line, each listed in full to the output.
#pragma once

#include <functional>
#include <string_view>

#include "engine/line_interfaces.h"

namespace orderings {

// What a run does with a specification once its pairs are in Precedes and
// the counters are zero: given the variable string and the run's output, it
// leaves in GeneratorSteps and ControllerSteps what the finishing line shows.
using SpecificationAction = std::function<void(std::string_view variables, LineSink& output)>;

// How a run ended: every specification ran, or an input error (a log line
// starting "ERROR - ") ended it.
enum class RunOutcome { kCompleted, kInputError };

// `line` without any space (code 32), into `out`: a variable line as the run
// reads it.
void RemoveSpaces(std::string_view line, std::string& out);

// Reads `input` two lines at a time, validates each constraint line against
// its variable line, fills Precedes, generates the orderings into `output`
// and logs the start, the step counts and any input error into `log`. Adds
// to output and log, never clears them. An input error is a log line
// starting "ERROR - " and ends the run; the log then keeps its final break.
RunOutcome RunSpecifications(const LineSource& input, LineSink& output, LogSink& log);

// The same run with another action in place of listing the orderings.
RunOutcome RunSpecifications(const LineSource& input, LineSink& output, LogSink& log,
                             const SpecificationAction& action);

}  // namespace orderings
