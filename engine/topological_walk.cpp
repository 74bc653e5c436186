#include "engine/topological_walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orderings::detail {

namespace {

// Bytes copied per line: up to 26 letters, the line end and slack.
constexpr std::size_t kLineChunk = 32;
// The last positions of a line are written as one 8-byte word with their
// letters and the line end.
constexpr int kTailPositions = 5;
constexpr std::size_t kMostTailLines = 120;  // 5!

void PutWord(char* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &word, sizeof word);
    } else {
        for (std::size_t i = 0; i < sizeof word; ++i) at[i] = static_cast<char>(word >> (8 * i));
    }
}

// The valid tails of one set of positions, as words ready to write.
struct TailWords {
    PositionMask left = 0;
    std::size_t count = 0;
    std::array<std::uint64_t, kMostTailLines> words{};
};

constexpr int kTailCacheBits = 9;  // 512 sets, about 0.5 MB

class Walker {
public:
    Walker(const PositionRelation& relation, LineBlockWriter& out)
        : relation_(relation),
          out_(out),
          n_(relation.size),
          lineLength_(static_cast<std::size_t>(n_) + out.LineEnd().size()) {
        static_assert(kMaxTablePositions + 2 <= kLineChunk);
        assert(kTailPositions + out.LineEnd().size() <= sizeof lineEnd_);
        for (std::size_t i = 0; i < out.LineEnd().size(); ++i)
            lineEnd_ |= std::uint64_t{static_cast<unsigned char>(out.LineEnd()[i])} << (8 * i);
        for (int p = 0; p < n_; ++p) {
            waitingFor_[p] = std::popcount(relation.predecessors[p]);
            if (waitingFor_[p] == 0) ready_ |= Bit(p);
        }
    }

    void Run() { Place(0); }

private:
    static PositionMask Bit(int p) { return PositionMask{1} << p; }

    void Place(int depth) {
        if (n_ - depth <= kTailPositions) {
            PlaceTail(depth);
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

    // Writes every line below the current prefix: a fixed-size copy of the
    // prefix, then one word with the tail's letters and the line end. The
    // prefix is read once, so no copy waits on a letter just stored.
    void PlaceTail(int depth) {
        std::array<char, kLineChunk> chunk;
        std::memcpy(chunk.data(), line_.data(), kLineChunk);
        const TailWords& words = WordsFor(relation_.All() & ~placed_);
        const std::size_t lineLength = lineLength_;
        char* const begin = out_.Room(words.count * lineLength + kLineChunk);
        char* const tail = begin + depth;
        const auto put = [&]<std::size_t kPrefixCopy>() {
            for (std::size_t i = 0, written = 0; i < words.count; ++i, written += lineLength) {
                std::memcpy(begin + written, chunk.data(), kPrefixCopy);
                PutWord(tail + written, words.words[i]);
            }
        };
        // Most lines are short: then half the copy does.
        if (depth <= static_cast<int>(kLineChunk / 2))
            put.template operator()<kLineChunk / 2>();
        else
            put.template operator()<kLineChunk>();
        out_.Commit(words.count * lineLength);
    }

    // The tails of the positions in `left`, from a small cache: the same
    // set of positions comes back under every order of the prefix.
    const TailWords& WordsFor(PositionMask left) {
        TailWords& entry = tailCache_[(left * 0x9E3779B1u) >> (32 - kTailCacheBits)];
        if (entry.left != left || entry.count == 0) {
            entry.left = left;
            entry.count = 0;
            FillTail(left, entry);
        }
        return entry;
    }

    // Every order of the positions in `left` in which each stands after its
    // predecessors (those outside `left` are all placed), in lexicographic
    // order of positions.
    void FillTail(PositionMask left, TailWords& entry) const {
        std::array<int, kTailPositions> order{};
        int k = 0;
        for (PositionMask m = left; m != 0; m &= m - 1) order[k++] = std::countr_zero(m);
        do {
            if (!Fits(order.data(), k)) continue;
            std::uint64_t word = lineEnd_ << (8 * k);
            for (int j = 0; j < k; ++j) {
                const auto letter = static_cast<unsigned char>(relation_.letters[order[j]]);
                word |= std::uint64_t{letter} << (8 * j);
            }
            entry.words[entry.count++] = word;
        } while (std::next_permutation(order.begin(), order.begin() + k));
    }

    // Whether no position of `order` must precede one before it.
    bool Fits(const int* order, int k) const {
        for (int j = 1; j < k; ++j)
            for (int i = 0; i < j; ++i)
                if (relation_.successors[order[j]] & Bit(order[i])) return false;
        return true;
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
    std::uint64_t lineEnd_ = 0;
    PositionMask placed_ = 0;
    PositionMask ready_ = 0;
    std::array<int, kMaxTablePositions> waitingFor_{};
    std::array<char, kLineChunk> line_{};
    std::vector<TailWords> tailCache_ = std::vector<TailWords>(std::size_t{1} << kTailCacheBits);
};

}  // namespace

void WriteTopologicalOrders(const PositionRelation& relation, LineBlockWriter& out) {
    if (HasCycle(relation)) return;
    Walker(relation, out).Run();
}

}  // namespace orderings::detail
