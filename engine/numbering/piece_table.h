// The orderings of what a prefix can leave, counted by pieces.
//
// What is left after a prefix of the walk that never dead-ends is closed
// under "must follow". Its parts that do not touch order independently, so
// its orderings number the multinomial of the parts' sizes times each
// part's own orderings. Each such piece hangs together and is closed under
// "must follow" too, and its orderings depend only on how many positions of
// each twin class it holds (see relation_structure.h). The positions of a
// class stand anywhere among its places alike, so a piece's orderings are
// its words (the sequences of classes it can be placed in) times the
// product of left_c! over its classes:
//   words(P) = sum over the classes c that can come first in P
//              of words(P less one of c)
// where c can come first when no class that must precede it is in P and,
// of a mutual class, one alone is left; P less one of c falls into pieces
// again. A piece of one class is an antichain, of one word; every other
// piece has a record: its words, and for each class that can come first,
// what is left after it, in pieces, with the running sum of their words.
// Words stay small where letters repeat (a before b, each written n times,
// is one word), so the records grow with the classes, not with their
// positions. A uniform draw takes one record and one search per position,
// and a place in the listing follows from the same numbers.
//
// Where what is left hangs together, the pieces are about as many as the
// sets of each component, and every record holds each first class with
// its pieces: many times the sets' own cost. Past a bound the records
// give way to the words of every set of each component
// (part_set_words.h), and a piece's candidates are made from those when
// asked for; the numbers, and so the draws and places, are the same.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/counting/part_sets.h"
#include "engine/numbering/part_set_words.h"
#include "engine/numbering/space_classes.h"

namespace orderings::detail {

// A piece of what is left: a record, or `positions` left of the one class
// `cls` (an antichain).
struct Piece {
    static constexpr std::int32_t kOneClass = -1;
    std::int32_t record = kOneClass;
    std::int32_t cls = 0;
    std::uint32_t positions = 0;
};

template <class Number>
struct PieceCandidate {
    std::int32_t cls = 0;
    std::uint32_t left = 0;  // positions of the class in the piece
    Number after;            // words of the piece less one of the class
    std::uint32_t firstChild = 0;
    std::uint32_t children = 0;
};

// A piece's candidates, and per candidate the sum of after over it and
// the candidates before it (apart, so that a draw's search reads few
// lines): spans into the table, or into a PieceExpansion.
template <class Number>
struct PieceChoices {
    std::span<const PieceCandidate<Number>> candidates;
    std::span<const Number> upTo;
    const Number* words;  // the piece's, the last of upTo
};

// Room for the choices of a piece that has no record.
template <class Number>
struct PieceExpansion {
    std::vector<PieceCandidate<Number>> made;
    std::vector<Number> madeUpTo;
};

template <class Number>
struct PieceRecord {
    Number words;
    std::uint32_t positions = 0;
    std::uint32_t firstCandidate = 0;
    std::uint32_t candidates = 0;
};

// How much a table of records may hold before it gives way to the
// components' sets, and those before records are made however many.
struct PieceTableBounds {
    std::size_t recordBytes = std::size_t{128} << 20;
    // What a table of records would need is not known ahead: past this,
    // records are made however many.
    std::size_t setBytes = std::size_t{1} << 30;
};

// For numbers (a count, places, slices, a few draws), records no dearer
// than the sets the statistics search; draws read a record at every step,
// worth far more room (PieceTableBounds' default).
inline constexpr std::size_t kRecordBytesForNumbers = std::size_t{32} << 20;

// Every piece that can be left of the relation's components, made once;
// read-only afterwards, so that any number of threads may read it.
template <class Number>
class PieceTable {
public:
    explicit PieceTable(const SpaceClasses& classes, PieceTableBounds bounds = {});
    // A table whose records are made a budget at a time by GrowRecords, so
    // that two tables can be grown side by side and the first one done kept.
    struct Unmade {};
    PieceTable(const SpaceClasses& classes, Unmade);
    ~PieceTable();
    PieceTable(const PieceTable&) = delete;
    PieceTable& operator=(const PieceTable&) = delete;

