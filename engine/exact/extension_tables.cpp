#include "engine/exact/extension_tables.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "engine/exact/bipartite_counts.h"
#include "engine/exact/bipartite_stats.h"
#include "engine/exact/extension_stats.h"
#include "engine/exact/memory_gauge.h"
#include "engine/exact/order_sets.h"
#include "engine/exact/up_set_counts.h"

namespace orderings::detail {

namespace {

// Both directions are discovered a layer at a time. Once one holds
// kEarlyStates states, the other is dropped if it holds a kEarlyRatio-th of
// that or less; past kLateStates the smaller goes on either way. The top
// layers' growth foretells the whole well enough, and little work is lost.
constexpr std::size_t kEarlyStates = 20000;
constexpr std::size_t kEarlyRatio = 3;
constexpr std::size_t kLateStates = 500000;

// The most lowers a table over their subsets may have.
constexpr int kMostLowers = 30;

// Statistics of height two go by the split parts when their tables fit in
// this share of the subsets' table times the elements, about what the
// statistics by subsets go through, and in kMostFewPartsBytes: past that
// the trial itself would cost seconds (a fence of 40 needs 2 MiB).
constexpr std::size_t kFewPartsShare = 8;
constexpr std::size_t kMostFewPartsBytes = std::size_t{64} << 20;

std::vector<int> UnrankWith(const UpSetSource& source, mpz_class rank) {
    const OrderSets& order = source.Order();
    std::vector<int> sequence;
    sequence.reserve(order.Size());
    ElementSet remaining = order.All();
    while (!remaining.Empty()) {
        int chosen = -1;
        order.Minimal(remaining).ForEach([&](int x) {
            if (chosen >= 0) return;
            ElementSet rest = remaining;
            rest.Erase(x);
            const mpz_class count = source.CountOfUpSet(rest);
            if (rank < count) {
                chosen = x;
            } else {
                rank -= count;
            }
        });
        sequence.push_back(chosen);
        remaining.Erase(chosen);
    }
    return sequence;
}

}  // namespace

struct ExtensionTables::State {
    State(int size, std::span<const std::pair<int, int>> pairs, TableOptions options)
        : order(size, pairs), reversed(order.Reversed()), gauge(options.memoryLimit) {}

    // An order of height two counts by a table over the subsets of its
    // smaller side, when that fits: denser and faster than splitting.
    bool CountAsBipartite() {
        const std::vector<int> lowers = BipartiteCounts::LowersOf(order);
        if (lowers.empty()) return false;
        const std::vector<int> uppers = BipartiteCounts::LowersOf(reversed);
        const bool upside_down = uppers.size() < lowers.size();
        const int side = static_cast<int>(std::min(lowers.size(), uppers.size()));
        if (side > kMostLowers || BipartiteCounts::BytesFor(order.Size(), side) > gauge.Limit() / 2)
            return false;
        if (upside_down) {
            backward = std::make_unique<BipartiteCounts>(reversed, gauge);
            count = backward->CountOfUpSet(reversed.All());
        } else {
            forward = std::make_unique<BipartiteCounts>(order, gauge);
            forwardBuilt.store(forward.get(), std::memory_order_release);
            count = forward->CountOfUpSet(order.All());
        }
        return true;
    }

