#include "orderings/ordering_space.h"

#include <algorithm>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/counting/relation_structure.h"
#include "engine/listing/few_orderings.h"
#include "engine/listing/line_block_writer.h"
#include "engine/listing/topological_walk.h"
#include "engine/numbering/exact_numbers.h"
#include "engine/numbering/piece_table.h"
#include "orderings/number_bound.h"

// How the orderings are numbered. An ordering is a prefix followed by an
// ordering of what is left, which falls into pieces (piece_table.h); with
// R positions left in pieces of s_k positions, w_k words and e_k = w_k *
// prod over its classes of left_c! orderings each, the orderings below the
// prefix number T = R! / prod s_k! * prod e_k. Walking down the positions
// that can come next in order, each one passed over skips the orderings
// that start with the prefix and it: with it taken from class c of piece j,
//   T / w_j * s_j / R / left_c * w_j after it,
// where all but the last factor is a whole number, the same for every
// position of class c of piece j; for a piece of one class that is T / R.
// The next T is the one taken's, so no factorial of many positions is
// worked out.

namespace orderings {

namespace detail {

// What one draw keeps: the pieces left, and each class's positions with
// those left first.
struct DrawBuffers {
    std::vector<Piece> pieces;
    // A piece's candidates and children where the table makes them.
    PieceExpansion<Uint128> expansion;
    PieceExpansion<mpz_class> wideExpansion;
    std::vector<Piece> children;
    std::vector<int> positions;  // class by class, from the space's classStart_
    std::vector<std::uint32_t> left;
};

}  // namespace detail

class OrderingSpace::Impl {
public:
    explicit Impl(const Relation& relation) : relation_(relation) {}
    virtual ~Impl() = default;

    const Relation& TheRelation() const { return relation_; }
    virtual mpz_class Count() const = 0;
    // The positions of the ordering at `place`.
    virtual std::vector<int> Path(const mpz_class& place) const = 0;
    virtual std::optional<mpz_class> PlaceOf(std::string_view word) const = 0;
    // The place of the ordering of these positions, or nothing when it is
    // none.
    virtual std::optional<mpz_class> PlaceOfPath(std::span<const int> path) const = 0;
    // `buffers` is null where KeepsDrawBuffers() says none are needed. The
    // drawn ordering's characters, or its positions.
    virtual void Draw(RandomBits& random, detail::DrawBuffers* buffers, char* line) const = 0;
    virtual void DrawPath(RandomBits& random, detail::DrawBuffers* buffers, int* path) const = 0;
    virtual bool KeepsDrawBuffers() const { return true; }
    virtual bool DrawsFasterRemade() const { return false; }

    std::string Spell(const std::vector<int>& path) const {
        std::string word;
        word.reserve(path.size());
        for (const int p : path) word += relation_.Characters()[p];
        return word;
    }

protected:
    const Relation& relation_;
};

namespace {

using detail::Piece;

// A relation with a cycle: no orderings, and nothing to number them by.
class NoOrderings final : public OrderingSpace::Impl {
public:
    using Impl::Impl;
    mpz_class Count() const override { return 0; }
    std::vector<int> Path(const mpz_class&) const override { return {}; }
    std::optional<mpz_class> PlaceOf(std::string_view) const override { return std::nullopt; }
    std::optional<mpz_class> PlaceOfPath(std::span<const int>) const override {
        return std::nullopt;
    }
    void Draw(RandomBits&, detail::DrawBuffers*, char*) const override {}
    void DrawPath(RandomBits&, detail::DrawBuffers*, int*) const override {}
    bool KeepsDrawBuffers() const override { return false; }
};

// A relation of few positions: its orderings listed, and numbered by their
// place in the list.
class FewOrderings final : public OrderingSpace::Impl {
public:
    explicit FewOrderings(const Relation& relation) : Impl(relation) {
        detail::ListFewOrderings(relation, listed_);
    }

    mpz_class Count() const override { return static_cast<unsigned long>(listed_.count); }

    std::vector<int> Path(const mpz_class& place) const override {
        const auto at = listed_.Ordering(place.get_ui());
        return {at.begin(), at.end()};
    }

