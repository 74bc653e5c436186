#include "engine/numbering/piece_table.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "engine/base/cancellation.h"
#include "engine/counting/packed_states.h"
#include "engine/numbering/exact_numbers.h"
#include "orderings/memory_limit.h"
#include "orderings/number_bound.h"
#include "orderings/specification_failure.h"

namespace orderings::detail {

// Builds the records, each once, children before the pieces they are left
// of; by a stack of its own, since a piece of many positions would nest too
// deep for the call stack.
template <class Number>
struct PieceTable<Number>::Builder {
    PieceTable& table;
    const SpaceClasses& classes;
    PackedStates states;  // the records' states, numbered as the records

    // What is left of one component: how many of each class.
    struct State {
        std::vector<std::uint32_t> left;
    };

    static std::vector<std::uint32_t> SizesOf(const SpaceClasses& classes) {
        std::vector<std::uint32_t> sizes;
        for (int c = 0; c < classes.Count(); ++c)
            sizes.push_back(c == classes.FreeClass()
                                ? 0
                                : static_cast<std::uint32_t>(classes.positions[c].size()));
        return sizes;
    }

    explicit Builder(PieceTable& owner)
        : table(owner), classes(owner.classes_), states(SizesOf(owner.classes_)) {}

    Key KeyOf(const State& state, std::uint32_t part) const {
        Key key(states.Words());
        states.Pack(state.left, part, key.data());
        return key;
    }

    std::int32_t Find(const Key& key) const {
        return static_cast<std::int32_t>(states.Find(key.data()));
    }

    std::uint32_t PartOf(int seed, std::uint32_t present) const {
        return JoinedClasses(classes.touching, seed, present);
    }

    // The classes that can come first in the part.
    std::uint32_t FirstOf(const State& state, std::uint32_t part) const {
        return FirstClasses(classes.predecessors, classes.mutual, state.left, part);
    }

    std::uint32_t PositionsOf(const State& state, std::uint32_t part) const {
        std::uint32_t positions = 0;
        for (std::uint32_t rest = part; rest != 0; rest &= rest - 1)
            positions += state.left[std::countr_zero(rest)];
        return positions;
    }

    // Appends the pieces of `present` of the counts `left` to `pieces`; a
    // piece of several classes without a record yet gets record -1 and its
    // key is appended to `missing`.
    void PiecesOf(const std::vector<std::uint32_t>& left, std::uint32_t present,
                  std::vector<Piece>& pieces, std::vector<std::uint64_t>& missing) {
        for (std::uint32_t rest = present; rest != 0;) {
            const std::uint32_t part = PartOf(std::countr_zero(rest), present);
            rest &= ~part;
            Piece piece;
            for (std::uint32_t in = part; in != 0; in &= in - 1)
                piece.positions += left[std::countr_zero(in)];
            if (std::has_single_bit(part)) {
                piece.cls = std::countr_zero(part);
            } else {
                key_.resize(states.Words());
                states.Pack(left, part, key_.data());
                piece.record = static_cast<std::int32_t>(states.Find(key_.data()));
                if (piece.record < 0) missing.insert(missing.end(), key_.begin(), key_.end());
            }
            pieces.push_back(piece);
        }
    }

    // Sets the whole of `part` of `state` pending: its record and those it
    // needs are made by Run.
    void Begin(const State& state, std::uint32_t part) {
        if (std::has_single_bit(part)) return;  // one class: no record
        const std::size_t words = states.Words();
        pending.resize(words);
        states.Pack(state.left, part, pending.data());
    }

    // The piece of the whole of `part` of `state`, once Run has made its
    // record.
    Piece WholeOf(const State& state, std::uint32_t part) const {
        Piece whole;
        whole.positions = PositionsOf(state, part);
        if (std::has_single_bit(part)) {
            whole.cls = std::countr_zero(part);
        } else {
            whole.record = Find(KeyOf(state, part));
        }
        return whole;
    }

