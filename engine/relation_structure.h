// The positions of a variable string grouped the way counting sees them.
//
// A position is free when it must precede no other position and no other
// must precede it: a character outside 'a'..'z', or a letter in no pair
// with another position. Free positions are all alike.
//
// The other positions fall into classes of twins: positions that stand in
// the same relation to every position outside the class, and in one
// relation among themselves (each must precede the others, or none).
// Positions of one letter are always twins; letters whose rows and columns
// of the relation agree share a class. Swapping two twins maps accepted
// prefixes to accepted prefixes, so a count over sets of positions depends
// only on how many of each class a set holds.
//
// Classes fall into components: classes joined through the relation, either
// way. No position of one component must precede one of another, so a
// prefix is accepted exactly when its part in each component is.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orderings::detail {

struct PositionClass {
    std::vector<int> positions;  // ascending
    // Its positions must precede each other: a letter that stands twice
    // and is paired with itself. Meaningful with two positions or more.
    bool mutual = false;
};

class RelationStructure {
public:
    // Reads the current Precedes.
    explicit RelationStructure(std::string_view letters);

    int Positions() const { return positions_; }
    int FreeCount() const { return freeCount_; }
    const std::vector<PositionClass>& Classes() const { return classes_; }
    // Whether the positions of class a must precede those of class b (a != b).
    bool ClassPrecedes(int a, int b) const { return precedes_[a] >> b & 1; }
    // Class indices of each component, ascending.
    const std::vector<std::vector<int>>& Components() const { return components_; }

private:
    int positions_ = 0;
    int freeCount_ = 0;
    std::vector<PositionClass> classes_;
    std::vector<std::uint32_t> precedes_;  // per class, the classes it must precede
    std::vector<std::vector<int>> components_;
};

}  // namespace orderings::detail
