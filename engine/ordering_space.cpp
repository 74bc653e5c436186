#include "engine/ordering_space.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/line_block_writer.h"
#include "engine/position_relation.h"
#include "engine/relation_structure.h"
#include "engine/topological_walk.h"

// How the orderings are counted. An ordering ends up as a prefix followed
// by any ordering of the positions left, so the orderings below a prefix
// number the linear extensions of what is left (an up-set of the relation).
// The components of what is left order independently, so that number is
//   multinomial(left of each component, free positions left)
//     * product of each component's extensions * (free positions left)!
// A component's extensions depend only on how many of each twin class are
// left (see relation_structure.h): with k_i of class i left,
//   ext(k) = sum over the classes i that can come first of k_i * ext(k - 1_i)
// where class i can come first when no class that must precede it is left
// and, for a mutual class, k_i = 1. The places follow from these counts:
// walking down the ready positions in order, each skipped position skips all
// the orderings that start with the prefix so far and it.

namespace orderings {

namespace {

using U128 = Uint128;

mpz_class ToBig(const mpz_class& value) { return value; }
mpz_class ToBig(U128 value) {
    const std::uint64_t words[2] = {static_cast<std::uint64_t>(value),
                                    static_cast<std::uint64_t>(value >> 64)};
    mpz_class big;
    mpz_import(big.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, words);
    return big;
}

template <class Number>
Number FromBig(const mpz_class& value);
template <>
mpz_class FromBig(const mpz_class& value) {
    return value;
}
template <>
U128 FromBig(const mpz_class& value) {
    std::uint64_t words[2] = {0, 0};
    mpz_export(words, nullptr, -1, sizeof(std::uint64_t), 0, 0, value.get_mpz_t());
    return static_cast<U128>(words[1]) << 64 | words[0];
}

// 34! < 2^128: up to 34 positions every count fits 128 bits.
constexpr int kMostPositionsIn128Bits = 34;

// Binomial coefficients: a table for 128-bit counts, GMP's beyond.
template <class Number>
class Choose;

template <>
class Choose<U128> {
public:
    explicit Choose(int most) : most_(most), table_((most + 1) * (most + 1), 0) {
        for (int a = 0; a <= most; ++a) {
            At(a, 0) = 1;
            for (int b = 1; b <= a; ++b) At(a, b) = At(a - 1, b - 1) + (b < a ? At(a - 1, b) : 0);
        }
    }
    U128 operator()(int a, int b) const { return table_[a * (most_ + 1) + b]; }

private:
    U128& At(int a, int b) { return table_[a * (most_ + 1) + b]; }
    int most_;
    std::vector<U128> table_;
};

template <>
class Choose<mpz_class> {
public:
    explicit Choose(int /*most*/) {}
    mpz_class operator()(int a, int b) const {
        mpz_class value;
        mpz_bin_uiui(value.get_mpz_t(), static_cast<unsigned long>(a),
                     static_cast<unsigned long>(b));
        return value;
    }
};

// States of one component to their place in a list, by open addressing.
class StateIndex {
public:
    static constexpr std::size_t kAbsent = ~std::size_t{0};

    std::size_t Find(std::uint64_t state) const {
        if (keys_.empty()) return kAbsent;
        for (std::size_t slot = SlotOf(state);; slot = (slot + 1) & (keys_.size() - 1)) {
            if (places_[slot] == kAbsent) return kAbsent;
            if (keys_[slot] == state) return places_[slot];
        }
    }

    void Insert(std::uint64_t state, std::size_t place) {
        if (2 * (size_ + 1) > keys_.size()) Grow();
        std::size_t slot = SlotOf(state);
        while (places_[slot] != kAbsent) slot = (slot + 1) & (keys_.size() - 1);
        keys_[slot] = state;
        places_[slot] = place;
        ++size_;
    }

private:
    std::size_t SlotOf(std::uint64_t state) const {
        return static_cast<std::size_t>((state * 0x9E3779B97F4A7C15u) >>
                                        (64 - std::countr_zero(keys_.size())));
    }

