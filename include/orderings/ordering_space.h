// The linear extensions of a relation as a numbered list, in the order
// GenerateOrderings writes them, without writing them all: how many there
// are, the one at a place (unranking), the place of one (ranking), a slice,
// a uniform random one. Exact: counts and places are integers of any size.
//
// An ordering is a sequence of positions, so a word that several orderings
// spell (letters that repeat) stands at several places.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orderings/line_interfaces.h"
#include "orderings/random_bits.h"
#include "orderings/relation.h"

namespace orderings {

// What a space is made for. Its tables of pieces make every draw a few
// look-ups; past a bound, the sets of each part serve instead, cheaper to
// make and to hold, dearer to draw from. A space for numbers (a count,
// places, slices, a few draws) keeps that bound low; one for many draws
// keeps the pieces' tables far longer.
enum class SpaceUse { kNumbers, kManyDraws };

class OrderingSpace {
public:
    class Impl;  // behind the face

    // The orderings of `relation`, which must outlive the space. Time and
    // memory grow with the number of pieces that can be left at the end of
    // a prefix (engine/numbering/piece_table.h). Once made, the space is only
    // read: any number of threads may use it at once.
    explicit OrderingSpace(const Relation& relation, SpaceUse use = SpaceUse::kManyDraws);

    // Whether a space made for many draws would draw faster than this one:
    // this one was made for numbers and its pieces' tables were past the
    // bound for those.
    bool DrawsFasterRemade() const;
    ~OrderingSpace();
    OrderingSpace(const OrderingSpace&) = delete;
    OrderingSpace& operator=(const OrderingSpace&) = delete;

    mpz_class Count() const;
    // The positions of each ordering.
    int Positions() const;

    // The ordering at 0-based `place`, which is below Count().
    std::string At(const mpz_class& place) const;

    // The 0-based place of the first ordering that spells `word`, or nothing
    // when none does.
    std::optional<mpz_class> PlaceOf(std::string_view word) const;

    // The same by positions: those of the ordering at `place`, and the place
    // of the ordering of `path` (each position once), or nothing when it is
    // no linear extension.
    std::vector<int> PathAt(const mpz_class& place) const;
    std::optional<mpz_class> PlaceOfPath(std::span<const int> path) const;

    // Writes the orderings from 0-based `first` on, at most `limit` of them,
    // as GenerateOrderings writes them; nothing when `first` is past the last.
    void Write(const mpz_class& first, std::uint64_t limit, LineSink& output) const;

    // What draws reuse from one to the next; one per thread that draws.
    class Drawing {
    public:
        explicit Drawing(const OrderingSpace& space);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

        // An ordering drawn uniformly from all of them (Count() > 0), its
        // characters written to `line`, which has room for them all; or its
        // positions to `path`, from the same random bits.
        void Draw(RandomBits& random, char* line);
        void DrawPath(RandomBits& random, int* path);

    private:
        struct Buffers;
        const Impl& space_;
        std::unique_ptr<Buffers> buffers_;
    };

    // One draw, as Drawing::Draw.
    std::string Draw(RandomBits& random) const;

private:
    std::unique_ptr<Impl> impl_;
};

// The number of orderings, OrderingSpace(relation, SpaceUse::kNumbers)
// .Count(), worked out from whichever end of the orderings is cheaper to
// count from; for a count alone, often far faster.
mpz_class CountOrderings(const Relation& relation);

}  // namespace orderings