    std::optional<mpz_class> PlaceOf(std::string_view word) const override {
        if (word.size() != listed_.size) return std::nullopt;
        for (std::size_t k = 0; k < listed_.count; ++k)
            if (Spells(k, word)) return mpz_class(static_cast<unsigned long>(k));
        return std::nullopt;
    }

    std::optional<mpz_class> PlaceOfPath(std::span<const int> path) const override {
        if (path.size() != listed_.size) return std::nullopt;
        for (std::size_t k = 0; k < listed_.count; ++k) {
            const auto at = listed_.Ordering(k);
            if (std::equal(at.begin(), at.end(), path.begin()))
                return mpz_class(static_cast<unsigned long>(k));
        }
        return std::nullopt;
    }

    bool KeepsDrawBuffers() const override { return false; }
    void Draw(RandomBits& random, detail::DrawBuffers*, char* line) const override {
        const std::size_t k = random.BelowSmall(listed_.count);
        for (const std::uint8_t p : listed_.Ordering(k)) *line++ = relation_.Characters()[p];
    }
    void DrawPath(RandomBits& random, detail::DrawBuffers*, int* path) const override {
        const std::size_t k = random.BelowSmall(listed_.count);
        for (const std::uint8_t p : listed_.Ordering(k)) *path++ = p;
    }

private:
    bool Spells(std::size_t k, std::string_view word) const {
        const auto at = listed_.Ordering(k);
        for (std::size_t i = 0; i < at.size(); ++i)
            if (relation_.Characters()[at[i]] != word[i]) return false;
        return true;
    }

    detail::FewOrderingList listed_;
};

template <class Number>
class Space final : public OrderingSpace::Impl {
public:
    Space(const Relation& relation, SpaceUse use)
        : Impl(relation),
          classes_(detail::RelationStructure(relation)),
          table_(classes_, BoundsFor(use)),
          use_(use) {
        for (const std::vector<int>& at : classes_.positions) {
            classStart_.push_back(static_cast<int>(allPositions_.size()));
            allPositions_.insert(allPositions_.end(), at.begin(), at.end());
        }
        count_ = table_.Count();
    }

    mpz_class Count() const override { return detail::ToBig(count_); }

    bool DrawsFasterRemade() const override {
        return use_ == SpaceUse::kNumbers && !table_.HasRecords();
    }

    std::vector<int> Path(const mpz_class& place) const override {
        Number rest = detail::FromBig<Number>(place);
        Walk walk(*this);
        std::vector<int> path;
        path.reserve(relation_.Size());
        for (int step = 0; step < relation_.Size(); ++step) {
            const std::vector<Run>& runs = walk.Runs();
            // The last position takes what is left of the place. Ready
            // twins in a row have one count, so a run is skipped at once.
            const Run* chosenRun = &runs.back();
            std::size_t chosen = runs.back().count - 1;
            for (const Run& run : runs) {
                const std::size_t count = &run == &runs.back() ? run.count - 1 : run.count;
                if (count == 0) continue;
                const Number& below = walk.Below(run);
                const Number skipped = count == 1 || rest < below ? Number(rest < below ? 0 : 1)
                                                                  : Number(rest / below);
                if (skipped < detail::AsNumber<Number>(count)) {
                    rest -= skipped * below;
                    chosenRun = &run;
                    chosen = detail::Small(skipped);
                    break;
                }
                rest -= detail::AsNumber<Number>(count) * below;
            }
            const int position = walk.PositionOf(*chosenRun, chosen);
            path.push_back(position);
            walk.Take(*chosenRun, position);
        }
        return path;
    }

    std::optional<mpz_class> PlaceOf(std::string_view word) const override {
        const std::string_view characters = relation_.Characters();
        return PlaceOfSteps(word.size(), [&](std::size_t step, int p) {
            return characters[static_cast<std::size_t>(p)] == word[step];
        });
    }

    std::optional<mpz_class> PlaceOfPath(std::span<const int> path) const override {
        return PlaceOfSteps(path.size(), [&](std::size_t step, int p) { return p == path[step]; });
    }

