#include "engine/ordering_space.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/line_block_writer.h"
#include "engine/position_set.h"
#include "engine/ready_positions.h"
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

// A count known to be small, as a machine integer.
std::size_t Small(U128 value) { return static_cast<std::size_t>(value); }
std::size_t Small(const mpz_class& value) { return value.get_ui(); }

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

// The values of states of one component, by open addressing, each value
// beside its key so that a look-up touches one place.
template <class Number>
class StateValues {
public:
    const Number* Find(std::uint64_t state) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t slot = SlotOf(state);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (!slots_[slot].used) return nullptr;
            if (slots_[slot].state == state) return &slots_[slot].value;
        }
    }

    void Insert(std::uint64_t state, const Number& value) {
        // At most three quarters full, so that the table of a large
        // component still fits the processor's last cache.
        if (4 * (size_ + 1) > 3 * slots_.size()) Grow();
        std::size_t slot = SlotOf(state);
        while (slots_[slot].used) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = {state, true, value};
        ++size_;
    }

private:
    struct Slot {
        std::uint64_t state = 0;
        bool used = false;
        Number value{};
    };

    std::size_t SlotOf(std::uint64_t state) const {
        return static_cast<std::size_t>((state * 0x9E3779B97F4A7C15u) >>
                                        (64 - std::countr_zero(slots_.size())));
    }

    void Grow() {
        std::vector<Slot> slots = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, 2 * slots.size()), Slot{});
        size_ = 0;
        for (const Slot& slot : slots)
            if (slot.used) Insert(slot.state, slot.value);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// The extensions of what is left of one component, by how many of each
// class are left (a mixed-radix state), worked out as they are asked for.
template <class Number>
class ComponentExtensions {
public:
    ComponentExtensions(const detail::RelationStructure& structure, const std::vector<int>& classes)
        : shape_(structure.ShapeOf(classes)) {
        for (std::size_t i = 0; i < classes.size(); ++i)
            full_ += shape_.strides[i] * static_cast<std::uint64_t>(shape_.sizes[i]);
    }

    std::uint64_t Full() const { return full_; }
    int Positions() const { return shape_.positions; }
    std::uint64_t Stride(int localClass) const { return shape_.strides[localClass]; }

    Number Of(std::uint64_t state) const {
        if (state == 0) return Number(1);
        if (const Number* known = values_.Find(state)) return *known;
        const auto c = static_cast<int>(shape_.sizes.size());
        std::uint32_t present = 0;
        for (int i = 0; i < c; ++i)
            if (Left(state, i) > 0) present |= std::uint32_t{1} << i;
        Number sum(0);
        for (int i = 0; i < c; ++i) {
            const std::uint64_t left = Left(state, i);
            if (left == 0 || (shape_.predecessors[i] & present) != 0) continue;
            if (shape_.mutual[i] && left > 1) continue;
            sum += Number(static_cast<unsigned long>(left)) * Of(state - shape_.strides[i]);
        }
        values_.Insert(state, sum);
        return sum;
    }

private:
    std::uint64_t Left(std::uint64_t state, int i) const {
        return state / shape_.strides[i] % (static_cast<std::uint64_t>(shape_.sizes[i]) + 1);
    }

    const detail::ComponentShape shape_;
    std::uint64_t full_ = 0;
    mutable StateValues<Number> values_;
};

}  // namespace

namespace detail {

class OrderingSpaceImpl {
public:
    explicit OrderingSpaceImpl(const orderings::Relation& relation)
        : letters_(relation.Characters()), relation_(relation), structure_(relation) {}
    virtual ~OrderingSpaceImpl() = default;

    const orderings::Relation& Relation() const { return relation_; }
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
    const std::string_view letters_;
    const orderings::Relation& relation_;
    const RelationStructure structure_;
};

}  // namespace detail

