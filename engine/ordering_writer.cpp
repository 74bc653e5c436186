#include "ordering_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace orderings {

namespace {

// Bytes copied per line: up to 26 letters, the line end and slack.
constexpr std::size_t kLineChunk = 32;
// The last positions of a line are arranged in registers: their letters and
// the line end go out as one 8-byte word.
constexpr int kTailPositions = 5;
constexpr std::size_t kMostTailLines = 120;  // 5!

void PutWord(char* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &word, sizeof word);
    } else {
        for (std::size_t i = 0; i < sizeof word; ++i) at[i] = static_cast<char>(word >> (8 * i));
    }
}

// One order of k slots: the slot at each place, and which slot pairs
// (a, b) it puts a before b, as bit a*kTailPositions+b.
struct TailOrder {
    std::array<std::uint8_t, kTailPositions> slot{};
    std::uint32_t before = 0;
};

struct TailOrders {
    std::array<TailOrder, kMostTailLines> orders{};
    std::size_t count = 0;
};

constexpr std::array<TailOrders, kTailPositions + 1> MakeTailOrders() {
    std::array<TailOrders, kTailPositions + 1> all{};
    for (int k = 0; k <= kTailPositions; ++k) {
        std::array<std::uint8_t, kTailPositions> perm{};
        for (int i = 0; i < k; ++i) perm[i] = static_cast<std::uint8_t>(i);
        TailOrders& orders = all[k];
        for (;;) {
            TailOrder& order = orders.orders[orders.count++];
            order.slot = perm;
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j) order.before |= 1u << (perm[i] * kTailPositions + perm[j]);
            // Next permutation in lexicographic order.
            int i = k - 2;
            while (i >= 0 && perm[i] >= perm[i + 1]) --i;
            if (i < 0) break;
            int j = k - 1;
            while (perm[j] <= perm[i]) --j;
            std::swap(perm[i], perm[j]);
            for (int a = i + 1, b = k - 1; a < b; ++a, --b) std::swap(perm[a], perm[b]);
        }
    }
    return all;
}

constexpr std::array<TailOrders, kTailPositions + 1> kTailOrders = MakeTailOrders();

// The valid tails of one set of positions, as words ready to write.
struct TailWords {
    PositionMask left = 0;
    std::size_t count = 0;
    std::array<std::uint64_t, kMostTailLines> words{};
};

constexpr int kTailCacheBits = 9;  // 512 sets, about 0.5 MB

class TopologicalWalk {
public:
    TopologicalWalk(const PositionRelation& relation, LineBlockWriter& out)
        : relation_(relation), out_(out), n_(relation.size),
          lineLength_(static_cast<std::size_t>(n_) + out.LineEnd().size()) {
        static_assert(kMaxTablePositions + 2 <= kLineChunk);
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
        for (std::size_t i = 0, written = 0; i < words.count; ++i, written += lineLength) {
            std::memcpy(begin + written, chunk.data(), kLineChunk);
            PutWord(tail + written, words.words[i]);
        }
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

    // Every order of the k positions in `left` in which each stands after its
    // predecessors (those outside `left` are all placed), in lexicographic
    // order: the orders of k slots that keep every required slot pair.
    void FillTail(PositionMask left, TailWords& entry) const {
        const int k = std::popcount(left);
        std::array<int, kTailPositions> position{};
        int slot = 0;
        for (PositionMask m = left; m != 0; m &= m - 1) position[slot++] = std::countr_zero(m);
        std::uint32_t required = 0;  // bit a*kTailPositions+b: slot a before slot b
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b)
                if (relation_.successors[position[a]] & Bit(position[b])) required |= 1u << (a * kTailPositions + b);
        const TailOrders& orders = kTailOrders[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < orders.count; ++i) {
            const TailOrder& order = orders.orders[i];
            if ((required & ~order.before) != 0) continue;
            std::uint64_t word = lineEnd_ << (8 * k);
            for (int j = 0; j < k; ++j) {
                const auto letter = static_cast<unsigned char>(relation_.letters[position[order.slot[j]]]);
                word |= std::uint64_t{letter} << (8 * j);
            }
            entry.words[entry.count++] = word;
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
    std::uint64_t lineEnd_ = 0;
    PositionMask placed_ = 0;
    PositionMask ready_ = 0;
    std::array<int, kMaxTablePositions> waitingFor_{};
    std::array<char, kLineChunk> line_{};
    std::vector<TailWords> tailCache_ = std::vector<TailWords>(std::size_t{1} << kTailCacheBits);
};

}  // namespace

void WriteOrderings(const PositionRelation& relation, LineBlockWriter& out) {
    if (HasCycle(relation)) return;
    TopologicalWalk(relation, out).Run();
}

}  // namespace orderings