    // Makes records until every one is made (true), or until the table
    // holds more than `mostBytes` (false: the next call goes on from there).
    bool GrowRecords(std::size_t mostBytes);
    // Gives up the records still growing for the sets of each component,
    // within `setBytes`; past that, makes every record however many, up to
    // what the machine allows (MachineMemoryLimit; past it throws
    // MemoryLimitExceeded).
    void GiveWay(std::size_t setBytes);

    // The pieces of the whole relation, none placed: a piece for each
    // component and one of the free positions.
    const std::vector<Piece>& Whole() const { return whole_; }

    // The orderings of the whole relation.
    Number Count() const;
    // The words of a piece.
    Number Words(const Piece& piece) const;
    // The words of a set in pieces: the multinomial of their sizes times
    // each piece's own.
    Number Words(std::span<const Piece> pieces) const;
    // n!, worked out past the first few (of mpz_class, NumberTooLarge when
    // too large to).
    Number Factorial(std::uint32_t n) const;

    // What can come first in a piece of several classes, with the words
    // each leaves and their running sums: read from its record, or made
    // into `room` from the sets of its component. Inline for records,
    // which a draw reads at every step.
    PieceChoices<Number> Expand(const Piece& piece, PieceExpansion<Number>& room) const {
        if (!hasRecords_) return ExpandFromSets(piece, room);
        const PieceRecord<Number>& record = records_[static_cast<std::size_t>(piece.record)];
        return {{candidates_.data() + record.firstCandidate, record.candidates},
                {upTo_.data() + record.firstCandidate, record.candidates},
                &record.words};
    }
    // What a piece leaves after one of candidate's class, in pieces: read
    // from the record, or made into `made`.
    std::span<const Piece> Children(const Piece& piece, const PieceCandidate<Number>& candidate,
                                    std::vector<Piece>& made) const {
        if (!hasRecords_) return ChildrenFromSets(piece, candidate, made);
        return {children_.data() + candidate.firstChild, candidate.children};
    }

    // Whether the pieces have records (else the sets of the components).
    bool HasRecords() const { return hasRecords_; }

private:
    // A state: how many positions of each class are left, packed.
    using Key = std::vector<std::uint64_t>;
    struct Builder;

    // Binomial(n, k) within the same bound.
    Number Binomial(std::uint32_t n, std::uint32_t k) const;

    // each(classes) for each component of the relation but the free
    // positions, by its lowest class.
    template <class Each>
    void ForEachComponent(const Each& each) const;
    PieceChoices<Number> ExpandFromSets(const Piece& piece, PieceExpansion<Number>& room) const;
    std::span<const Piece> ChildrenFromSets(const Piece& piece,
                                            const PieceCandidate<Number>& candidate,
                                            std::vector<Piece>& made) const;
    struct Growth;  // what a table growing its records keeps between budgets
    // Clears the records and begins them again.
    void StartRecords();
    // The piece of the free positions, last of the whole.
    void AddFreePositions();
    std::size_t RecordBytes(const PackedStates& states) const;
    // Throws TooManySets past `mostBytes`.
    void MakeSets(std::size_t mostBytes);
    // The component of a record piece among parts_, and its set there.
    std::pair<const PartSetWords<Number>*, std::uint32_t> SetOf(const Piece& piece) const;

    const SpaceClasses& classes_;
    static constexpr std::size_t kTabledFactorials = 256;
    // n! for the small n that most pieces have, so that a table is not
    // slowed by working them out; a few hundred at most, so that memory does
    // not grow with the square of the positions.
    std::vector<Number> factorial_;
    std::vector<PieceRecord<Number>> records_;
    std::vector<PieceCandidate<Number>> candidates_;
    std::vector<Number> upTo_;  // beside candidates_
    std::vector<Piece> children_;
    std::vector<Piece> whole_;
    // Without records: the sets of each component of several classes, and
    // where each one's numbers start among the pieces' records.
    std::vector<PartSetWords<Number>> parts_;
    std::vector<std::uint32_t> partStart_;
    bool hasRecords_ = true;
    Number zero_{0};                  // the words of a piece of nothing that can come first
    std::unique_ptr<Growth> growth_;  // while records are growing
};

}  // namespace orderings::detail
