#include "engine/position_relation.h"

#include <cassert>

#include "engine/precedence.h"

namespace orderings::detail {

PositionRelation MakePositionRelation(std::string_view letters) {
    assert(letters.size() <= kMaxTablePositions);
    PositionRelation relation;
    relation.letters = letters;
    relation.size = static_cast<int>(letters.size());
    relation.successors.assign(letters.size(), 0);
    relation.predecessors.assign(letters.size(), 0);
    for (int z = 0; z < relation.size; ++z) {
        for (int y = 0; y < relation.size; ++y) {
            if (z != y && MustPrecede(letters[z], letters[y])) {
                relation.successors[z] |= PositionMask{1} << y;
                relation.predecessors[y] |= PositionMask{1} << z;
            }
        }
    }
    return relation;
}

bool HasCycle(const PositionRelation& relation) {
    // Peel off positions whose predecessors are all gone; a cycle never peels.
    PositionMask left = relation.All();
    bool peeled = true;
    while (left != 0 && peeled) {
        peeled = false;
        for (int p = 0; p < relation.size; ++p) {
            const PositionMask bit = PositionMask{1} << p;
            if ((left & bit) && (relation.predecessors[p] & left) == 0) {
                left &= ~bit;
                peeled = true;
            }
        }
    }
    return left != 0;
}

}  // namespace orderings::detail
