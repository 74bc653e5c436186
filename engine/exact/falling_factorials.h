// Falling factorials (a)(a - 1)...(a - f + 1) for a, f up to kMostElements,
// as wide numbers: the ways to place f labelled free elements among a.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/exact/element_set.h"
#include "engine/exact/wide_number.h"

namespace orderings::detail {

class FallingFactorials {
public:
    static const FallingFactorials& Get();

    const std::uint64_t* Value(int a, int f) const { return values_[a * kRow + f].data(); }
    int Words(int a, int f) const { return words_[a * kRow + f]; }

private:
    static constexpr int kRow = kMostElements + 1;
    FallingFactorials();

    std::vector<WideNumber> values_;
    std::vector<int> words_;
};

}  // namespace orderings::detail
