#include "orderings/poset_answers.h"

#include <algorithm>

#include "engine/answers/exact_extensions.h"
#include "engine/listing/line_block_writer.h"
#include "engine/poset/named_lines.h"
#include "engine/poset/order_walk.h"
#include "engine/poset/split_count.h"

namespace orderings {

namespace {

// What the engine says it cannot answer past the coded relation's size.
[[noreturn]] void BeyondCodes(const PartialOrder& order) {
    throw NotComputed("Not computed: a partial order of " + std::to_string(order.Size()) +
                      " elements is beyond the exact engine's " +
                      std::to_string(PartialOrder::kMostCodedElements) + " elements.");
}

TabledSteps StepsBeyondCodes(const PartialOrder& order) {
    return {std::nullopt, static_cast<int>(order.Size())};
}

// An order past the coded relation, counted by its splits (connected
// parts, series cuts), each prime piece by the answers of an order of its
// own; a prime piece past the coded relation's size is not computed.
mpz_class CountBySplitsOf(const PartialOrder& order, ExtensionOptions options) {
    AnswerBuffers buffers;
    const auto countPrime = [&](std::span<const std::size_t> elements,
                                std::span<const ElementPair> arcs) {
        if (elements.size() > PartialOrder::kMostCodedElements)
            throw NotComputed("Not computed: a partial order of " + std::to_string(order.Size()) +
                              " elements whose part of " + std::to_string(elements.size()) +
                              " neither falls apart nor splits in series is beyond the exact "
                              "engine's " +
                              std::to_string(PartialOrder::kMostCodedElements) + " elements.");
        std::vector<std::string> names;
        names.reserve(elements.size());
        for (const std::size_t e : elements) names.push_back(order.Names()[e]);
        const PartialOrder piece(std::move(names), arcs);
        return PosetAnswers(piece, buffers, false, options).Count();
    };
    return detail::CountBySplits(order.Size(), order.Pairs(), countPrime);
}

}  // namespace

struct PosetAnswers::Coded {
    Coded(const PartialOrder& order, AnswerBuffers& buffers, bool steps)
        : names(order.Names()), answers(*order.Coded(), buffers, steps) {}
    detail::NameTable names;
    RelationAnswers answers;
    // The names to spell lines with, and the same for a named order only.
    bool letters = false;
};

PosetAnswers::PosetAnswers(const PartialOrder& order, AnswerBuffers& buffers, bool steps,
                           ExtensionOptions options)
    : order_(order), options_(options) {
    if (order.Coded() != nullptr) {
        coded_ = std::make_unique<Coded>(order, buffers, steps);
        coded_->letters = order.OfLetterLines();
    }
}

PosetAnswers::~PosetAnswers() = default;

struct PosetAnswers::Exact : detail::ExactExtensions {
    using detail::ExactExtensions::ExactExtensions;
};

const PosetAnswers::Exact* PosetAnswers::ExactStage() {
    if (!exactChecked_) {
        exactChecked_ = true;
        if (detail::ExactStageTakes(order_) && !detail::OrderingSpaceServes(order_))
            exact_ = std::make_unique<Exact>(order_,
                                             options_.memoryLimit.value_or(MachineMemoryLimit()));
    }
    return exact_.get();
}

TabledSteps PosetAnswers::List(LineSink& output) {
    ListWithoutSteps(output);
    return Steps();
}

void PosetAnswers::ListWithoutSteps(LineSink& output) {
    if (coded_) {
        if (coded_->letters) return coded_->answers.ListWithoutSteps(output);
        detail::NamedLines named(output, coded_->names, order_.Size());
        return coded_->answers.ListWithoutSteps(named);
    }
    const detail::ArcLists arcs = detail::ArcListsOf(order_.Size(), order_.Pairs());
    detail::OrderWalk walk(arcs);
    const detail::NameTable names(order_.Names());
    detail::LineBlockWriter out(output);
    std::string line;
    walk.Walk([&](std::span<const std::size_t> ordering) {
        line.clear();
        names.Spell(ordering, line);
        out.Write(line);
        return true;
    });
    out.Flush();
}

mpz_class PosetAnswers::Count() {
    if (const detail::ExactExtensions* exact = ExactStage()) return exact->Count();
    if (!coded_) return CountBySplitsOf(order_, options_);
    if (std::optional<mpz_class> count =
            detail::CountBySmallExactTables(order_, options_.memoryLimit))
        return *std::move(count);
    return coded_->answers.Count();
}

std::optional<mpz_class> PosetAnswers::CountWithinBound() {
    // 128! has 216 digits: the exact stage's counts are all within it.
    if (const detail::ExactExtensions* exact = ExactStage()) return exact->Count();
    if (!coded_) return std::nullopt;
    return coded_->answers.CountWithinBound();
}

void PosetAnswers::WriteSlice(const mpz_class& first, std::uint64_t limit, LineSink& output) {
    if (const detail::ExactExtensions* exact = ExactStage()) {
        const detail::NameTable names(order_.Names());
        detail::LineBlockWriter out(output);
        std::string line;
        detail::WalkExactSlice(*exact, order_, first, limit,
                               [&](std::span<const std::size_t> ordering) {
                                   line.clear();
                                   names.Spell(ordering, line);
                                   out.Write(line);
                                   return true;
                               });
        out.Flush();
        return;
    }
    if (!coded_) {
        // The listing's first lines need no numbers.
        if (first != 0) BeyondCodes(order_);
        if (limit == 0) return;
        const detail::ArcLists arcs = detail::ArcListsOf(order_.Size(), order_.Pairs());
        detail::OrderWalk walk(arcs);
        const detail::NameTable names(order_.Names());
        detail::LineBlockWriter out(output);
        std::string line;
        std::uint64_t left = limit;
        walk.Walk([&](std::span<const std::size_t> ordering) {
            line.clear();
            names.Spell(ordering, line);
            out.Write(line);
            return --left > 0;
        });
        out.Flush();
        return;
    }
    if (coded_->letters) return coded_->answers.WriteSlice(first, limit, output);
    detail::NamedLines named(output, coded_->names, order_.Size());
    coded_->answers.WriteSlice(first, limit, named);
}

std::optional<mpz_class> PosetAnswers::SliceLines(const mpz_class& first, std::uint64_t limit) {
    if (const detail::ExactExtensions* exact = ExactStage()) {
        mpz_class lines = exact->Count() - first;
        if (lines < 0) lines = 0;
        if (lines > static_cast<unsigned long>(limit)) lines = static_cast<unsigned long>(limit);
        return lines;
    }
    if (!coded_) return std::nullopt;
    return coded_->answers.SliceLines(first, limit);
}

std::uint64_t PosetAnswers::Draw(std::uint64_t seed, std::uint64_t firstBlock, std::uint64_t count,
                                 LineSink& output) {
    if (const detail::ExactExtensions* exact = ExactStage())
        return detail::WriteExactDraws(*exact, order_, seed, firstBlock, count, output);
    if (!coded_) BeyondCodes(order_);
    if (coded_->letters) return coded_->answers.Draw(seed, firstBlock, count, output);
    detail::NamedLines named(output, coded_->names, order_.Size());
    return coded_->answers.Draw(seed, firstBlock, count, named);
}

const PlaceStatistics& PosetAnswers::Statistics() {
    if (const detail::ExactExtensions* exact = ExactStage()) {
        exactStats_ = exact->Statistics();
        return exactStats_;
    }
    if (!coded_) BeyondCodes(order_);
    if (std::optional<PlaceStatistics> small =
            detail::StatisticsBySmallExactTables(order_, options_.memoryLimit)) {
        exactStats_ = *std::move(small);
        return exactStats_;
    }
    const PlaceStatistics& stats = coded_->answers.Statistics();
    // The answers hand out their own; the names go beside its codes.
    auto& named = const_cast<PlaceStatistics&>(stats);
    if (coded_->letters) {
        named.elements.clear();
    } else {
        named.elements = order_.Names();
    }
    return stats;
}

TabledSteps PosetAnswers::Steps() {
    if (!coded_) return StepsBeyondCodes(order_);
    return coded_->answers.Steps();
}

bool PosetAnswers::StepsMayTakeLong() const { return coded_ && coded_->answers.StepsMayTakeLong(); }

std::optional<std::vector<std::size_t>> PosetAnswers::ArrangementOf(std::string_view names) const {
    if (index_.empty())
        for (std::size_t e = 0; e < order_.Size(); ++e) index_.emplace(order_.Names()[e], e);
    std::vector<std::size_t> elements;
    std::vector<char> seen(order_.Size(), 0);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < names.size()) {
        while (at < names.size() && blank(names[at])) ++at;
        std::size_t end = at;
        while (end < names.size() && !blank(names[end])) ++end;
        if (end == at) break;
        const auto found = index_.find(names.substr(at, end - at));
        if (found == index_.end() || seen[found->second]) return std::nullopt;
        seen[found->second] = 1;
        elements.push_back(found->second);
        at = end;
    }
    if (elements.size() != order_.Size()) return std::nullopt;
    return elements;
}

std::optional<mpz_class> PosetAnswers::PlaceOf(std::span<const std::size_t> elements) {
    if (const detail::ExactExtensions* exact = ExactStage()) return exact->IndexOf(elements);
    if (!coded_) BeyondCodes(order_);
    return coded_->answers.PlaceOf(order_.Spelled(elements));
}

std::size_t PosetAnswers::LineBytes(std::size_t lineEnd) const {
    if (order_.OfLetterLines()) return order_.Size() + lineEnd;
    std::size_t bytes = lineEnd;
    for (const std::string& name : order_.Names()) bytes += name.size() + 1;
    return order_.Size() == 0 ? lineEnd : bytes - 1;
}

}  // namespace orderings
