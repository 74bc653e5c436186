#include <algorithm>
#include <cstddef>
#include <optional>

#include "engine/counting/relation_structure.h"
#include "engine/listing/few_orderings.h"
#include "engine/numbering/exact_numbers.h"
#include "engine/numbering/piece_table.h"
#include "engine/numbering/space_classes.h"
#include "orderings/ordering_space.h"

// A count alone needs no walk in the written order, so it may be counted
// from either end: over what prefixes leave or over what suffixes leave.
// The two ends' records can differ by thousands of times (many minimal
// elements under a few maximal ones leave one piece from the first end
// and fall apart from the last), and which end is cheaper shows only in
// the making; so both tables grow side by side, the last end to an eighth
// of the first end's budget, the budget a tenth larger each round. Where
// the first end is the cheaper, the race costs it about an eighth more;
// where the last end is, at most about a quarter more than the first end
// alone (the last end wins only below an eighth of the first end's
// budget), and where it is far cheaper, about nine times its own.
// Neither grows past what a space for numbers allows its records; beyond,
// the first end's sets count as the space's would.

namespace orderings {

namespace {

// Where the first end's budget starts: below it both ends are done in a
// moment.
constexpr std::size_t kFirstBudgetBytes = std::size_t{64} << 10;
constexpr std::size_t kLastEndShare = 8;

template <class Number>
mpz_class CountFromEitherEnd(const detail::SpaceClasses& classes) {
    const detail::SpaceClasses reversed = classes.Reversed();
    using Table = detail::PieceTable<Number>;
    Table fromFirst(classes, typename Table::Unmade{});
    std::optional<Table> fromLast;
    fromLast.emplace(reversed, typename Table::Unmade{});
    for (std::size_t budget = kFirstBudgetBytes;; budget += budget / 10) {
        const std::size_t most = std::min(budget, detail::kRecordBytesForNumbers);
        if (fromFirst.GrowRecords(most)) return detail::ToBig(fromFirst.Count());
        if (fromLast->GrowRecords(most / kLastEndShare)) return detail::ToBig(fromLast->Count());
        if (most == detail::kRecordBytesForNumbers) break;
    }
    fromLast.reset();
    fromFirst.GiveWay(detail::PieceTableBounds{}.setBytes);
    return detail::ToBig(fromFirst.Count());
}

}  // namespace

mpz_class CountOrderings(const Relation& relation) {
    if (relation.HasCycle() || detail::HasFewPositions(relation))
        return OrderingSpace(relation, SpaceUse::kNumbers).Count();
    detail::CheckLeastCount(relation);
    const detail::SpaceClasses classes{detail::RelationStructure(relation)};
    if (relation.Size() <= detail::kMostPositionsIn128Bits)
        return CountFromEitherEnd<Uint128>(classes);
    return CountFromEitherEnd<mpz_class>(classes);
}

}  // namespace orderings
