// The bytes a structure's tables hold against the memory limit, shared by
// threads.
#pragma once

#include <atomic>
#include <cstddef>

#include "orderings/specification_failure.h"

namespace orderings::detail {

class MemoryGauge {
public:
    explicit MemoryGauge(std::size_t limit) : limit_(limit) {}

    // Takes `bytes` more, or throws MemoryLimitExceeded (what is held plus
    // what was asked) without taking them.
    void Take(std::size_t bytes) {
        const std::size_t before = held_.fetch_add(bytes, std::memory_order_relaxed);
        if (before + bytes > limit_) {
            held_.fetch_sub(bytes, std::memory_order_relaxed);
            throw MemoryLimitExceeded(before + bytes, limit_);
        }
    }
    void Give(std::size_t bytes) { held_.fetch_sub(bytes, std::memory_order_relaxed); }
    std::size_t Held() const { return held_.load(std::memory_order_relaxed); }
    std::size_t Limit() const { return limit_; }

private:
    std::size_t limit_;
    std::atomic<std::size_t> held_{0};
};

// Bytes taken from a gauge for as long as this lives (the constructor
// throws as Take does, taking nothing).
class HeldBytes {
public:
    HeldBytes(MemoryGauge& gauge, std::size_t bytes) : gauge_(gauge), bytes_(bytes) {
        gauge.Take(bytes);
    }
    ~HeldBytes() { gauge_.Give(bytes_); }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

private:
    MemoryGauge& gauge_;
    std::size_t bytes_;
};

}  // namespace orderings::detail
