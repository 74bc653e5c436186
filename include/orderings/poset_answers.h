// What the tool's modes ask about the linear extensions of a partial order
// with named elements, as RelationAnswers answers them for letters: each
// ordering a line of the names separated by single spaces, the orderings
// in lexicographic order of the elements as written. Up to
// PartialOrder::kMostCodedElements elements the letters' engine answers on
// the coded relation; beyond, the walk lists and the step counts are not
// computed. Where the letters' ordering space does not serve an order (more
// classes of elements related alike than it holds) and it has at most 128
// elements, the exact stage answers the counts, slices, places, draws and
// statistics instead, held to the memory limit.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "orderings/line_interfaces.h"
#include "orderings/memory_limit.h"
#include "orderings/partial_order.h"
#include "orderings/place_statistics.h"
#include "orderings/relation_answers.h"
#include "orderings/specification_run.h"
#include "orderings/step_counts.h"

namespace orderings {

class PosetAnswers {
public:
    // The answers about `order`, which must outlive them, in `buffers`, as
    // RelationAnswers takes them; the exact stage's tables, where it
    // answers, held to `options`' memory limit.
    PosetAnswers(const PartialOrder& order, AnswerBuffers& buffers, bool steps,
                 ExtensionOptions options = {});
    ~PosetAnswers();
    PosetAnswers(const PosetAnswers&) = delete;
    PosetAnswers& operator=(const PosetAnswers&) = delete;

    // Every ordering, and the step counts from the tables (a named order
    // never falls back to the search); or without them.
    TabledSteps List(LineSink& output);
    void ListWithoutSteps(LineSink& output);

    // As RelationAnswers; a question the engine cannot answer for an order
    // this large throws NotComputed, and MemoryLimitExceeded when the exact
    // tables would pass the memory limit.
    bool HasOrderings() const { return !order_.HasCycle(); }
    mpz_class Count();
    std::optional<mpz_class> CountWithinBound();
    void WriteSlice(const mpz_class& first, std::uint64_t limit, LineSink& output);
    std::optional<mpz_class> SliceLines(const mpz_class& first, std::uint64_t limit);
    std::uint64_t Draw(std::uint64_t seed, std::uint64_t firstBlock, std::uint64_t count,
                       LineSink& output);
    // The statistics, the elements' names in `elements`.
    const PlaceStatistics& Statistics();
    TabledSteps Steps();
    bool StepsMayTakeLong() const;

    // The elements of an ordering written as its names separated by blanks
    // (spaces and tabs), or nothing when it is no arrangement of them: a
    // name that is none of the elements, or one named twice or left out.
    std::optional<std::vector<std::size_t>> ArrangementOf(std::string_view names) const;
    // The 0-based place of the arrangement `elements`, or nothing when it is
    // no linear extension.
    std::optional<mpz_class> PlaceOf(std::span<const std::size_t> elements);

    // The bytes of each line, its end of `lineEnd` bytes included.
    std::size_t LineBytes(std::size_t lineEnd) const;

private:
    struct Coded;
    // The exact stage where it answers for this order, else null; made at
    // the first question.
    struct Exact;
    const Exact* ExactStage();

    const PartialOrder& order_;
    std::unique_ptr<Coded> coded_;
    ExtensionOptions options_;
    bool exactChecked_ = false;
    std::unique_ptr<Exact> exact_;
    PlaceStatistics exactStats_;
    mutable std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace orderings