    void Grow() {
        std::vector<std::uint64_t> keys = std::move(keys_);
        std::vector<std::size_t> places = std::move(places_);
        const std::size_t capacity = std::max<std::size_t>(16, 2 * keys.size());
        keys_.assign(capacity, 0);
        places_.assign(capacity, kAbsent);
        size_ = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (places[i] != kAbsent) Insert(keys[i], places[i]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::size_t> places_;
    std::size_t size_ = 0;
};

// The extensions of what is left of one component, by how many of each
// class are left (a mixed-radix state), worked out as they are asked for.
template <class Number>
class ComponentExtensions {
public:
    ComponentExtensions(const detail::RelationStructure& structure,
                        const std::vector<int>& classes) {
        const auto c = static_cast<int>(classes.size());
        std::uint64_t stride = 1;
        for (int i = 0; i < c; ++i) {
            const detail::PositionClass& positionClass = structure.Classes()[classes[i]];
            sizes_.push_back(static_cast<int>(positionClass.positions.size()));
            mutual_.push_back(positionClass.mutual);
            std::uint32_t before = 0;
            for (int j = 0; j < c; ++j)
                if (j != i && structure.ClassPrecedes(classes[j], classes[i]))
                    before |= std::uint32_t{1} << j;
            predecessors_.push_back(before);
            strides_.push_back(stride);
            full_ += stride * static_cast<std::uint64_t>(sizes_.back());
            positions_ += sizes_.back();
            stride *= static_cast<std::uint64_t>(sizes_.back()) + 1;
        }
    }

    std::uint64_t Full() const { return full_; }
    int Positions() const { return positions_; }
    std::uint64_t Stride(int localClass) const { return strides_[localClass]; }

    Number Of(std::uint64_t state) const {
        if (state == 0) return Number(1);
        if (const std::size_t place = index_.Find(state); place != StateIndex::kAbsent)
            return values_[place];
        const auto c = static_cast<int>(sizes_.size());
        std::uint32_t present = 0;
        for (int i = 0; i < c; ++i)
            if (Left(state, i) > 0) present |= std::uint32_t{1} << i;
        Number sum(0);
        for (int i = 0; i < c; ++i) {
            const std::uint64_t left = Left(state, i);
            if (left == 0 || (predecessors_[i] & present) != 0) continue;
            if (mutual_[i] && left > 1) continue;
            sum += Number(static_cast<unsigned long>(left)) * Of(state - strides_[i]);
        }
        index_.Insert(state, values_.size());
        values_.push_back(sum);
        return sum;
    }

private:
    std::uint64_t Left(std::uint64_t state, int i) const {
        return state / strides_[i] % (static_cast<std::uint64_t>(sizes_[i]) + 1);
    }

    std::vector<int> sizes_;
    std::vector<bool> mutual_;
    std::vector<std::uint32_t> predecessors_;
    std::vector<std::uint64_t> strides_;
    std::uint64_t full_ = 0;
    int positions_ = 0;
    mutable StateIndex index_;
    mutable std::vector<Number> values_;
};

}  // namespace

class OrderingSpace::Impl {
public:
    explicit Impl(std::string_view variables)
        : letters_(variables), relation_(letters_), structure_(letters_) {}
    virtual ~Impl() = default;

    const detail::PositionRelation& Relation() const { return relation_; }
    virtual mpz_class Count() const = 0;
    // The positions of the ordering at `place`.
    virtual std::vector<int> Path(const mpz_class& place) const = 0;
    virtual std::optional<mpz_class> PlaceOf(std::string_view word) const = 0;
    virtual std::vector<int> DrawPath(RandomBits& random) const = 0;

