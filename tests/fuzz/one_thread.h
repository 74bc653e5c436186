// The engine's parallel loops on the calling thread alone while a fuzzer
// runs: each execution is then one core's work, and runs the same way each
// time it is repeated. A fuzzer includes this to have it from the start.
#pragma once

#include <tbb/global_control.h>

namespace fuzzing {

inline const tbb::global_control kEngineOnOneThread(tbb::global_control::max_allowed_parallelism,
                                                    1);

}  // namespace fuzzing