    // Makes the pending records, children before the pieces they are left
    // of. False as soon as the table holds more than `mostBytes`, what is
    // still pending kept for the next call.
    bool Run(std::size_t mostBytes) {
        const std::size_t words = states.Words();
        scratchKey.resize(words);
        scratchLeft.assign(classes.Count(), 0);
        while (!pending.empty()) {
            PollCancellation();
            std::copy(pending.end() - static_cast<std::ptrdiff_t>(words), pending.end(),
                      scratchKey.begin());
            if (states.Find(scratchKey.data()) >= 0) {
                pending.resize(pending.size() - words);
                continue;
            }
            std::uint32_t present = 0;
            for (int c = 0; c < classes.Count(); ++c) {
                scratchLeft[c] = states.Left(scratchKey.data(), c);
                if (scratchLeft[c] > 0) present |= std::uint32_t{1} << c;
            }
            // Everything left after each first class, in pieces; the
            // missing ones are made before this one.
            State current{scratchLeft};
            const std::uint32_t first = FirstOf(current, present);
            after.clear();
            afterEnd.clear();
            const std::size_t waiting = pending.size();
            for (std::uint32_t rest = first; rest != 0; rest &= rest - 1) {
                const int c = std::countr_zero(rest);
                const std::uint32_t lessPresent =
                    scratchLeft[c] == 1 ? present & ~(std::uint32_t{1} << c) : present;
                --scratchLeft[c];
                PiecesOf(scratchLeft, lessPresent, after, pending);
                ++scratchLeft[c];
                afterEnd.push_back(static_cast<std::uint32_t>(after.size()));
            }
            if (pending.size() != waiting) continue;
            pending.resize(pending.size() - words);
            PieceRecord<Number> record;
            record.positions = PositionsOf(current, present);
            record.firstCandidate = static_cast<std::uint32_t>(table.candidates_.size());
            Number upTo(0);
            std::size_t k = 0;
            std::uint32_t begin = 0;
            for (std::uint32_t rest = first; rest != 0; rest &= rest - 1, ++k) {
                PieceCandidate<Number> candidate;
                candidate.cls = std::countr_zero(rest);
                candidate.left = scratchLeft[candidate.cls];
                const std::span<const Piece> pieces(after.data() + begin, afterEnd[k] - begin);
                candidate.after = table.Words(pieces);
                upTo += candidate.after;
                table.upTo_.push_back(upTo);
                candidate.firstChild = static_cast<std::uint32_t>(table.children_.size());
                candidate.children = static_cast<std::uint32_t>(pieces.size());
                table.children_.insert(table.children_.end(), pieces.begin(), pieces.end());
                table.candidates_.push_back(std::move(candidate));
                begin = afterEnd[k];
            }
            record.candidates = static_cast<std::uint32_t>(k);
            if constexpr (std::is_same_v<Number, mpz_class>) CheckDigits(upTo);
            record.words = upTo;
            states.Add(scratchKey.data());  // numbered as the record
            table.records_.push_back(std::move(record));
            if (table.RecordBytes(states) > mostBytes) return false;
        }
        return true;
    }

    // The keys of the pieces waiting for their records, the last on top.
    std::vector<std::uint64_t> pending;
    // Scratch for Run.
    std::vector<std::uint64_t> scratchKey;
    std::vector<std::uint32_t> scratchLeft;
    std::vector<Piece> after;             // each first class's pieces, one after another
    std::vector<std::uint32_t> afterEnd;  // where each first class's end
    std::vector<std::uint64_t> key_;      // scratch for PiecesOf
};

// What a table growing its records keeps between budgets: the builder,
// and the components, the one under way begun.
template <class Number>
struct PieceTable<Number>::Growth {
    explicit Growth(PieceTable& table) : builder(table) {
        for (int c = 0; c < table.classes_.Count(); ++c)
            all.left.push_back(static_cast<std::uint32_t>(table.classes_.positions[c].size()));
        table.ForEachComponent([&](std::uint32_t part) { parts.push_back(part); });
    }