    // Fills the tables of both directions a layer at a time, drops the one
    // that grows clearly faster, and counts with the other.
    void CountByBetterDirection() {
        auto ahead = std::make_unique<UpSetCounts>(order, gauge);
        auto back = std::make_unique<UpSetCounts>(reversed, gauge);
        bool ahead_more = true;
        bool back_more = true;
        const auto step = [&](std::unique_ptr<UpSetCounts>& table, bool& more,
                              std::unique_ptr<UpSetCounts>& other) {
            if (table == nullptr || !more) return;
            try {
                more = table->DiscoverLayer();
            } catch (const MemoryLimitExceeded&) {
                if (other == nullptr) throw;
                table.reset();
            }
        };
        while ((ahead != nullptr && ahead_more) || (back != nullptr && back_more)) {
            step(ahead, ahead_more, back);
            step(back, back_more, ahead);
            if (ahead != nullptr && back != nullptr) {
                const std::size_t a = ahead->States();
                const std::size_t b = back->States();
                const std::size_t larger = std::max(a, b);
                const std::size_t smaller = std::min(a, b);
                if ((larger >= kEarlyStates && smaller * kEarlyRatio <= larger) ||
                    larger >= kLateStates) {
                    if (a > b) {
                        ahead.reset();
                    } else {
                        back.reset();
                    }
                }
            }
        }
        if (ahead != nullptr && back != nullptr) {
            if (back->States() < ahead->States()) {
                ahead.reset();
            } else {
                back.reset();
            }
        }
        if (ahead != nullptr) {
            ahead->Evaluate();
            count = ahead->CountOf(order.All());
            forward = std::move(ahead);
            forwardBuilt.store(forward.get(), std::memory_order_release);
        } else {
            back->Evaluate();
            count = back->CountOf(reversed.All());
            backward = std::move(back);
        }
    }

    // The table of up-sets of the order itself, built on first use: over
    // subsets of its lowers when it has height two and that fits, else by
    // splitting.
    // Readers that find it built take no lock: a draw on a worker thread
    // must never wait on a mutex that the thread's own outer work holds.
    const UpSetSource& Forward() {
        if (const UpSetSource* built = ForwardIfBuilt()) return *built;
        std::lock_guard<std::mutex> lock(lazy_mutex);
        if (forward == nullptr) {
            const std::vector<int> lowers = BipartiteCounts::LowersOf(order);
            if (!lowers.empty() && lowers.size() <= kMostLowers &&
                BipartiteCounts::BytesFor(order.Size(), static_cast<int>(lowers.size())) <=
                    gauge.Limit() / 2) {
                forward = std::make_unique<BipartiteCounts>(order, gauge);
            } else {
                auto table = std::make_unique<UpSetCounts>(order, gauge);
                table->Fill();
                forward = std::move(table);
            }
            forwardBuilt.store(forward.get(), std::memory_order_release);
        }
        return *forward;
    }
    const UpSetSource* ForwardIfBuilt() const {
        return forwardBuilt.load(std::memory_order_acquire);
    }

    // Statistics over the count's own table when it has one (turned around
    // when it is of the reversed order): by subsets of the lowers for
    // height two, unless its split parts are few, else by the split parts;
    // over a new splitting table when there is none.
    ExtensionStats ComputeStats() {
        const auto* dense = dynamic_cast<const BipartiteCounts*>(ForwardIfBuilt());
        const auto* dense_reversed = dynamic_cast<const BipartiteCounts*>(backward.get());
        if (dense != nullptr || dense_reversed != nullptr) {
            const BipartiteCounts& table = dense != nullptr ? *dense : *dense_reversed;
            // The statistics by subsets visit each subset for each element.
            const std::size_t subset_work =
                BipartiteCounts::BytesFor(order.Size(), static_cast<int>(table.Lowers().size())) *
                order.Size();
            if (std::optional<ExtensionStats> split =
                    StatsIfFewParts(std::min(subset_work / kFewPartsShare, kMostFewPartsBytes)))
                return *std::move(split);
            if (dense != nullptr) return BipartiteStatsOf(*dense, gauge);
            return Turned(BipartiteStatsOf(*dense_reversed, gauge));
        }
        const auto* table = dynamic_cast<const UpSetCounts*>(ForwardIfBuilt());
        const auto* reversed_table = dynamic_cast<const UpSetCounts*>(backward.get());
        std::unique_ptr<UpSetCounts> own;
        if (table == nullptr && reversed_table == nullptr) {
            own = std::make_unique<UpSetCounts>(order, gauge);
            own->Fill();
            table = own.get();
        }
        if (table != nullptr) return StatsOf(*table, gauge);
        return Turned(StatsOf(*reversed_table, gauge));
    }

