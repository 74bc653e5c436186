// A seeded random partial order for the tool's suites, as matrix text: in
// a hidden order of `n` elements each pair is an arc with probability
// `degree` / n. The same order for the same arguments on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct SeededOrder {
    std::size_t n = 0;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // a before b
    std::vector<std::int64_t> cells;                         // row by row
    std::string matrix;                                      // as --format matrix reads it
};

inline SeededOrder SeededMatrixOrder(std::size_t n, std::uint64_t degree, std::uint64_t seed) {
    std::uint64_t state = seed;
    const auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    std::vector<std::size_t> hidden(n);
    for (std::size_t i = 0; i < n; ++i) hidden[i] = i;
    for (std::size_t i = n - 1; i > 0; --i) std::swap(hidden[i], hidden[next() % (i + 1)]);
    SeededOrder order;
    order.n = n;
    order.cells.assign(n * n, 0);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            if (next() % n < degree) {
                order.cells[hidden[a] * n + hidden[b]] = 1;
                order.pairs.emplace_back(hidden[a], hidden[b]);
            }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j)
            order.matrix += (j == 0 ? "" : " ") + std::to_string(order.cells[i * n + j]);
        order.matrix += '\n';
    }
    return order;
}

}  // namespace test_support
