// What the tool's modes ask about the linear extensions of one relation,
// each answered the cheapest way the engine knows: a relation of a handful
// of positions from its orderings listed by the backtracking search, which
// gives the step counts in the same pass; any other from the ordering
// space, the walk or the statistics' tables, the step counts from theirs.
// Exact throughout.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "orderings/line_interfaces.h"
#include "orderings/place_statistics.h"
#include "orderings/relation.h"
#include "orderings/step_counts.h"

namespace orderings {

class OrderingSpace;

// What answers keep from one relation to the next, so that small ones
// allocate nothing. One relation's answers at a time use it.
class AnswerBuffers {
public:
    AnswerBuffers();
    ~AnswerBuffers();
    AnswerBuffers(const AnswerBuffers&) = delete;
    AnswerBuffers& operator=(const AnswerBuffers&) = delete;

    struct Held;  // behind the face

private:
    friend class RelationAnswers;
    std::unique_ptr<Held> held_;
};

class RelationAnswers {
public:
    // The answers about `relation`, which must outlive them, in `buffers`.
    // With `steps`, the step counts will be asked for (Steps), so a search
    // that answers lists as the generator does, counting its steps.
    RelationAnswers(const Relation& relation, AnswerBuffers& buffers, bool steps);
    ~RelationAnswers();
    RelationAnswers(const RelationAnswers&) = delete;
    RelationAnswers& operator=(const RelationAnswers&) = delete;

    // The positions of each ordering.
    std::size_t Positions() const { return static_cast<std::size_t>(relation_.Size()); }
    // Whether `word` holds each character of the variables as often as
    // they do, and no other: whether it could be an ordering at all.
    bool IsArrangement(std::string_view word) const;

    // Every ordering to `output`, as the window lists them, and the step
    // counts: from the tables, or by the search itself for a part past
    // them, however long that takes.
    StepCounts List(LineSink& output);
    // Every ordering, no step counts.
    void ListWithoutSteps(LineSink& output);

    // Whether there is any ordering: none where a position must precede
    // itself.
    bool HasOrderings() const { return !relation_.HasCycle(); }
    // How many orderings there are. Throws NumberTooLarge past the bound.
    mpz_class Count();
    // The count, or nothing where it is past the bound on exact numbers.
    std::optional<mpz_class> CountWithinBound();

    // The orderings from 0-based `first` on, at most `limit` of them, as
    // the listing writes them; nothing when `first` is past the last.
    void WriteSlice(const mpz_class& first, std::uint64_t limit, LineSink& output);
    // How many lines WriteSlice writes, or nothing where the count is past
    // the bound.
    std::optional<mpz_class> SliceLines(const mpz_class& first, std::uint64_t limit);

    // The 0-based place of the first ordering that spells `word`, or
    // nothing when none does.
    std::optional<mpz_class> PlaceOf(std::string_view word);

    // `count` orderings drawn uniformly and independently, as WriteDraws
    // writes them from blocks firstBlock on (ordering_draws.h); returns the
    // blocks taken. Nothing, and no block, without orderings.
    std::uint64_t Draw(std::uint64_t seed, std::uint64_t firstBlock, std::uint64_t count,
                       LineSink& output);

    // Every element's places and every pair's order, exactly; held until
    // the next relation's statistics in the same buffers.
    const PlaceStatistics& Statistics();

    // The step counts a full listing gives (steps given): those of the
    // search that answered, where one did, else from the tables; or the
    // part too large for the tables.
    TabledSteps Steps();
    // Whether Steps can take long enough to be waited for.
    bool StepsMayTakeLong() const;

private:
    // Whether the relation has few positions: its answers come from its
    // listed orderings.
    bool Few() const;
    const OrderingSpace& TheSpace();

    const Relation& relation_;
    AnswerBuffers::Held& held_;
    const bool steps_;
    std::optional<StepCounts> searchedSteps_;
    std::unique_ptr<OrderingSpace> space_;
    // The count, where it was asked for before any space was made.
    std::optional<mpz_class> count_;
};

}  // namespace orderings
