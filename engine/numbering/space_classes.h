// The classes of a relation as the ordering space sees them.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/counting/relation_structure.h"

namespace orderings::detail {

// The classes of a relation as the ordering space sees them: the twin
// classes of its structure and, last, one class of all free positions; at
// most kMostSpaceClasses of them, as the bits of a 32-bit set.
inline constexpr int kMostSpaceClasses = 32;
struct SpaceClasses {
    // Throws NotComputed for a relation of more classes.
    explicit SpaceClasses(const RelationStructure& structure);

    int Count() const { return static_cast<int>(positions.size()); }
    int FreeClass() const { return Count() - 1; }
    // The same classes with every pair turned around: its orderings are
    // these read backwards, as many, and its prefixes leave what these
    // orderings' suffixes leave.
    SpaceClasses Reversed() const;

    std::vector<std::vector<int>> positions;  // per class, ascending
    std::vector<char> mutual;
    std::vector<std::uint32_t> predecessors;  // per class, the classes that must precede it
    std::vector<std::uint32_t> touching;      // per class, the classes it relates to either way
    std::vector<int> classOf;                 // per position
};

// The classes joined to `seed` within `present` by `touching` (per class,
// the classes it relates to either way): the component of `present` that
// holds `seed`.
inline std::uint32_t JoinedClasses(const std::vector<std::uint32_t>& touching, int seed,
                                   std::uint32_t present) {
    std::uint32_t part = std::uint32_t{1} << seed;
    for (std::uint32_t frontier = part; frontier != 0;) {
        std::uint32_t grown = 0;
        for (std::uint32_t rest = frontier; rest != 0; rest &= rest - 1)
            grown |= touching[std::countr_zero(rest)];
        frontier = grown & present & ~part;
        part |= frontier;
    }
    return part;
}

}  // namespace orderings::detail
