#include "component_recursion_count.h"

#include <unordered_map>
#include <vector>

namespace orderings {

namespace {

class Recursion {
public:
    explicit Recursion(const detail::OrderSets& order) : order_(order) {
        binomials_.resize(order.Size() + 1);
        for (int a = 0; a <= order.Size(); ++a) {
            binomials_[a].resize(a + 1);
            binomials_[a][0] = binomials_[a][a] = 1;
            for (int b = 1; b < a; ++b)
                binomials_[a][b] = binomials_[a - 1][b - 1] + binomials_[a - 1][b];
        }
    }

    // The count of any down-set of a connected down-set, or of the order.
    mpz_class CountOfSet(detail::ElementSet set) {
        mpz_class count = 1;
        int placed = 0;
        while (!set.Empty()) {
            const detail::ElementSet component = order_.ComponentOf(set, set.First());
            set -= component;
            const int size = component.Size();
            placed += size;
            count *= binomials_[placed][size];
            if (size > 2) count *= CountConnected(component);
        }
        return count;
    }

    std::size_t Cached() const { return cache_.size(); }

private:
    const mpz_class& CountConnected(const detail::ElementSet& component) {
        const auto found = cache_.find(component);
        if (found != cache_.end()) return found->second;
        mpz_class count = 0;
        order_.Maximal(component).ForEach([&](int x) {
            detail::ElementSet rest = component;
            rest.Erase(x);
            count += CountOfSet(rest);
        });
        return cache_.emplace(component, std::move(count)).first->second;
    }

    const detail::OrderSets& order_;
    std::vector<std::vector<mpz_class>> binomials_;
    std::unordered_map<detail::ElementSet, mpz_class, detail::ElementSetHash> cache_;
};

}  // namespace

mpz_class CountByComponentRecursion(const detail::OrderSets& order, std::size_t* cached) {
    Recursion recursion(order);
    mpz_class count = recursion.CountOfSet(order.All());
    if (cached != nullptr) *cached = recursion.Cached();
    return count;
}

}  // namespace orderings
