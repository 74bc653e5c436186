// Counts the linear extensions of one seeded benchmark instance and prints
// the count and the seconds the count took:
//   exact_count METHOD KIND SIZE INDEX [--threads T]
// METHOD: exact (the exact stage's tables, 16 GiB at most), stats (the
// same, then every element's places and every pair, timed together) or
// yardstick (the component recursion over down-sets, one thread); edges
// prints the instance instead, as the tool's --format edges reads it
// (elements e0, e1, ..., each alone on a line first, so that none without
// arcs is lost).
#include <tbb/global_control.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "component_recursion_count.h"
#include "engine/exact/extension_tables.h"
#include "poset_instances.h"

int main(int argc, char** argv) {
    using namespace orderings;
    if (argc < 5) {
        std::cerr << "usage: exact_count METHOD KIND SIZE INDEX [--threads T]\n";
        return 2;
    }
    const std::string method = argv[1];
    const int size = std::atoi(argv[3]);
    const OrderPairs pairs = MakeInstance(argv[2], size, std::atoi(argv[4]));
    int threads = 0;
    for (int next = 5; next + 1 < argc; ++next)
        if (std::string(argv[next]) == "--threads") threads = std::atoi(argv[next + 1]);
    std::unique_ptr<tbb::global_control> control;
    if (threads > 0)
        control = std::make_unique<tbb::global_control>(
            tbb::global_control::max_allowed_parallelism, threads);
    if (method == "edges") {
        for (int e = 0; e < size; ++e) std::cout << 'e' << e << '\n';
        for (const auto& [a, b] : pairs) std::cout << 'e' << a << " e" << b << '\n';
        return 0;
    }
    try {
        const detail::OrderSets order(size, pairs);
        const auto start = std::chrono::steady_clock::now();
        mpz_class count;
        if (method == "yardstick") {
            count = CountByComponentRecursion(order);
        } else if (method == "exact" || method == "stats") {
            const detail::ExtensionTables tables(size, pairs,
                                                 detail::TableOptions{std::size_t{16} << 30});
            count = tables.Count();
            if (method == "stats") {
                // Every element stands somewhere in every extension.
                const detail::ExtensionStats stats = tables.Stats();
                mpz_class placed = 0;
                for (const mpz_class& ways : stats.places[0]) placed += ways;
                if (placed != count) {
                    std::cout << "not counted: the places of e0 sum to " << placed.get_str()
                              << '\n';
                    return 1;
                }
            }
        } else {
            std::cerr << "unknown method " << method << '\n';
            return 2;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << count.get_str() << ' ' << seconds << " s\n";
    } catch (const std::exception& error) {
        std::cout << "not counted: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
