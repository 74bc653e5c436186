#include "ordering_writer.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

namespace orderings {

namespace {

// Bytes copied per line: the letters, the line end and slack.
constexpr std::size_t kLineChunk = 32;

class TopologicalWalk {
public:
    TopologicalWalk(const PositionRelation& relation, LineBlockWriter& out)
        : relation_(relation), out_(out), n_(relation.size),
          lineLength_(static_cast<std::size_t>(n_) + out.LineEnd().size()) {
        // The line end stays in place behind the letters, so a line is
        // written as one fixed-size copy of the whole array.
        out.LineEnd().copy(line_.data() + n_, out.LineEnd().size());
        for (int p = 0; p < n_; ++p) {
            waitingFor_[p] = std::popcount(relation.predecessors[p]);
            if (waitingFor_[p] == 0) ready_ |= Bit(p);
        }
    }

    void Run() {
        if (n_ < 2) {
            out_.Write(relation_.letters);
            return;
        }
        static_assert(kMaxTablePositions + 2 <= kLineChunk);
        Place(0);
    }

private:
    static PositionMask Bit(int p) { return PositionMask{1} << p; }

    void Place(int depth) {
        if (depth == n_ - 3) {
            PlaceLastThree();
            return;
        }
        if (depth == n_ - 2) {  // only when n is 2
            PlaceLastTwo();
            return;
        }
        for (PositionMask choices = ready_; choices != 0; choices &= choices - 1) {
            const int p = std::countr_zero(choices);
            line_[depth] = relation_.letters[p];
            Take(p);
            Place(depth + 1);
            Untake(p);
        }
    }

    bool ReadyAfter(int p, PositionMask placed) const {
        return (relation_.predecessors[p] & ~placed) == 0;
    }

    // The bottom of the walk, where nearly all the lines are written: each
    // line is one fixed-size copy of the prefix, then its last letters put
    // in place in the output. The prefix is read once into a local copy so
    // that no copy waits on a just-written letter.
    void PlaceLastThree() {
        const PositionMask left = relation_.All() & ~placed_;
        const std::array<int, 3> rest = {std::countr_zero(left),
                                         std::countr_zero(left & (left - 1)),
                                         31 - std::countl_zero(left)};
        std::array<char, kLineChunk> chunk;
        std::memcpy(chunk.data(), line_.data(), kLineChunk);
        char* at = out_.Room(6 * kLineChunk);
        char* const begin = at;
        const char* letters = relation_.letters.data();
        const auto emit = [&](int x, int y, int z) {
            std::memcpy(at, chunk.data(), kLineChunk);
            at[n_ - 3] = letters[x];
            at[n_ - 2] = letters[y];
            at[n_ - 1] = letters[z];
            at += lineLength_;
        };
        for (int i = 0; i < 3; ++i) {
            const int x = rest[i];
            if (!(ready_ & Bit(x))) continue;
            const int y = rest[i == 0 ? 1 : 0];
            const int z = rest[i == 2 ? 1 : 2];
            const PositionMask placed = placed_ | Bit(x);
            if (ReadyAfter(y, placed)) emit(x, y, z);
            if (ReadyAfter(z, placed)) emit(x, z, y);
        }
        out_.Commit(static_cast<std::size_t>(at - begin));
    }

    void PlaceLastTwo() {
        const char* letters = relation_.letters.data();
        for (const auto& [first, second] : {std::pair{0, 1}, std::pair{1, 0}}) {
            if (!(ready_ & Bit(first))) continue;
            line_[0] = letters[first];
            line_[1] = letters[second];
            char* at = out_.Room(kLineChunk);
            std::memcpy(at, line_.data(), kLineChunk);
            out_.Commit(lineLength_);
        }
    }

    void Take(int p) {
        placed_ |= Bit(p);
        ready_ &= ~Bit(p);
        for (PositionMask next = relation_.successors[p]; next != 0; next &= next - 1) {
            const int s = std::countr_zero(next);
            if (--waitingFor_[s] == 0) ready_ |= Bit(s);
        }
    }

    void Untake(int p) {
        for (PositionMask next = relation_.successors[p]; next != 0; next &= next - 1) {
            const int s = std::countr_zero(next);
            if (waitingFor_[s]++ == 0) ready_ &= ~Bit(s);
        }
        ready_ |= Bit(p);
        placed_ &= ~Bit(p);
    }

    const PositionRelation& relation_;
    LineBlockWriter& out_;
    const int n_;
    const std::size_t lineLength_;
    PositionMask placed_ = 0;
    PositionMask ready_ = 0;
    std::array<int, kMaxTablePositions> waitingFor_{};
    std::array<char, kLineChunk> line_{};
};

}  // namespace

void WriteOrderings(const PositionRelation& relation, LineBlockWriter& out) {
    if (HasCycle(relation)) return;
    TopologicalWalk(relation, out).Run();
}

}  // namespace orderings
