// The precedence relation carried over from letters to the positions of a
// variable string: position z must precede position y (z != y) when
// Precedes holds for their letters. Repeated letters are distinct positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orderings::detail {

// Largest variable string handled with position bit masks and subset tables.
inline constexpr std::size_t kMaxTablePositions = 26;

using PositionMask = std::uint32_t;

struct PositionRelation {
    std::string_view letters;
    int size = 0;
    std::vector<PositionMask> successors;    // positions each must precede
    std::vector<PositionMask> predecessors;  // positions that must precede each

    PositionMask All() const { return (PositionMask{1} << size) - 1; }
};

// Reads the current Precedes; letters.size() <= kMaxTablePositions.
PositionRelation MakePositionRelation(std::string_view letters);

// Whether some position lies on a cycle, so that no full ordering exists.
bool HasCycle(const PositionRelation& relation);

}  // namespace orderings::detail
