#include "orderings/linear_extensions.h"

#include <atomic>
#include <mutex>

#include "engine/answers/exact_extensions.h"
#include "engine/base/cancellation.h"
#include "engine/base/parallel.h"
#include "engine/poset/order_walk.h"
#include "orderings/ordering_draws.h"
#include "orderings/ordering_space.h"
#include "orderings/poset_answers.h"
#include "orderings/specification_run.h"

namespace orderings {

namespace {

[[noreturn]] void BeyondCodes(const PartialOrder& order) {
    throw NotComputed("a partial order of " + std::to_string(order.Size()) +
                      " elements is beyond the exact engine's " +
                      std::to_string(PartialOrder::kMostCodedElements) + " elements");
}

// Each element's successors: the pairs of a named order, or for letters
// every position of each element a position's element must precede.
detail::ArcLists ArcsOf(const PartialOrder& order) {
    if (!order.OfLetterLines() || order.Size() <= PartialOrder::kMostCodedElements)
        return detail::ArcListsOf(order.Size(), order.Pairs());
    const Relation& relation = *order.Coded();
    std::vector<ElementPair> pairs;
    for (int p = 0; p < relation.Size(); ++p)
        for (const Relation::Element after : relation.SuccessorsOf(relation.ElementOf(p)))
            relation.ForEachPositionsOf(after, [&](std::span<const std::uint32_t> positions) {
                for (const std::uint32_t q : positions)
                    if (static_cast<int>(q) != p)
                        pairs.emplace_back(static_cast<std::size_t>(p), std::size_t{q});
            });
    return detail::ArcListsOf(order.Size(), pairs);
}

}  // namespace

// Made once, by the first thread that asks; a making that throws (a
// cancellation) leaves nothing made, so that the next asks again. Not
// std::call_once, which does not survive an exception everywhere.
struct LinearExtensions::Made {
    std::mutex making;
    std::atomic<bool> spaceMade{false};
    std::unique_ptr<OrderingSpace> space;
    std::atomic<bool> arcsMade{false};
    detail::ArcLists arcs;
    std::atomic<bool> exactChecked{false};
    std::unique_ptr<detail::ExactExtensions> exact;
    std::atomic<bool> countMade{false};
    mpz_class count;  // asked for before the space was made
};

LinearExtensions::LinearExtensions(PartialOrder order, ExtensionOptions options)
    : order_(std::move(order)), options_(options), made_(std::make_unique<Made>()) {}

LinearExtensions::~LinearExtensions() = default;

namespace {

// Runs make() once `made` says it has not been, under `making`.
template <class Make>
void Once(std::mutex& making, std::atomic<bool>& made, Make make) {
    if (made.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> held(making);
    if (made.load(std::memory_order_relaxed)) return;
    make();
    made.store(true, std::memory_order_release);
}

}  // namespace

const OrderingSpace& LinearExtensions::Space(const CancelCheck& cancel) const {
    if (order_.Coded() == nullptr) BeyondCodes(order_);
    Once(made_->making, made_->spaceMade, [&] {
        detail::Cancellation cancellation(cancel);
        const detail::CancellationScope scope(cancel ? &cancellation : nullptr);
        made_->space = std::make_unique<OrderingSpace>(*order_.Coded());
    });
    return *made_->space;
}

namespace {

// The exact stage where it answers for `order`, else null; made at the
// first call.
const detail::ExactExtensions* ExactOf(const PartialOrder& order, const ExtensionOptions& options,
                                       std::mutex& making, std::atomic<bool>& checked,
                                       std::unique_ptr<detail::ExactExtensions>& exact) {
    Once(making, checked, [&] {
        if (detail::ExactStageTakes(order) && !detail::OrderingSpaceServes(order))
            exact = std::make_unique<detail::ExactExtensions>(
                order, options.memoryLimit.value_or(MachineMemoryLimit()));
    });
    return exact.get();
}

// answer() with `cancel` in force.
template <class Answer>
auto Cancellable(const CancelCheck& cancel, Answer answer) {
    detail::Cancellation cancellation(cancel);
    const detail::CancellationScope scope(cancel ? &cancellation : nullptr);
    return answer();
}

}  // namespace

mpz_class LinearExtensions::Count(const CancelCheck& cancel) const {
    if (const detail::ExactExtensions* exact =
            ExactOf(order_, options_, made_->making, made_->exactChecked, made_->exact))
        return Cancellable(cancel, [&] { return exact->Count(); });
    // Past the coded relation, by the order's splits.
    if (order_.Coded() == nullptr)
        return Cancellable(cancel, [&] {
            AnswerBuffers buffers;
            return PosetAnswers(order_, buffers, false, options_).Count();
        });
    if (made_->spaceMade.load(std::memory_order_acquire)) return made_->space->Count();
    // A count alone may be counted from either end; the space keeps to the
    // written order.
    Once(made_->making, made_->countMade, [&] {
        made_->count = Cancellable(cancel, [&] {
            if (std::optional<mpz_class> count =
                    detail::CountBySmallExactTables(order_, options_.memoryLimit))
                return *std::move(count);
            return CountOrderings(*order_.Coded());
        });
    });
    return made_->count;
}

std::vector<std::size_t> LinearExtensions::At(const mpz_class& index,
                                              const CancelCheck& cancel) const {
    if (const detail::ExactExtensions* exact =
            ExactOf(order_, options_, made_->making, made_->exactChecked, made_->exact)) {
        const mpz_class count = Count(cancel);
        if (index < 0 || index >= count)
            throw std::out_of_range("index " + index.get_str() + " of " + count.get_str() +
                                    " linear extensions");
        return Cancellable(cancel, [&] { return exact->At(index); });
    }
    const OrderingSpace& space = Space(cancel);
    if (index < 0 || index >= space.Count())
        throw std::out_of_range("index " + index.get_str() + " of " + space.Count().get_str() +
                                " linear extensions");
    const std::vector<int> path = space.PathAt(index);
    return {path.begin(), path.end()};
}

std::optional<mpz_class> LinearExtensions::IndexOf(std::span<const std::size_t> sequence,
                                                   const CancelCheck& cancel) const {
    const std::size_t n = order_.Size();
    std::vector<char> seen(n, 0);
    bool arrangement = sequence.size() == n;
    for (const std::size_t e : sequence) {
        if (!arrangement) break;
        arrangement = e < n && seen[e] == 0;
        if (arrangement) seen[e] = 1;
    }
    if (!arrangement) throw OrderError("the sequence is no arrangement of the elements, each once");
    if (const detail::ExactExtensions* exact =
            ExactOf(order_, options_, made_->making, made_->exactChecked, made_->exact))
        return Cancellable(cancel, [&] { return exact->IndexOf(sequence); });
    const OrderingSpace& space = Space(cancel);
    const std::vector<int> path(sequence.begin(), sequence.end());
    return space.PlaceOfPath(path);
}

std::vector<std::vector<std::size_t>> LinearExtensions::Draw(std::uint64_t count,
                                                             std::uint64_t seed,
                                                             const CancelCheck& cancel) const {
    if (const detail::ExactExtensions* exact =
            ExactOf(order_, options_, made_->making, made_->exactChecked, made_->exact)) {
        Count(cancel);  // the tables, made before the threads ask
        std::vector<std::vector<std::size_t>> draws(count);
        const std::uint64_t blocks = (count + kDrawsPerBlock - 1) / kDrawsPerBlock;
        detail::Cancellation cancellation(cancel);
        const detail::CancellationScope scope(cancel ? &cancellation : nullptr);
        // Block k from the stream of block k, as the tool's draws.
        detail::ParallelFor(std::uint64_t{0}, blocks, [&](std::uint64_t block) {
            std::uint64_t k = block * kDrawsPerBlock;
            exact->DrawBlock(seed, block, std::min(kDrawsPerBlock, count - k),
                             [&](std::span<const std::size_t> extension) {
                                 draws[k++].assign(extension.begin(), extension.end());
                             });
        });
        return draws;
    }
    const OrderingSpace& space = Space(cancel);
    if (space.Count() == 0) return {};
    const auto n = static_cast<std::size_t>(space.Positions());
    std::vector<std::vector<std::size_t>> draws(count, std::vector<std::size_t>(n));
    const std::uint64_t blocks = (count + kDrawsPerBlock - 1) / kDrawsPerBlock;
    detail::Cancellation cancellation(cancel);
    const detail::CancellationScope scope(cancel ? &cancellation : nullptr);
    // Block k from the stream of block k, as the tool's draws.
    detail::ParallelFor(std::uint64_t{0}, blocks, [&](std::uint64_t block) {
        RandomBits random = RandomBits::ForBlock(seed, block);
        OrderingSpace::Drawing drawing(space);
        std::vector<int> path(n);
        const std::uint64_t end = std::min(count, (block + 1) * kDrawsPerBlock);
        for (std::uint64_t k = block * kDrawsPerBlock; k < end; ++k) {
            drawing.DrawPath(random, path.data());
            std::copy(path.begin(), path.end(), draws[k].begin());
        }
    });
    return draws;
}

PlaceStatistics LinearExtensions::Statistics(const CancelCheck& cancel) const {
    if (const detail::ExactExtensions* exact =
            ExactOf(order_, options_, made_->making, made_->exactChecked, made_->exact))
        return Cancellable(cancel, [&] { return exact->Statistics(); });
    if (order_.Coded() == nullptr) BeyondCodes(order_);
    detail::Cancellation cancellation(cancel);
    const detail::CancellationScope scope(cancel ? &cancellation : nullptr);
    if (std::optional<PlaceStatistics> small =
            detail::StatisticsBySmallExactTables(order_, options_.memoryLimit))
        return *std::move(small);
    PlaceStatistics stats = PlaceStatisticsOf(*order_.Coded());
    if (!order_.OfLetterLines()) stats.elements = order_.Names();
    return stats;
}

std::optional<StepCounts> LinearExtensions::Steps(const CancelCheck& cancel) const {
    if (order_.Coded() == nullptr) return std::nullopt;
    detail::Cancellation cancellation(cancel);
    const detail::CancellationScope scope(cancel ? &cancellation : nullptr);
    return TabledStepCounts(*order_.Coded()).steps;
}

struct LinearExtensions::Cursor::Walk {
    Walk(const detail::ArcLists& arcs, std::vector<std::size_t> first, bool none)
        : walk(arcs), start(std::move(first)), done(none) {}
    detail::OrderWalk walk;
    std::vector<std::size_t> start;
    bool started = false;
    bool done;
};

LinearExtensions::Cursor::Cursor(std::unique_ptr<Walk> walk) : walk_(std::move(walk)) {}
LinearExtensions::Cursor::~Cursor() = default;
LinearExtensions::Cursor::Cursor(Cursor&&) noexcept = default;

std::optional<std::span<const std::size_t>> LinearExtensions::Cursor::Next() {
    Walk& at = *walk_;
    if (at.done) return std::nullopt;
    const bool more = at.started ? at.walk.Advance() : at.walk.Start(at.start);
    at.started = true;
    if (!more) {
        at.done = true;
        return std::nullopt;
    }
    return at.walk.Current();
}

void LinearExtensions::MakeArcs() const {
    Once(made_->making, made_->arcsMade, [&] { made_->arcs = ArcsOf(order_); });
}

LinearExtensions::Cursor LinearExtensions::From(const mpz_class& first,
                                                const CancelCheck& cancel) const {
    std::vector<std::size_t> start;
    bool none = order_.HasCycle() || first < 0;
    if (!none && first != 0) {
        none = first >= Count(cancel);
        if (!none) start = At(first, cancel);
    }
    MakeArcs();
    return Cursor(std::make_unique<Cursor::Walk>(made_->arcs, std::move(start), none));
}

void LinearExtensions::ForEach(const Visit& visit, const mpz_class& first,
                               std::optional<std::uint64_t> limit,
                               const CancelCheck& cancel) const {
    if (order_.HasCycle() || limit == std::uint64_t{0}) return;
    std::vector<std::size_t> start;
    if (first != 0) {
        if (first < 0 || first >= Count(cancel)) return;
        start = At(first, cancel);
    }
    MakeArcs();
    detail::OrderWalk walk(made_->arcs);
    detail::Cancellation cancellation(cancel);
    std::uint64_t left = limit.value_or(0);
    walk.Walk(
        [&](std::span<const std::size_t> extension) {
            if (cancel) cancellation.Poll();
            return visit(extension) && (!limit || --left > 0);
        },
        start);
}

}  // namespace orderings
