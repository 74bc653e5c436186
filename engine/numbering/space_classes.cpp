#include "engine/numbering/space_classes.h"

#include <algorithm>
#include <bit>
#include <string>

#include "orderings/specification_failure.h"

namespace orderings::detail {

SpaceClasses::SpaceClasses(const RelationStructure& structure) {
    const auto classes = static_cast<int>(structure.Classes().size());
    if (classes + 1 > kMostSpaceClasses)
        throw NotComputed("Not computed: the partial order has " + std::to_string(classes) +
                          " classes of elements related alike, more than the ordering space's " +
                          std::to_string(kMostSpaceClasses - 1) + ".");
    classOf.assign(structure.Positions(), classes);  // free unless in a class
    for (int c = 0; c < classes; ++c) {
        const PositionClass& positionClass = structure.Classes()[c];
        positions.push_back(structure.PositionsOf(c));
        mutual.push_back(positionClass.mutual && positionClass.size >= 2);
        for (const int p : positions.back()) classOf[p] = c;
    }
    positions.emplace_back();
    for (int p = 0; p < structure.Positions(); ++p)
        if (classOf[p] == classes) positions.back().push_back(p);
    mutual.push_back(0);
    predecessors.assign(classes + 1, 0);
    touching.assign(classes + 1, 0);
    for (int a = 0; a < classes; ++a)
        for (int b = 0; b < classes; ++b)
            if (a != b && structure.ClassPrecedes(a, b)) {
                predecessors[b] |= std::uint32_t{1} << a;
                touching[a] |= std::uint32_t{1} << b;
                touching[b] |= std::uint32_t{1} << a;
            }
}

SpaceClasses SpaceClasses::Reversed() const {
    SpaceClasses reversed = *this;
    std::fill(reversed.predecessors.begin(), reversed.predecessors.end(), 0);
    for (int b = 0; b < Count(); ++b)
        for (std::uint32_t rest = predecessors[b]; rest != 0; rest &= rest - 1)
            reversed.predecessors[std::countr_zero(rest)] |= std::uint32_t{1} << b;
    return reversed;
}

}  // namespace orderings::detail
