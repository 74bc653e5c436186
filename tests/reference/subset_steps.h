// The step counts from a plain table over every subset of positions, the
// recurrence without twins, components or free positions: a check on the
// engine's tables for strings too long for the literal search.
#pragma once

#include <cstdint>
#include <string_view>

#include "literal_engine.h"

namespace literal {

struct Steps {
    std::uint32_t generator = 0;
    std::uint32_t controller = 0;
};

// For the relation of `state`; time and memory 2^n (8 bytes per subset).
Steps SubsetTableSteps(const State& state, std::string_view letters);

}  // namespace literal