    // The statistics by the split parts, when their tables (the count's
    // and the places') fit in `most_bytes`; nullopt as soon as they would
    // not. A sparse order of height two splits into few parts, as a fence
    // does, and its statistics are then far cheaper so than by subsets.
    std::optional<ExtensionStats> StatsIfFewParts(std::size_t most_bytes) {
        try {
            const HeldBytes held(gauge, most_bytes);
            return StatsWithin(order, most_bytes);
        } catch (const MemoryLimitExceeded&) {
            return std::nullopt;  // the trial's bytes not to be had
        }
    }

    // The statistics of the order from those of its reverse.
    ExtensionStats Turned(const ExtensionStats& turned) const {
        const int n = order.Size();
        ExtensionStats stats;
        stats.places.assign(n, std::vector<mpz_class>(n));
        stats.before.assign(n, std::vector<mpz_class>(n));
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < n; ++k) stats.places[i][k] = turned.places[i][n - 1 - k];
            for (int j = 0; j < n; ++j) stats.before[i][j] = turned.before[j][i];
        }
        return stats;
    }

    OrderSets order;
    OrderSets reversed;
    MemoryGauge gauge;
    mpz_class count;
    std::mutex lazy_mutex;
    // Up-sets of `order` and of `reversed`; at least one is built.
    std::unique_ptr<UpSetSource> forward;
    std::atomic<const UpSetSource*> forwardBuilt{nullptr};  // forward, once built
    std::unique_ptr<UpSetSource> backward;
};

ExtensionTables::ExtensionTables(int size, std::span<const std::pair<int, int>> pairs,
                                 TableOptions options)
    : state_(std::make_unique<State>(size, pairs, std::move(options))) {
    if (!state_->CountAsBipartite()) state_->CountByBetterDirection();
}

ExtensionTables::~ExtensionTables() = default;

int ExtensionTables::Size() const { return state_->order.Size(); }

mpz_class ExtensionTables::Count() const { return state_->count; }

std::vector<int> ExtensionTables::Unrank(const mpz_class& rank) const {
    if (rank < 0 || rank >= state_->count) throw std::out_of_range("rank outside the count");
    return UnrankWith(state_->Forward(), rank);
}

std::optional<mpz_class> ExtensionTables::Rank(std::span<const int> sequence) const {
    const OrderSets& order = state_->order;
    if (!IsLinearExtension(order, sequence)) return std::nullopt;
    const UpSetSource& source = state_->Forward();
    mpz_class rank = 0;
    ElementSet remaining = order.All();
    for (const int placed : sequence) {
        order.Minimal(remaining).ForEach([&](int x) {
            if (x >= placed) return;
            ElementSet rest = remaining;
            rest.Erase(x);
            rank += source.CountOfUpSet(rest);
        });
        remaining.Erase(placed);
    }
    return rank;
}

std::vector<int> ExtensionTables::Draw(RandomBits& bits) const {
    const mpz_class rank = bits.Below(state_->count);
    // Always by the count's own table, so that a stream gives the same draws
    // whatever tables were built since.
    if (state_->backward == nullptr) return UnrankWith(*state_->ForwardIfBuilt(), rank);
    // Uniform as well: the reverse of a uniform extension of the reversed order.
    std::vector<int> sequence = UnrankWith(*state_->backward, rank);
    std::reverse(sequence.begin(), sequence.end());
    return sequence;
}

ExtensionStats ExtensionTables::Stats() const { return state_->ComputeStats(); }

std::size_t ExtensionTables::TableStates() const {
    std::size_t states = 0;
    if (const UpSetSource* forward = state_->ForwardIfBuilt()) states += forward->States();
    if (state_->backward != nullptr) states += state_->backward->States();
    return states;
}

std::size_t ExtensionTables::TableBytes() const { return state_->gauge.Held(); }

bool ExtensionTables::CountedReversed() const { return state_->backward != nullptr; }

}  // namespace orderings::detail
