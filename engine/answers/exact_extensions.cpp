#include "engine/answers/exact_extensions.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/parallel.h"
#include "engine/counting/relation_structure.h"
#include "engine/exact/element_set.h"
#include "engine/listing/few_orderings.h"
#include "engine/numbering/piece_table.h"
#include "engine/poset/named_lines.h"
#include "engine/poset/order_walk.h"
#include "engine/statistics/nearest_doubles.h"
#include "orderings/memory_limit.h"
#include "orderings/ordering_draws.h"
#include "orderings/precedence.h"
#include "orderings/specification_failure.h"

namespace orderings::detail {

bool OrderingSpaceServes(const PartialOrder& order) {
    const Relation* const relation = order.Coded();
    if (relation == nullptr) return false;
    // Classes are at most the elements.
    if (relation->HasCycle() || HasFewPositions(*relation) || relation->Size() < kMostSpaceClasses)
        return true;
    // As the space's classes take them (SpaceClasses).
    return RelationStructure(*relation).Classes().size() + 1 <=
           static_cast<std::size_t>(kMostSpaceClasses);
}

bool ExactStageTakes(const PartialOrder& order) {
    return !order.OfLetterLines() && order.Size() <= static_cast<std::size_t>(kMostElements);
}

namespace {

// answer(stage) by the exact stage held to the small tables' bound, or
// nullopt where that does not apply or the tables pass it.
template <class Answer>
auto BySmallExactTables(const PartialOrder& order, std::optional<std::size_t> memoryLimit,
                        const Answer& answer)
    -> std::optional<decltype(answer(std::declval<const ExactExtensions&>()))> {
    const Relation* const relation = order.Coded();
    if (order.OfLetterLines() || order.Size() <= static_cast<std::size_t>(kLetters) ||
        !ExactStageTakes(order) || relation == nullptr || relation->HasCycle() ||
        !OrderingSpaceServes(order))
        return std::nullopt;
    // Where many elements are twins the space counts each class as one,
    // and the stage, which tells them apart, has no edge.
    if (2 * RelationStructure(*relation).Classes().size() < order.Size()) return std::nullopt;
    const ExactExtensions stage(
        order, std::min(kSmallExactTables, memoryLimit.value_or(MachineMemoryLimit())));
    try {
        return answer(stage);
    } catch (const MemoryLimitExceeded&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<mpz_class> CountBySmallExactTables(const PartialOrder& order,
                                                 std::optional<std::size_t> memoryLimit) {
    return BySmallExactTables(order, memoryLimit,
                              [](const ExactExtensions& stage) { return stage.Count(); });
}

std::optional<PlaceStatistics> StatisticsBySmallExactTables(
    const PartialOrder& order, std::optional<std::size_t> memoryLimit) {
    return BySmallExactTables(order, memoryLimit,
                              [](const ExactExtensions& stage) { return stage.Statistics(); });
}

ExactExtensions::ExactExtensions(const PartialOrder& order, std::size_t memoryLimit)
    : order_(order), memoryLimit_(memoryLimit) {}

ExactExtensions::~ExactExtensions() = default;

const ExtensionTables& ExactExtensions::Tables() const {
    if (!made_.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> held(making_);
        if (!made_.load(std::memory_order_relaxed)) {
            std::vector<std::pair<int, int>> pairs;
            pairs.reserve(order_.Pairs().size());
            for (const auto& [a, b] : order_.Pairs())
                pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
            tables_ = std::make_unique<ExtensionTables>(static_cast<int>(order_.Size()), pairs,
                                                        TableOptions{memoryLimit_});
            made_.store(true, std::memory_order_release);
        }
    }
    return *tables_;
}

std::vector<std::size_t> ExactExtensions::At(const mpz_class& index) const {
    const std::vector<int> extension = Tables().Unrank(index);
    return {extension.begin(), extension.end()};
}

std::optional<mpz_class> ExactExtensions::IndexOf(std::span<const std::size_t> sequence) const {
    const std::vector<int> extension(sequence.begin(), sequence.end());
    return Tables().Rank(extension);
}

void ExactExtensions::DrawBlock(
    std::uint64_t seed, std::uint64_t block, std::uint64_t draws,
    const std::function<void(std::span<const std::size_t>)>& take) const {
    const ExtensionTables& tables = Tables();
    RandomBits random = RandomBits::ForBlock(seed, block);
    std::vector<std::size_t> elements;
    for (std::uint64_t i = 0; i < draws; ++i) {
        const std::vector<int> extension = tables.Draw(random);
        elements.assign(extension.begin(), extension.end());
        take(elements);
    }
}

PlaceStatistics ExactExtensions::Statistics() const {
    const ExtensionTables& tables = Tables();
    const ExtensionStats figures = tables.Stats();
    PlaceStatistics stats;
    const std::size_t n = order_.Size();
    stats.variables =
        order_.Coded() != nullptr ? std::string(order_.Coded()->Characters()) : std::string(n, '?');
    stats.orderings = tables.Count();
    stats.places = figures.places;
    stats.before = figures.before;
    for (std::size_t i = 0; i < n; ++i) stats.before[i][i] = 0;
    // The expected places, their spreads and the pair nearest even, as the
    // letters' statistics finish theirs.
    const mpz_class& orderings = stats.orderings;
    for (std::size_t i = 0; i < n; ++i) {
        mpz_class first = 0;
        mpz_class second = 0;
        for (std::size_t k = 0; k < n; ++k) {
            first += stats.places[i][k] * static_cast<unsigned long>(k + 1);
            second += stats.places[i][k] * static_cast<unsigned long>((k + 1) * (k + 1));
        }
        stats.expected.push_back(NearestDouble(first, orderings));
        stats.spread.push_back(NearestSquareRoot(mpz_class(second * orderings - first * first),
                                                 mpz_class(orderings * orderings)));
    }
    mpz_class nearest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const mpz_class& count = stats.before[i][j];
            if (count == 0 || count == orderings) continue;
            const mpz_class twice = 2 * count;
            const mpz_class distance =
                twice > orderings ? mpz_class(twice - orderings) : mpz_class(orderings - twice);
            if (!stats.balanced || distance < nearest) {
                stats.balanced = {static_cast<int>(i), static_cast<int>(j)};
                nearest = distance;
            }
        }
    }
    stats.elements = order_.Names();
    return stats;
}

std::uint64_t WriteExactDraws(const ExactExtensions& exact, const PartialOrder& order,
                              std::uint64_t seed, std::uint64_t firstBlock, std::uint64_t count,
                              LineSink& output) {
    exact.Tables();  // made once, before the threads ask
    const NameTable names(order.Names());
    const std::uint64_t blocks = (count + kDrawsPerBlock - 1) / kDrawsPerBlock;
    const std::string_view lineEnd = output.BlockLineEnd();
    // A few blocks per thread at a time, so that memory stays bounded.
    const auto batch = static_cast<std::uint64_t>(4 * Concurrency());
    std::vector<std::string> texts(std::min(batch, blocks));
    for (std::uint64_t from = 0; from < blocks; from += batch) {
        const std::uint64_t to = std::min(blocks, from + batch);
        const auto draw = [&](std::uint64_t block) {
            std::string& text = texts[block - from];
            text.clear();
            const std::uint64_t draws = std::min(kDrawsPerBlock, count - block * kDrawsPerBlock);
            exact.DrawBlock(seed, firstBlock + block, draws,
                            [&](std::span<const std::size_t> extension) {
                                names.Spell(extension, text);
                                text.append(lineEnd);
                            });
        };
        if (to - from == 1) {
            draw(from);
        } else {
            ParallelFor(from, to, draw);
        }
        for (std::uint64_t block = from; block < to; ++block) output.AddLines(texts[block - from]);
    }
    return blocks;
}

void WalkExactSlice(const ExactExtensions& exact, const PartialOrder& order, const mpz_class& first,
                    std::optional<std::uint64_t> limit,
                    const std::function<bool(std::span<const std::size_t>)>& visit) {
    if (limit == std::uint64_t{0} || first < 0 || first >= exact.Count()) return;
    const std::vector<std::size_t> start = exact.At(first);
    const ArcLists arcs = ArcListsOf(order.Size(), order.Pairs());
    OrderWalk walk(arcs);
    std::uint64_t left = limit.value_or(0);
    walk.Walk(
        [&](std::span<const std::size_t> extension) {
            return visit(extension) && (!limit || --left > 0);
        },
        start);
}

}  // namespace orderings::detail