    Builder builder;
    typename Builder::State all;       // nothing placed
    std::vector<std::uint32_t> parts;  // the components, by lowest class
    std::size_t next = 0;              // the first not yet whole
    bool underWay = false;             // parts[next] begun
};

template <class Number>
PieceTable<Number>::PieceTable(const SpaceClasses& classes, Unmade) : classes_(classes) {
    std::size_t positions = 0;
    for (const auto& at : classes.positions) positions += at.size();
    factorial_.push_back(Number(1));
    for (std::size_t i = 1; i <= std::min<std::size_t>(positions, kTabledFactorials); ++i)
        factorial_.push_back(factorial_.back() * AsNumber<Number>(i));
    StartRecords();
}

template <class Number>
PieceTable<Number>::PieceTable(const SpaceClasses& classes, PieceTableBounds bounds)
    : PieceTable(classes, Unmade{}) {
    if (!GrowRecords(bounds.recordBytes)) GiveWay(bounds.setBytes);
}

template <class Number>
PieceTable<Number>::~PieceTable() = default;

template <class Number>
void PieceTable<Number>::StartRecords() {
    records_.clear();
    candidates_.clear();
    upTo_.clear();
    children_.clear();
    whole_.clear();
    growth_ = std::make_unique<Growth>(*this);
}

template <class Number>
bool PieceTable<Number>::GrowRecords(std::size_t mostBytes) {
    if (!growth_) return true;
    Growth& growth = *growth_;
    for (;;) {
        if (!growth.builder.Run(mostBytes)) return false;
        if (growth.underWay) {
            whole_.push_back(growth.builder.WholeOf(growth.all, growth.parts[growth.next]));
            ++growth.next;
            growth.underWay = false;
        }
        if (growth.next == growth.parts.size()) break;
        growth.builder.Begin(growth.all, growth.parts[growth.next]);
        growth.underWay = true;
    }
    growth_.reset();
    // The records, candidates and children were appended as made; keep
    // no spare room.
    records_.shrink_to_fit();
    candidates_.shrink_to_fit();
    upTo_.shrink_to_fit();
    children_.shrink_to_fit();
    AddFreePositions();
    return true;
}

namespace {

constexpr std::size_t kRecordShareOfMemory = 8;

}  // namespace

template <class Number>
void PieceTable<Number>::GiveWay(std::size_t setBytes) {
    growth_.reset();
    try {
        hasRecords_ = false;
        MakeSets(setBytes);
    } catch (const TooManySets&) {
        parts_.clear();
        partStart_.clear();
        hasRecords_ = true;
        StartRecords();
        // However many records, within what the machine allows: their
        // vectors grow by doubling, and wide numbers hold their digits
        // apart, about as much again, so an eighth of it.
        const std::size_t limit = MachineMemoryLimit();
        if (!GrowRecords(limit / kRecordShareOfMemory)) throw MemoryLimitExceeded(limit, limit);
        return;
    }
    AddFreePositions();
}

template <class Number>
void PieceTable<Number>::AddFreePositions() {
    const int free = classes_.FreeClass();
    if (!classes_.positions[free].empty())
        whole_.push_back(
            {Piece::kOneClass, free, static_cast<std::uint32_t>(classes_.positions[free].size())});
}

template <class Number>
template <class Each>
void PieceTable<Number>::ForEachComponent(const Each& each) const {
    const int free = classes_.FreeClass();
    std::uint32_t all = 0;
    for (int c = 0; c < classes_.Count(); ++c)
        if (c != free && !classes_.positions[c].empty()) all |= std::uint32_t{1} << c;
    for (std::uint32_t rest = all; rest != 0;) {
        const std::uint32_t part = JoinedClasses(classes_.touching, std::countr_zero(rest), all);
        rest &= ~part;
        each(part);
    }
}

template <class Number>
void PieceTable<Number>::MakeSets(std::size_t mostBytes) {
    // What the records held goes before the sets are made.
    records_ = {};
    candidates_ = {};
    upTo_ = {};
    children_ = {};
    whole_.clear();
    std::size_t bytes = 0;
    ForEachComponent([&](std::uint32_t part) {
        std::uint32_t positions = 0;
        std::vector<int> partClasses;
        for (std::uint32_t in = part; in != 0; in &= in - 1) {
            partClasses.push_back(std::countr_zero(in));
            positions += static_cast<std::uint32_t>(classes_.positions[partClasses.back()].size());
        }
        if (partClasses.size() == 1) {
            whole_.push_back({Piece::kOneClass, partClasses.front(), positions});
            return;
        }
        const auto start = static_cast<std::uint32_t>(
            partStart_.empty() ? 0 : partStart_.back() + parts_.back().Sets());
        parts_.emplace_back(classes_, std::move(partClasses),
                            bytes < mostBytes ? mostBytes - bytes : 0);
        bytes += parts_.back().Bytes();
        partStart_.push_back(start);
        whole_.push_back({static_cast<std::int32_t>(start), 0, positions});
    });
}

template <class Number>
std::size_t PieceTable<Number>::RecordBytes(const PackedStates& states) const {
    return records_.size() * sizeof(PieceRecord<Number>) +
           candidates_.size() * sizeof(PieceCandidate<Number>) + upTo_.size() * sizeof(Number) +
           children_.size() * sizeof(Piece) + states.Bytes();
}

template <class Number>
std::pair<const PartSetWords<Number>*, std::uint32_t> PieceTable<Number>::SetOf(
    const Piece& piece) const {
    const auto record = static_cast<std::uint32_t>(piece.record);
    const auto k = static_cast<std::size_t>(
        std::upper_bound(partStart_.begin(), partStart_.end(), record) - partStart_.begin() - 1);
    return {&parts_[k], record - partStart_[k]};
}

template <class Number>
PieceChoices<Number> PieceTable<Number>::ExpandFromSets(const Piece& piece,
                                                        PieceExpansion<Number>& into) const {
    // Named, not bound: a lambda may not capture a structured binding in C++20.
    const auto located = SetOf(piece);
    const PartSetWords<Number>* part = located.first;
    const std::uint32_t set = located.second;
    into.made.clear();
    into.madeUpTo.clear();
    Number upTo(0);
    part->Steps(set, [&](int cls, std::uint32_t left, const Number& after) {
        PieceCandidate<Number> candidate;
        candidate.cls = part->Classes()[static_cast<std::size_t>(cls)];
        candidate.left = left;
        candidate.after = after;
        upTo += after;
        into.madeUpTo.push_back(upTo);
        into.made.push_back(std::move(candidate));
    });
    return {into.made, into.madeUpTo, into.madeUpTo.empty() ? &zero_ : &into.madeUpTo.back()};
}

template <class Number>
std::span<const Piece> PieceTable<Number>::ChildrenFromSets(const Piece& piece,
                                                            const PieceCandidate<Number>& candidate,
                                                            std::vector<Piece>& made) const {
    const auto [part, set] = SetOf(piece);
    const std::vector<int>& partClasses = part->Classes();
    const auto start = partStart_[static_cast<std::size_t>(part - parts_.data())];
    const auto local =
        static_cast<int>(std::lower_bound(partClasses.begin(), partClasses.end(), candidate.cls) -
                         partClasses.begin());
    made.clear();
    part->PiecesAfter(set, local, [&](std::int64_t childSet, int cls, std::uint32_t positions) {
        if (childSet < 0) {
            made.push_back(
                {Piece::kOneClass, partClasses[static_cast<std::size_t>(cls)], positions});
        } else {
            made.push_back({static_cast<std::int32_t>(start + childSet), 0, positions});
        }
    });
    return made;
}

template <class Number>
Number PieceTable<Number>::Factorial(std::uint32_t n) const {
    if (n < factorial_.size()) return factorial_[n];
    if constexpr (std::is_same_v<Number, mpz_class>) {
        CheckDigitsOfLog10(Log10Factorial(n));
        mpz_class factorial;
        mpz_fac_ui(factorial.get_mpz_t(), n);
        return factorial;
    } else {
        // Every factorial a 128-bit space needs is tabled.
        return factorial_.at(n);
    }
}

template <class Number>
Number PieceTable<Number>::Binomial(std::uint32_t n, std::uint32_t k) const {
    if (n < factorial_.size()) return factorial_[n] / (factorial_[k] * factorial_[n - k]);
    if constexpr (std::is_same_v<Number, mpz_class>) {
        CheckDigitsOfLog10(Log10Factorial(n) - Log10Factorial(k) - Log10Factorial(n - k));
        mpz_class binomial;
        mpz_bin_uiui(binomial.get_mpz_t(), n, k);
        return binomial;
    } else {
        return factorial_.at(n) / (factorial_.at(k) * factorial_.at(n - k));
    }
}

template <class Number>
Number PieceTable<Number>::Words(const Piece& piece) const {
    if (piece.record >= 0) {
        if (hasRecords_) return records_[piece.record].words;
        const auto [part, set] = SetOf(piece);
        return part->Words(set);
    }
    return Number(classes_.mutual[piece.cls] && piece.positions >= 2 ? 0 : 1);
}

// The multinomial of the sizes as a product of binomials, none larger than
// the total: no factorial of all the positions is worked out.
template <class Number>
Number PieceTable<Number>::Words(std::span<const Piece> pieces) const {
    if (pieces.empty()) return Number(1);
    if (pieces.size() == 1) return Words(pieces.front());
    Number words(1);
    for (const Piece& piece : pieces) {
        words *= Words(piece);
        if (words == 0) return words;
    }
    std::uint32_t positions = pieces.front().positions;
    for (const Piece& piece : pieces.subspan(1)) {
        positions += piece.positions;
        words *= Binomial(positions, piece.positions);
    }
    if constexpr (std::is_same_v<Number, mpz_class>) CheckDigits(words);
    return words;
}

// Each class, the free one included, lies in one piece of the whole.
template <class Number>
Number PieceTable<Number>::Count() const {
    Number count = Words(whole_);
    for (const std::vector<int>& at : classes_.positions) {
        if (count == 0) return count;
        count *= Factorial(static_cast<std::uint32_t>(at.size()));
    }
    if constexpr (std::is_same_v<Number, mpz_class>) CheckDigits(count);
    return count;
}

template class PieceTable<Uint128>;
template class PieceTable<mpz_class>;

}  // namespace orderings::detail
