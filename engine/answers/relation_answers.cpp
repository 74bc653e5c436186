#include "orderings/relation_answers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/listing/few_orderings.h"
#include "engine/numbering/listed_draws.h"
#include "engine/ordering_listing.h"
#include "engine/statistics/listed_statistics.h"
#include "orderings/listing.h"
#include "orderings/number_bound.h"
#include "orderings/ordering_draws.h"
#include "orderings/ordering_space.h"

namespace orderings {

struct AnswerBuffers::Held {
    detail::ListingScratch listing;
    DrawTexts drawTexts;
    // The last statistics; of few positions one per number of them, so
    // that tiny relations of mixed sizes reuse their numbers.
    PlaceStatistics stats;
    std::array<PlaceStatistics, detail::kMostFewPositions + 1> fewStats;
    // The listed orderings of the relation of few positions being
    // answered, once listed.
    const detail::FewOrderingList* few = nullptr;
};

AnswerBuffers::AnswerBuffers() : held_(std::make_unique<Held>()) {}
AnswerBuffers::~AnswerBuffers() = default;

RelationAnswers::RelationAnswers(const Relation& relation, AnswerBuffers& buffers, bool steps)
    : relation_(relation), held_(*buffers.held_), steps_(steps) {
    held_.few = nullptr;
}

RelationAnswers::~RelationAnswers() = default;

bool RelationAnswers::Few() const { return detail::HasFewPositions(relation_); }

namespace {

// The orderings of a relation of few positions, listed once: by the
// backtracking search with its steps when they are asked for, else by the
// readiness search.
const detail::FewOrderingList& ListedFew(const Relation& relation, AnswerBuffers::Held& held,
                                         bool steps, std::optional<StepCounts>& searchedSteps) {
    if (held.few != nullptr) return *held.few;
    if (steps) {
        const detail::FewSearches::Searched searched = held.listing.fewSearches.Search(relation);
        searchedSteps = searched.steps;
        held.few = &searched.orderings;
    } else {
        detail::ListFewOrderings(relation, held.listing.few);
        held.few = &held.listing.few;
    }
    return *held.few;
}

}  // namespace

const OrderingSpace& RelationAnswers::TheSpace() {
    if (!space_) space_ = std::make_unique<OrderingSpace>(relation_, SpaceUse::kNumbers);
    return *space_;
}

StepCounts RelationAnswers::List(LineSink& output) {
    return detail::ListOrderings(relation_, 0, output, held_.listing);
}

void RelationAnswers::ListWithoutSteps(LineSink& output) {
    detail::WriteOrderings(relation_, output, held_.listing);
}

mpz_class RelationAnswers::Count() {
    if (Few())
        return static_cast<unsigned long>(
            ListedFew(relation_, held_, steps_, searchedSteps_).count);
    if (space_) return space_->Count();
    // A count alone may be counted from either end; a space keeps to the
    // written order.
    if (!count_) count_ = CountOrderings(relation_);
    return *count_;
}

std::optional<mpz_class> RelationAnswers::CountWithinBound() {
    try {
        return Count();
    } catch (const NumberTooLarge&) {
        return std::nullopt;
    }
}

void RelationAnswers::WriteSlice(const mpz_class& first, std::uint64_t limit, LineSink& output) {
    if (Few()) {
        const detail::FewOrderingList& few = ListedFew(relation_, held_, steps_, searchedSteps_);
        if (first >= static_cast<unsigned long>(few.count)) return;
        detail::WriteFewOrderings(relation_, few, first.get_ui(), limit, output,
                                  held_.listing.fewBlock);
        return;
    }
    // The listing's first lines need no place to start from, nor a space.
    if (first == 0) return WriteFirstOrderings(relation_, limit, output);
    TheSpace().Write(first, limit, output);
}

std::optional<mpz_class> RelationAnswers::SliceLines(const mpz_class& first, std::uint64_t limit) {
    const std::optional<mpz_class> count = CountWithinBound();
    if (!count) return std::nullopt;
    mpz_class lines = *count - first;
    if (lines < 0) lines = 0;
    if (lines > static_cast<unsigned long>(limit)) lines = static_cast<unsigned long>(limit);
    return lines;
}

bool RelationAnswers::IsArrangement(std::string_view word) const {
    const std::string_view characters = relation_.Characters();
    if (word.size() != characters.size()) return false;
    std::array<std::int32_t, 256> surplus{};
    for (const char c : characters) ++surplus[static_cast<unsigned char>(c)];
    for (const char c : word)
        if (--surplus[static_cast<unsigned char>(c)] < 0) return false;
    return true;
}

std::optional<mpz_class> RelationAnswers::PlaceOf(std::string_view word) {
    if (!Few()) return TheSpace().PlaceOf(word);
    const detail::FewOrderingList& few = ListedFew(relation_, held_, steps_, searchedSteps_);
    if (word.size() != few.size) return std::nullopt;
    const std::string_view characters = relation_.Characters();
    for (std::size_t k = 0; k < few.count; ++k) {
        const auto at = few.Ordering(k);
        if (std::equal(at.begin(), at.end(), word.begin(),
                       [&](std::uint8_t p, char c) { return characters[p] == c; }))
            return mpz_class(static_cast<unsigned long>(k));
    }
    return std::nullopt;
}

std::uint64_t RelationAnswers::Draw(std::uint64_t seed, std::uint64_t firstBlock,
                                    std::uint64_t count, LineSink& output) {
    if (Few()) {
        const detail::FewOrderingList& few = ListedFew(relation_, held_, steps_, searchedSteps_);
        if (few.count == 0) return 0;
        return detail::WriteListedDraws(relation_, few, seed, firstBlock, count, output,
                                        held_.drawTexts);
    }
    // Past some millions of steps, the pieces' tables a space for many
    // draws keeps repay their making; the lines are the same from either.
    constexpr std::uint64_t kManyDrawSteps = std::uint64_t{1} << 23;
    if (count >= kManyDrawSteps / static_cast<std::uint64_t>(relation_.Size()) &&
        TheSpace().DrawsFasterRemade())
        space_ = std::make_unique<OrderingSpace>(relation_, SpaceUse::kManyDraws);
    const OrderingSpace& space = TheSpace();
    if (space.Count() == 0) return 0;
    return WriteDraws(space, seed, firstBlock, count, output, held_.drawTexts);
}

const PlaceStatistics& RelationAnswers::Statistics() {
    const auto n = static_cast<std::size_t>(relation_.Size());
    PlaceStatistics& stats = n < held_.fewStats.size() ? held_.fewStats[n] : held_.stats;
    if (Few()) {
        detail::PlaceStatisticsOfListed(relation_,
                                        ListedFew(relation_, held_, steps_, searchedSteps_), stats);
    } else {
        PlaceStatisticsOf(relation_, stats);
    }
    return stats;
}

TabledSteps RelationAnswers::Steps() {
    if (searchedSteps_) return {searchedSteps_, 0};
    return detail::TabledStepCounts(relation_, held_.listing);
}

bool RelationAnswers::StepsMayTakeLong() const {
    return !searchedSteps_ && StepCountsMayTakeLong(relation_);
}

}  // namespace orderings