namespace {

template <class Number>
class Space final : public detail::OrderingSpaceImpl {
public:
    explicit Space(const orderings::Relation& relation) : OrderingSpaceImpl(relation) {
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
        // Each component's positions and the relation among them, for draws.
        shapes_.resize(components_.size());
        std::vector<int> localOf(n, -1);
        for (int p = 0; p < n; ++p) {
            if (componentOf_[p] == kFree) continue;
            PartShape& shape = shapes_[componentOf_[p]];
            localOf[p] = static_cast<int>(shape.positions.size());
            shape.positions.push_back(p);
        }
        for (PartShape& shape : shapes_) {
            shape.successors.resize(shape.positions.size());
            for (const int p : shape.positions) {
                shape.predecessors.push_back(
                    static_cast<std::uint32_t>(relation_.PredecessorCount(p)));
                relation_.ForEachSuccessorOf(
                    p, [&](int s) { shape.successors[localOf[p]].push_back(localOf[s]); });
            }
        }
        count_ = Start().Completions();
    }

    mpz_class Count() const override { return ToBig(count_); }

    std::vector<int> Path(const mpz_class& place) const override {
        return PathAt(FromBig<Number>(place));
    }

    // One part (a component or the free positions alone): a uniform place,
    // walked to. Several parts order independently, so a uniform ordering is
    // a uniform interleaving of the parts' positions (the places of each
    // part's positions in the line) with a uniform ordering of each part;
    // all drawn by exact uniform integers, each far cheaper than a walk to
    // a place of the whole.
    std::vector<int> DrawPath(RandomBits& random) const override {
        const bool freeToo = structure_.FreeCount() > 0;
        if (components_.size() + (freeToo ? 1 : 0) <= 1) return PathAt(random.Below(count_));
        // The line's places, each marked with the part that fills it.
        std::vector<int> parts;
        parts.reserve(letters_.size());
        for (std::size_t k = 0; k < components_.size(); ++k)
            parts.insert(parts.end(), static_cast<std::size_t>(components_[k].Positions()),
                         static_cast<int>(k));
        parts.insert(parts.end(), static_cast<std::size_t>(structure_.FreeCount()), kFree);
        Shuffle(parts, random);
        // Each part's positions in a uniform order of their own.
        std::vector<std::vector<int>> orders;
        for (std::size_t k = 0; k < components_.size(); ++k)
            orders.push_back(ComponentPath(static_cast<int>(k), random));
        std::vector<int> free;
        for (int p = 0; p < relation_.Size(); ++p)
            if (componentOf_[p] == kFree) free.push_back(p);
        Shuffle(free, random);
        std::vector<std::size_t> next(components_.size(), 0);
        std::size_t nextFree = 0;
        std::vector<int> path;
        path.reserve(letters_.size());
        for (const int part : parts)
            path.push_back(part == kFree ? free[nextFree++] : orders[part][next[part]++]);
        return path;
    }

