// The run over an input of specifications: pairs of lines, a variable line
// and a constraint line, each listed in full to the output.
#pragma once

#include "engine/line_list.h"

namespace orderings {

// Reads `input` two lines at a time, validates each constraint line against
// its variable line, fills Precedes, generates the orderings into `output`
// and logs the start, the step counts and any input error into `log`. Adds
// to output and log, never clears them. An input error is a log line
// starting "ERROR - " and ends the run; the log then keeps its final break.
void RunSpecifications(const TStrings& input, LineSink& output, TStrings& log);

}  // namespace orderings