    // A uniform ordering, position by position: the next one is from piece
    // k with chance s_k / R, and within a piece from class c with chance
    // words(piece less one of c) / words(piece), any of the class's
    // positions left alike; that is the share of the orderings that start
    // with it.
    void Draw(RandomBits& random, detail::DrawBuffers* held, char* line) const override {
        const std::string_view characters = relation_.Characters();
        DrawEach(random, *held, [&](int p) { *line++ = characters[static_cast<std::size_t>(p)]; });
    }
    void DrawPath(RandomBits& random, detail::DrawBuffers* held, int* path) const override {
        DrawEach(random, *held, [&](int p) { *path++ = p; });
    }

private:
    static detail::PieceTableBounds BoundsFor(SpaceUse use) {
        detail::PieceTableBounds bounds;
        if (use == SpaceUse::kNumbers) bounds.recordBytes = detail::kRecordBytesForNumbers;
        return bounds;
    }

    static detail::PieceExpansion<Number>& ExpansionOf(detail::DrawBuffers& buffers) {
        if constexpr (std::is_same_v<Number, Uint128>) {
            return buffers.expansion;
        } else {
            return buffers.wideExpansion;
        }
    }

    // The steps of PlaceOf: at each step the first ready position, in the
    // listing's order, that matches(step, position) is taken, and the
    // orderings that start with those passed over counted.
    template <class Matches>
    std::optional<mpz_class> PlaceOfSteps(std::size_t steps, Matches matches) const {
        if (steps != static_cast<std::size_t>(relation_.Size()) || count_ == 0) return std::nullopt;
        Walk walk(*this);
        Number place(0);
        for (std::size_t step = 0; step < steps; ++step) {
            bool found = false;
            for (const Run& run : walk.Runs()) {
                std::size_t i = 0;
                while (i < run.count && !matches(step, walk.PositionOf(run, i))) ++i;
                place += detail::AsNumber<Number>(i) * walk.Below(run);
                if (i < run.count) {
                    walk.Take(run, walk.PositionOf(run, i));
                    found = true;
                    break;
                }
            }
            if (!found) return std::nullopt;
        }
        return detail::ToBig(place);
    }

    // A draw's positions, each handed to put(position) in order.
    template <class Put>
    void DrawEach(RandomBits& random, detail::DrawBuffers& buffers, Put put) const {
        std::vector<Piece>& pieces = buffers.pieces;
        pieces = table_.Whole();
        buffers.positions = allPositions_;
        buffers.left.resize(classes_.positions.size());
        for (std::size_t c = 0; c < buffers.left.size(); ++c)
            buffers.left[c] = static_cast<std::uint32_t>(classes_.positions[c].size());
        for (auto left = static_cast<std::uint32_t>(relation_.Size()); left > 0; --left) {
            std::size_t j = 0;
            if (pieces.size() > 1) {
                std::uint64_t r = random.BelowSmall(left);
                while (r >= pieces[j].positions) r -= pieces[j++].positions;
            }
            const Piece piece = pieces[j];
            int cls = piece.cls;
            if (piece.record == Piece::kOneClass) {
                if (--pieces[j].positions == 0) {
                    pieces[j] = pieces.back();
                    pieces.pop_back();
                }
            } else {
                const detail::PieceChoices<Number> choices =
                    table_.Expand(piece, ExpansionOf(buffers));
                const auto upTo = choices.upTo;
                const Number r = random.Below(*choices.words);
                const auto& candidate = choices.candidates[static_cast<std::size_t>(
                    std::upper_bound(upTo.begin(), upTo.end(), r) - upTo.begin())];
                cls = candidate.cls;
                const auto children = table_.Children(piece, candidate, buffers.children);
                if (children.empty()) {
                    pieces[j] = pieces.back();
                    pieces.pop_back();
                } else {
                    pieces[j] = children.front();
                    pieces.insert(pieces.end(), children.begin() + 1, children.end());
                }
            }
            int* const at = buffers.positions.data() + classStart_[cls];
            std::uint32_t& fromClass = buffers.left[cls];
            const std::uint64_t i = random.BelowSmall(fromClass);
            std::swap(at[i], at[--fromClass]);
            put(at[fromClass]);
        }
    }

    // The positions that can come next of one class of one piece, with the
    // orderings that start with the prefix and any one of them.
    struct Group {
        std::size_t piece = 0;        // among the pieces left
        std::int32_t candidate = -1;  // the piece's candidate, if a record
        int cls = 0;
        Number below;
    };