    std::optional<mpz_class> PlaceOf(std::string_view word) const override {
        if (word.size() != letters_.size() || count_ == 0) return std::nullopt;
        Walk walk = Start();
        Number place(0);
        for (const char letter : word) {
            walk.BeginStep();
            int chosen = -1;
            for (const int p : walk.ReadyPositions()) {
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
    // positions, and which positions are ready. With r_k left of component
    // k, R left in all, e_k its extensions, the orderings below the prefix
    // number R! / prod r_k! * prod e_k (the free positions' own orders and
    // their place among the rest cancel out), and below the prefix and one
    // more position of component j, (R-1)! r_j / prod r_k! * prod over
    // k != j of e_k * e_j after it; both factors are whole numbers.
    class Walk {
    public:
        explicit Walk(const Space& space)
            : space_(space), readyPositions_(space.relation_, waiting_) {
            Restart();
        }

        // Back to the empty prefix, keeping the memory.
        void Restart() {
            readyPositions_.Restart();
            freeLeft_ = space_.structure_.FreeCount();
            state_.clear();
            left_.clear();
            extensions_.clear();
            for (const ComponentExtensions<Number>& component : space_.components_) {
                state_.push_back(component.Full());
                left_.push_back(component.Positions());
                extensions_.push_back(component.Of(component.Full()));
            }
            others_.resize(left_.size());
            factor_.resize(left_.size());
            factorKnown_.assign(left_.size(), false);
            after_.resize(space_.structure_.Classes().size() + 1);
            extensionsAfter_.resize(after_.size());
            known_.assign(after_.size(), false);
        }

        // The orderings below the prefix so far.
        Number Completions() const {
            Number ways = space_.factorial_[Left()] / Denominator();
            for (const Number& extensions : extensions_) ways *= extensions;
            return ways;
        }

        // Readies the counts of this step: the ready positions, and the
        // products that every position's After shares.
        void BeginStep() {
            std::fill(known_.begin(), known_.end(), false);
            std::fill(factorKnown_.begin(), factorKnown_.end(), false);
            ready_.clear();
            const std::uint64_t* const readyWords = readyPositions_.Ready().Words();
            for (std::size_t w = 0; w < readyPositions_.Ready().WordCount(); ++w)
                for (std::uint64_t bits = readyWords[w]; bits != 0; bits &= bits - 1)
                    ready_.push_back(static_cast<int>(w * 64) + std::countr_zero(bits));
            denominator_ = Denominator();
            // others_[k]: the product of every extensions but the k-th.
            Number before(1);
            for (std::size_t k = 0; k < extensions_.size(); ++k) {
                others_[k] = before;
                before *= extensions_[k];
            }
            allExtensions_ = before;
            Number after(1);
            for (std::size_t k = extensions_.size(); k-- > 0;) {
                others_[k] *= after;
                after *= extensions_[k];
            }
        }

        // The positions that can come next, ascending.
        const std::vector<int>& ReadyPositions() const { return ready_; }

        // The orderings below the prefix so far followed by `p`, the same
        // for every position of one class.
        Number After(int p) {
            const int key = space_.valueKeyOf_[p];
            if (known_[key]) return after_[key];
            known_[key] = true;
            const int component = space_.componentOf_[p];
            const Number& below = space_.factorial_[Left() - 1];
            if (component == kFree) return after_[key] = below / denominator_ * allExtensions_;
            const ComponentExtensions<Number>& counts = space_.components_[component];
            const Number extensions =
                counts.Of(state_[component] - counts.Stride(space_.classOf_[p]));
            extensionsAfter_[key] = extensions;
            if (extensions == 0) return after_[key] = Number(0);
            if (!factorKnown_[component]) {
                factor_[component] = below * Number(static_cast<unsigned long>(left_[component])) /
                                     denominator_ * others_[component];
                factorKnown_[component] = true;
            }
            return after_[key] = factor_[component] * extensions;
        }

        void Take(int p) {
            readyPositions_.Take(p);
            const int component = space_.componentOf_[p];
            if (component == kFree) {
                --freeLeft_;
                return;
            }
            const ComponentExtensions<Number>& counts = space_.components_[component];
            state_[component] -= counts.Stride(space_.classOf_[p]);
            --left_[component];
            const int key = space_.valueKeyOf_[p];
            extensions_[component] =
                known_[key] ? extensionsAfter_[key] : counts.Of(state_[component]);
        }

    private:
        int Left() const {
            int left = freeLeft_;
            for (const int k : left_) left += k;
            return left;
        }

        // The product of r_k! over the components.
        Number Denominator() const {
            Number product(1);
            for (const int k : left_) product *= space_.factorial_[k];
            return product;
        }

        const Space& space_;
        std::vector<std::uint32_t> waiting_;
        detail::ReadyPositions<detail::WideSet> readyPositions_;
        std::vector<std::uint64_t> state_;
        std::vector<int> left_;
        std::vector<Number> extensions_;
        int freeLeft_ = 0;
        // This step's ready positions and shared products.
        std::vector<int> ready_;
        Number denominator_;
        Number allExtensions_;
        std::vector<Number> others_;
        // Per component, what After() multiplies its extensions by this step.
        std::vector<Number> factor_;
        std::vector<bool> factorKnown_;
        // After() of this step by class (0 for the free positions), with the
        // extensions of the class's component after it.
        std::vector<Number> after_;
        std::vector<Number> extensionsAfter_;
        std::vector<bool> known_;
    };

    Walk Start() const { return Walk(*this); }

    // A uniform permutation (Fisher and Yates).
    static void Shuffle(std::vector<int>& items, RandomBits& random) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(random.Below(static_cast<Uint128>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

    // The positions of component `k` in a uniform order of their own: a
    // uniform place below its extensions, walked to.
    std::vector<int> ComponentPath(int k, RandomBits& random) const {
        const ComponentExtensions<Number>& counts = components_[k];
        const PartShape& shape = shapes_[k];
        std::uint64_t state = counts.Full();
        Number place = random.Below(counts.Of(state));
        std::vector<std::uint32_t> waiting = shape.predecessors;
        std::vector<char> placed(waiting.size(), 0);
        std::vector<int> path;
        path.reserve(waiting.size());
        for (std::size_t step = 0; step < waiting.size(); ++step) {
            // Ready positions of the part, in order; the last takes what is left.
            std::size_t chosen = waiting.size();
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                if (placed[i] || waiting[i] != 0) continue;
                chosen = i;
                const Number below = counts.Of(state - counts.Stride(classOf_[shape.positions[i]]));
                if (place < below) break;
                place -= below;
            }
            const int p = shape.positions[chosen];
            path.push_back(p);
            placed[chosen] = 1;
            state -= counts.Stride(classOf_[p]);
            for (const int s : shape.successors[chosen]) --waiting[s];
        }
        return path;
    }

    std::vector<int> PathAt(Number place) const {
        Walk& walk = walk_;
        walk.Restart();
        std::vector<int> path;
        path.reserve(letters_.size());
        for (std::size_t step = 0; step < letters_.size(); ++step) {
            walk.BeginStep();
            const std::vector<int>& ready = walk.ReadyPositions();
            // The last ready position takes what is left of the place. Ready
            // twins in a row have one count, so a run of them is skipped at once.
            int chosen = ready.back();
            for (std::size_t i = 0; i + 1 < ready.size();) {
                const Number below = walk.After(ready[i]);
                std::size_t run = 1;
                while (i + run + 1 < ready.size() &&
                       valueKeyOf_[ready[i + run]] == valueKeyOf_[ready[i]])
                    ++run;
                const Number skipped =
                    run == 1 || place < below ? Number(place < below ? 0 : 1) : place / below;
                if (skipped < Number(static_cast<unsigned long>(run))) {
                    place -= skipped * below;
                    chosen = ready[i + Small(skipped)];
                    break;
                }
                place -= Number(static_cast<unsigned long>(run)) * below;
                i += run;
            }
            path.push_back(chosen);
            walk.Take(chosen);
        }
        return path;
    }

    std::vector<Number> factorial_;
    std::vector<ComponentExtensions<Number>> components_;
    // A component's positions, ascending, with their predecessor counts and
    // successors by index among them.
    struct PartShape {
        std::vector<int> positions;
        std::vector<std::uint32_t> predecessors;
        std::vector<std::vector<int>> successors;
    };
    std::vector<PartShape> shapes_;
    std::vector<int> componentOf_;  // kFree for a free position
    std::vector<int> classOf_;      // within its component
    std::vector<int> valueKeyOf_;   // 0 for a free position, else 1 + its class
    Number count_;
    mutable Walk walk_{*this};  // reused by every walk to a place
};

std::unique_ptr<detail::OrderingSpaceImpl> MakeSpace(const Relation& relation) {
    if (relation.Size() <= kMostPositionsIn128Bits) return std::make_unique<Space<U128>>(relation);
    return std::make_unique<Space<mpz_class>>(relation);
}

}  // namespace

OrderingSpace::OrderingSpace(const Relation& relation) : impl_(MakeSpace(relation)) {}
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
    detail::WalkBuffers buffers;
    detail::WriteTopologicalOrdersFrom(impl_->Relation(), start, limit, out, buffers);
    out.Flush();
}

std::string OrderingSpace::Draw(RandomBits& random) const {
    return impl_->Spell(impl_->DrawPath(random));
}

}  // namespace orderings
