#include "engine/exact/prime_table.h"

#include <immintrin.h>

#include <thread>

#include "engine/exact/wide_number.h"

namespace orderings::detail {

namespace {

class SpinGuard {
public:
    // Spins a little, then yields: a holder the scheduler took off its core
    // (the machine may be shared) must not keep the waiters spinning.
    explicit SpinGuard(std::atomic<bool>& locked) : locked_(locked) {
        int spins = 0;
        while (locked_.exchange(true, std::memory_order_acquire)) {
            while (locked_.load(std::memory_order_relaxed)) {
                if (++spins < 64) {
                    _mm_pause();
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    ~SpinGuard() { locked_.store(false, std::memory_order_release); }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

private:
    std::atomic<bool>& locked_;
};

constexpr std::size_t kFirstCapacity = 8;

std::uint64_t TagOf(std::uint64_t hash) { return hash | 1; }

std::uint64_t LoadTag(const std::uint64_t* slot) {
    return std::atomic_ref<const std::uint64_t>(*slot).load(std::memory_order_acquire);
}

std::size_t BlockBytes(std::size_t capacity, std::size_t stride) {
    return (1 + capacity * stride) * sizeof(std::uint64_t);
}

}  // namespace

PrimeTable::PrimeTable(int most_size, MemoryGauge& gauge) : layers_(most_size + 1), gauge_(gauge) {
    for (int size = 4; size <= most_size; ++size) layers_[size].words = WordsForSize(size);
}

PrimeTable::Shard* PrimeTable::ShardsOf(Layer& layer) {
    // Made once; every insert after the first finds them here.
    if (Shard* const made = layer.shards.load(std::memory_order_acquire)) return made;
    std::call_once(layer.made, [&] {
        layer.owned = std::make_unique<Shard[]>(kShards);
        layer.shards.store(layer.owned.get(), std::memory_order_release);
    });
    return layer.shards.load(std::memory_order_acquire);
}

PrimeTable::~PrimeTable() {
    Seal();
    for (int size = 4; size < static_cast<int>(layers_.size()); ++size) {
        const std::size_t stride = 3 + layers_[size].words;
        Shard* const shards = layers_[size].shards.load();
        if (shards == nullptr) continue;
        for (int s = 0; s < kShards; ++s) {
            std::uint64_t* slots = shards[s].slots.load();
            if (slots != nullptr) Release(slots, BlockBytes(slots[-1] + 1, stride));
        }
    }
}

void PrimeTable::Release(std::uint64_t* slots, std::size_t bytes) {
    delete[](slots - 1);
    gauge_.Give(bytes);
    bytes_.fetch_sub(bytes, std::memory_order_relaxed);
}

void PrimeTable::Seal() {
    std::lock_guard<std::mutex> lock(retired_mutex_);
    for (const Retired& retired : retired_) Release(retired.block, retired.bytes);
    retired_.clear();
}

void PrimeTable::Grow(Shard& shard, int words) {
    const std::size_t stride = 3 + words;
    std::uint64_t* old = shard.slots.load(std::memory_order_relaxed);
    const std::size_t old_capacity = old == nullptr ? 0 : old[-1] + 1;
    const std::size_t capacity = old == nullptr ? kFirstCapacity : 2 * old_capacity;
    const std::size_t bytes = BlockBytes(capacity, stride);
    gauge_.Take(bytes);
    bytes_.fetch_add(bytes, std::memory_order_relaxed);
    std::uint64_t* slots = new std::uint64_t[1 + capacity * stride]() + 1;
    slots[-1] = capacity - 1;
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < old_capacity; ++i) {
        const std::uint64_t* from = old + i * stride;
        if (from[0] == 0) continue;
        std::size_t at = from[0] & mask;
        while (slots[at * stride] != 0) at = (at + 1) & mask;
        for (std::size_t k = 0; k < stride; ++k) slots[at * stride + k] = from[k];
    }
    shard.mask.store(mask, std::memory_order_relaxed);
    shard.slots.store(slots, std::memory_order_release);
    if (old != nullptr) {
        std::lock_guard<std::mutex> lock(retired_mutex_);
        retired_.push_back({old, BlockBytes(old_capacity, stride)});
    }
}

void PrimeTable::Insert(const ElementSet& set, int size, std::uint64_t hash) {
    Layer& layer = layers_[size];
    const std::uint64_t tag = TagOf(hash);
    Shard& shard = ShardsOf(layer)[hash >> (64 - kShardBits)];
    const std::size_t stride = 3 + layer.words;
    const auto probe = [&](const std::uint64_t* slots) {
        const std::size_t mask = slots[-1];
        for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
            const std::uint64_t* slot = slots + at * stride;
            const std::uint64_t seen = LoadTag(slot);
            if (seen == 0) return false;
            if (seen == tag && slot[1] == set.low && slot[2] == set.high) return true;
        }
    };
    const std::uint64_t* seen_slots = shard.slots.load(std::memory_order_acquire);
    if (seen_slots != nullptr && probe(seen_slots)) return;
    SpinGuard guard(shard.locked);
    std::uint64_t* slots = shard.slots.load(std::memory_order_relaxed);
    // Again under the lock: another thread may have put it in since.
    if (slots != nullptr && probe(slots)) return;
    // Kept at most 80% full: probes stay short, and little is left empty.
    if (slots == nullptr || 10 * (shard.count + 1) > 8 * (slots[-1] + 1)) {
        Grow(shard, layer.words);
        slots = shard.slots.load(std::memory_order_relaxed);
    }
    const std::size_t mask = slots[-1];
    std::size_t at = tag & mask;
    while (slots[at * stride] != 0) at = (at + 1) & mask;
    std::uint64_t* slot = slots + at * stride;
    slot[1] = set.low;
    slot[2] = set.high;
    std::atomic_ref<std::uint64_t>(slot[0]).store(tag, std::memory_order_release);
    ++shard.count;
    layer.states.fetch_add(1, std::memory_order_relaxed);
}

const std::uint64_t* PrimeTable::Find(const ElementSet& set, int size, std::uint64_t hash) const {
    const Layer& layer = layers_[size];
    const std::uint64_t tag = TagOf(hash);
    const Shard* const shards = layer.shards.load(std::memory_order_acquire);
    if (shards == nullptr) return nullptr;
    const Shard& shard = shards[hash >> (64 - kShardBits)];
    const std::uint64_t* slots = shard.slots.load(std::memory_order_acquire);
    if (slots == nullptr) return nullptr;
    const std::size_t stride = 3 + layer.words;
    const std::size_t mask = shard.mask.load(std::memory_order_relaxed);
    for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
        const std::uint64_t* slot = slots + at * stride;
        if (slot[0] == 0) return nullptr;
        if (slot[0] == tag && slot[1] == set.low && slot[2] == set.high) return slot + 3;
    }
}

std::size_t PrimeTable::States(int size) const {
    if (size < 4 || size >= static_cast<int>(layers_.size())) return 0;
    return layers_[size].states.load(std::memory_order_relaxed);
}

std::size_t PrimeTable::States() const {
    std::size_t states = 0;
    for (int size = 4; size < static_cast<int>(layers_.size()); ++size) states += States(size);
    return states;
}

}  // namespace orderings::detail