    std::string Spell(const std::vector<int>& path) const {
        std::string word;
        word.reserve(path.size());
        for (const int p : path) word += letters_[p];
        return word;
    }

protected:
    const std::string letters_;
    const detail::PositionRelation relation_;
    const detail::RelationStructure structure_;
};

namespace {

template <class Number>
class Space final : public OrderingSpace::Impl {
public:
    explicit Space(std::string_view variables)
        : Impl(variables), choose_(static_cast<int>(variables.size())) {
        const int n = relation_.Size();
        factorial_.push_back(Number(1));
        for (int i = 1; i <= n; ++i) factorial_.push_back(factorial_.back() * Number(i));
        componentOf_.assign(n, kFree);
        classOf_.assign(n, 0);
        valueKeyOf_.assign(n, 0);
        for (const std::vector<int>& classes : structure_.Components()) {
            for (int i = 0; i < static_cast<int>(classes.size()); ++i)
                for (const int p : structure_.Classes()[classes[i]].positions) {
                    componentOf_[p] = static_cast<int>(components_.size());
                    classOf_[p] = i;
                    valueKeyOf_[p] = 1 + classes[i];
                }
            components_.emplace_back(structure_, classes);
        }
        count_ = Start().Completions();
    }

    mpz_class Count() const override { return ToBig(count_); }

    std::vector<int> Path(const mpz_class& place) const override {
        return PathAt(FromBig<Number>(place));
    }

    std::vector<int> DrawPath(RandomBits& random) const override {
        return PathAt(random.Below(count_));
    }

    std::optional<mpz_class> PlaceOf(std::string_view word) const override {
        if (word.size() != letters_.size() || count_ == 0) return std::nullopt;
        Walk walk = Start();
        Number place(0);
        for (const char letter : word) {
            walk.ForgetValues();
            int chosen = -1;
            for (int p = 0; p < relation_.Size(); ++p) {
                if (!walk.Ready(p)) continue;
                if (letters_[p] == letter) {
                    chosen = p;
                    break;
                }
                place += walk.After(p);
            }
            if (chosen < 0) return std::nullopt;
            walk.Take(chosen);
        }
        return ToBig(place);
    }

private:
    static constexpr int kFree = -1;

    // A prefix as it is built: what is left of each component and the free
    // positions, and which positions are ready.
    class Walk {
    public:
        explicit Walk(const Space& space) : space_(space) { Restart(); }

        // Back to the empty prefix, keeping the memory.
        void Restart() {
            const int n = space_.relation_.Size();
            waiting_.resize(n);
            for (int p = 0; p < n; ++p)
                waiting_[p] = static_cast<std::uint32_t>(space_.relation_.PredecessorCount(p));
            placed_.assign(n, 0);
            freeLeft_ = space_.structure_.FreeCount();
            state_.clear();
            left_.clear();
            extensions_.clear();
            for (const ComponentExtensions<Number>& component : space_.components_) {
                state_.push_back(component.Full());
                left_.push_back(component.Positions());
                extensions_.push_back(component.Of(component.Full()));
            }
            values_.resize(space_.structure_.Classes().size() + 1);
            known_.assign(values_.size(), false);
        }

        bool Ready(int p) const { return !placed_[p] && waiting_[p] == 0; }

        // The orderings below the prefix so far.
        Number Completions() const { return Ways(-1, 0, Number(0)); }

        // The orderings below the prefix so far followed by `p`, the same
        // for every position of one class.
        Number After(int p) {
            const int key = space_.valueKeyOf_[p];
            if (!known_[key]) {
                const int component = space_.componentOf_[p];
                if (component == kFree) {
                    values_[key] = Ways(-1, 1, Number(0));
                } else {
                    const ComponentExtensions<Number>& counts = space_.components_[component];
                    values_[key] =
                        Ways(component, 0,
                             counts.Of(state_[component] - counts.Stride(space_.classOf_[p])));
                }
                known_[key] = true;
            }
            return values_[key];
        }

        void ForgetValues() { std::fill(known_.begin(), known_.end(), false); }

        void Take(int p) {
            placed_[p] = 1;
            for (const std::uint32_t s : space_.relation_.Successors(p)) --waiting_[s];
            const int component = space_.componentOf_[p];
            if (component == kFree) {
                --freeLeft_;
                return;
            }
            const ComponentExtensions<Number>& counts = space_.components_[component];
            state_[component] -= counts.Stride(space_.classOf_[p]);
            --left_[component];
            extensions_[component] = counts.Of(state_[component]);
        }