    // Positions of one group that come next in a row, in position order:
    // the group's positions left from `first` on, `count` of them.
    struct Run {
        std::size_t group = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    // A prefix as it is built, with what can come next in position order.
    class Walk {
    public:
        explicit Walk(const Space& space)
            : space_(space),
              pieces_(space.table_.Whole()),
              left_(space.classes_.positions),
              total_(space.count_) {
            Find();
        }

        const std::vector<Run>& Runs() const { return runs_; }
        const Number& Below(const Run& run) const { return groups_[run.group].below; }
        int PositionOf(const Run& run, std::size_t i) const {
            return left_[groups_[run.group].cls][run.first + i];
        }

        // Takes `position`, one of the run's.
        void Take(const Run& run, int position) {
            const Group& group = groups_[run.group];
            total_ = group.below;
            std::vector<int>& at = left_[group.cls];
            at.erase(std::lower_bound(at.begin(), at.end(), position));
            Piece& piece = pieces_[group.piece];
            if (group.candidate < 0) {
                --piece.positions;
            } else {
                const auto children = space_.table_.Children(
                    piece,
                    space_.table_.Expand(piece, expansion_)
                        .candidates[static_cast<std::size_t>(group.candidate)],
                    children_);
                piece.positions = 0;
                pieces_.insert(pieces_.end(), children.begin(), children.end());
            }
            std::erase_if(pieces_, [](const Piece& p) { return p.positions == 0; });
            Find();
        }

    private:
        void Find() {
            groups_.clear();
            runs_.clear();
            const auto& table = space_.table_;
            std::uint32_t left = 0;
            for (const Piece& piece : pieces_) left += piece.positions;
            if (left == 0) return;
            const Number positionsLeft = detail::AsNumber<Number>(left);
            // Any position of a piece of one class leaves total / R.
            const Number oneClassBelow = total_ / positionsLeft;
            for (std::size_t k = 0; k < pieces_.size(); ++k) {
                const Piece& piece = pieces_[k];
                if (piece.record == Piece::kOneClass) {
                    groups_.push_back({k, -1, piece.cls, oneClassBelow});
                    continue;
                }
                // T / w_k * s_k / R: the whole number! / ((s_k-1)!
                // prod over j != k of s_j!) times the other pieces'
                // orderings times the piece's prod of left_c!, of which a
                // candidate takes its words after it, with one of its
                // class fewer.
                const detail::PieceChoices<Number> choices = table.Expand(piece, expansion_);
                const Number share = total_ / *choices.words *
                                     detail::AsNumber<Number>(piece.positions) / positionsLeft;
                const auto candidates = choices.candidates;
                for (std::size_t c = 0; c < candidates.size(); ++c)
                    groups_.push_back({k, static_cast<std::int32_t>(c), candidates[c].cls,
                                       share / detail::AsNumber<Number>(candidates[c].left) *
                                           candidates[c].after});
            }
            // The groups' positions merged in order, a run at a time: the
            // group with the lowest position next, as far as the lowest of
            // the others.
            std::vector<std::size_t> next(groups_.size(), 0);
            const auto head = [&](std::size_t g) {
                const std::vector<int>& at = left_[groups_[g].cls];
                return next[g] < at.size() ? at[next[g]] : std::numeric_limits<int>::max();
            };
            for (;;) {
                std::size_t lowest = groups_.size();
                int other = std::numeric_limits<int>::max();
                for (std::size_t g = 0; g < groups_.size(); ++g) {
                    const int h = head(g);
                    if (lowest == groups_.size() || h < head(lowest)) {
                        if (lowest < groups_.size()) other = std::min(other, head(lowest));
                        lowest = g;
                    } else {
                        other = std::min(other, h);
                    }
                }
                if (lowest == groups_.size() || head(lowest) == std::numeric_limits<int>::max())
                    return;
                const std::vector<int>& at = left_[groups_[lowest].cls];
                const auto end = std::lower_bound(
                    at.begin() + static_cast<std::ptrdiff_t>(next[lowest]), at.end(), other);
                const auto count = static_cast<std::size_t>(end - at.begin()) - next[lowest];
                runs_.push_back({lowest, next[lowest], count});
                next[lowest] += count;
            }
        }

