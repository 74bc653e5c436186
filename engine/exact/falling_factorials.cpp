#include "engine/exact/falling_factorials.h"

#include <gmpxx.h>

namespace orderings::detail {

const FallingFactorials& FallingFactorials::Get() {
    static const FallingFactorials* table = new FallingFactorials();
    return *table;
}

FallingFactorials::FallingFactorials() : values_(kRow * kRow), words_(kRow * kRow, 1) {
    for (int a = 0; a < kRow; ++a) {
        mpz_class product = 1;
        for (int f = 0; f <= a; ++f) {
            if (f > 0) product *= a - f + 1;
            WideNumber& value = values_[a * kRow + f];
            value.fill(0);
            std::size_t count = 0;
            mpz_export(value.data(), &count, -1, sizeof(std::uint64_t), 0, 0, product.get_mpz_t());
            words_[a * kRow + f] = static_cast<int>(count);
        }
    }
}

}  // namespace orderings::detail