    private:
        // The orderings of what is left, with one position taken from
        // `component` (whose extensions become `changed`), or `freeTaken`
        // free ones.
        Number Ways(int component, int freeTaken, const Number& changed) const {
            const int freeLeft = freeLeft_ - freeTaken;
            if (left_.size() == 1) {
                // One component, the common case: only the free positions interleave.
                const int left = left_[0] - (component == 0 ? 1 : 0);
                const Number& extensions = component == 0 ? changed : extensions_[0];
                if (freeLeft == 0) return extensions;
                return space_.choose_(left + freeLeft, freeLeft) * extensions *
                       space_.factorial_[freeLeft];
            }
            Number ways(1);
            int total = 0;
            for (std::size_t k = 0; k < left_.size(); ++k) {
                const bool taken = static_cast<int>(k) == component;
                const int left = left_[k] - (taken ? 1 : 0);
                total += left;
                ways *= space_.choose_(total, left);
                ways *= taken ? changed : extensions_[k];
            }
            total += freeLeft;
            ways *= space_.choose_(total, freeLeft);
            ways *= space_.factorial_[freeLeft];
            return ways;
        }

        const Space& space_;
        std::vector<std::uint32_t> waiting_;
        std::vector<char> placed_;
        std::vector<std::uint64_t> state_;
        std::vector<int> left_;
        std::vector<Number> extensions_;
        int freeLeft_;
        // After() of this step, by class (0 for the free positions).
        std::vector<Number> values_;
        std::vector<bool> known_;
    };

    Walk Start() const { return Walk(*this); }

    std::vector<int> PathAt(Number place) const {
        Walk& walk = walk_;
        walk.Restart();
        std::vector<int> path;
        path.reserve(letters_.size());
        for (std::size_t step = 0; step < letters_.size(); ++step) {
            walk.ForgetValues();
            for (int p = 0; p < relation_.Size(); ++p) {
                if (!walk.Ready(p)) continue;
                const Number below = walk.After(p);
                if (place < below) {
                    path.push_back(p);
                    walk.Take(p);
                    break;
                }
                place -= below;
            }
        }
        return path;
    }

    Choose<Number> choose_;
    std::vector<Number> factorial_;
    std::vector<ComponentExtensions<Number>> components_;
    std::vector<int> componentOf_;  // kFree for a free position
    std::vector<int> classOf_;      // within its component
    std::vector<int> valueKeyOf_;   // 0 for a free position, else 1 + its class
    Number count_;
    mutable Walk walk_{*this};  // reused by every walk to a place
};

std::unique_ptr<OrderingSpace::Impl> MakeSpace(std::string_view variables) {
    if (variables.size() <= kMostPositionsIn128Bits)
        return std::make_unique<Space<U128>>(variables);
    return std::make_unique<Space<mpz_class>>(variables);
}

}  // namespace

OrderingSpace::OrderingSpace(std::string_view variables) : impl_(MakeSpace(variables)) {}
OrderingSpace::~OrderingSpace() = default;

mpz_class OrderingSpace::Count() const { return impl_->Count(); }

std::string OrderingSpace::At(const mpz_class& place) const {
    return impl_->Spell(impl_->Path(place));
}

std::optional<mpz_class> OrderingSpace::PlaceOf(std::string_view word) const {
    return impl_->PlaceOf(word);
}

void OrderingSpace::Write(const mpz_class& first, std::uint64_t limit, LineSink& output) const {
    if (limit == 0 || first < 0 || first >= Count()) return;
    const std::vector<int> start = impl_->Path(first);
    detail::LineBlockWriter out(output);
    detail::WriteTopologicalOrdersFrom(impl_->Relation(), start, limit, out);
    out.Flush();
}

std::string OrderingSpace::Draw(RandomBits& random) const {
    return impl_->Spell(impl_->DrawPath(random));
}

}  // namespace orderings
