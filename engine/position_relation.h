// The precedence relation carried over from letters to the positions of a
// variable string: position z must precede position y (z != y) when
// Precedes holds for their letters. Repeated letters are distinct positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orderings::detail {

// The relation over any number of positions, as lists of successors.
class PositionRelation {
public:
    // Reads the current Precedes.
    explicit PositionRelation(std::string_view letters);

    std::string_view Letters() const { return letters_; }
    int Size() const { return static_cast<int>(letters_.size()); }
    std::span<const std::uint32_t> Successors(int p) const {
        return {successors_.data() + successorBegin_[p],
                successors_.data() + successorBegin_[p + 1]};
    }
    int PredecessorCount(int p) const { return predecessorCount_[p]; }

    // Whether some position lies on a cycle, so that no full ordering exists.
    bool HasCycle() const;

private:
    std::string_view letters_;
    std::vector<std::uint32_t> successorBegin_;
    std::vector<std::uint32_t> successors_;
    std::vector<std::uint32_t> predecessorCount_;
};

}  // namespace orderings::detail