        const Space& space_;
        std::vector<Piece> pieces_;
        std::vector<std::vector<int>> left_;  // per class, its positions left, ascending
        Number total_;                        // the orderings of what is left
        std::vector<Group> groups_;
        std::vector<Run> runs_;
        detail::PieceExpansion<Number> expansion_;
        std::vector<Piece> children_;
    };

    const detail::SpaceClasses classes_;
    std::vector<int> classStart_;    // per class, where its positions start
    std::vector<int> allPositions_;  // class by class
    const detail::PieceTable<Number> table_;
    const SpaceUse use_;
    Number count_;
};

std::unique_ptr<OrderingSpace::Impl> MakeSpace(const Relation& relation, SpaceUse use) {
    if (relation.HasCycle()) return std::make_unique<NoOrderings>(relation);
    if (detail::HasFewPositions(relation)) return std::make_unique<FewOrderings>(relation);
    detail::CheckLeastCount(relation);
    if (relation.Size() <= detail::kMostPositionsIn128Bits)
        return std::make_unique<Space<Uint128>>(relation, use);
    return std::make_unique<Space<mpz_class>>(relation, use);
}

}  // namespace

OrderingSpace::OrderingSpace(const Relation& relation, SpaceUse use)
    : impl_(MakeSpace(relation, use)) {}

bool OrderingSpace::DrawsFasterRemade() const { return impl_->DrawsFasterRemade(); }
OrderingSpace::~OrderingSpace() = default;

mpz_class OrderingSpace::Count() const { return impl_->Count(); }
int OrderingSpace::Positions() const { return impl_->TheRelation().Size(); }

std::string OrderingSpace::At(const mpz_class& place) const {
    return impl_->Spell(impl_->Path(place));
}

std::optional<mpz_class> OrderingSpace::PlaceOf(std::string_view word) const {
    return impl_->PlaceOf(word);
}

std::vector<int> OrderingSpace::PathAt(const mpz_class& place) const { return impl_->Path(place); }

std::optional<mpz_class> OrderingSpace::PlaceOfPath(std::span<const int> path) const {
    return impl_->PlaceOfPath(path);
}

namespace {

void WriteOrderingsFrom(const Relation& relation, std::span<const int> start, std::uint64_t limit,
                        LineSink& output) {
    detail::LineBlockWriter out(output);
    detail::WalkBuffers buffers;
    detail::WriteTopologicalOrdersFrom(relation, start, limit, out, buffers);
    out.Flush();
}

}  // namespace

void OrderingSpace::Write(const mpz_class& first, std::uint64_t limit, LineSink& output) const {
    if (limit == 0 || first < 0) return;
    if (first == 0) return WriteOrderingsFrom(impl_->TheRelation(), {}, limit, output);
    if (first >= Count()) return;
    WriteOrderingsFrom(impl_->TheRelation(), impl_->Path(first), limit, output);
}

struct OrderingSpace::Drawing::Buffers {
    detail::DrawBuffers held;
};

OrderingSpace::Drawing::Drawing(const OrderingSpace& space) : space_(*space.impl_) {}
OrderingSpace::Drawing::~Drawing() = default;

void OrderingSpace::Drawing::Draw(RandomBits& random, char* line) {
    // Made at the first draw, and only for a space that keeps them.
    if (!buffers_ && space_.KeepsDrawBuffers()) buffers_ = std::make_unique<Buffers>();
    space_.Draw(random, buffers_ ? &buffers_->held : nullptr, line);
}

void OrderingSpace::Drawing::DrawPath(RandomBits& random, int* path) {
    if (!buffers_ && space_.KeepsDrawBuffers()) buffers_ = std::make_unique<Buffers>();
    space_.DrawPath(random, buffers_ ? &buffers_->held : nullptr, path);
}

std::string OrderingSpace::Draw(RandomBits& random) const {
    std::string line(static_cast<std::size_t>(impl_->TheRelation().Size()), '\0');
    Drawing(*this).Draw(random, line.data());
    return line;
}

}  // namespace orderings
