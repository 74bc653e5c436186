#include "engine/topological_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/position_set.h"
#include "engine/ready_positions.h"
#include "engine/tail_cache.h"

namespace orderings::detail {

namespace {

// Writes `count` lines below a prefix of `depth` letters: per line a
// fixed-size copy of the prefix, then the line's record at its end. The
// prefix is read once, so no copy waits on a letter just stored.
template <std::size_t kPrefixBytes, std::size_t kRecordBytes>
void EmitLines(LineBlockWriter& out, const char* prefix, std::size_t depth, const char* records,
               std::size_t count, std::size_t lineLength) {
    char* const begin = out.Room(count * lineLength + kPrefixBytes + kRecordBytes);
    if constexpr (kPrefixBytes > 0) {
        std::array<char, kPrefixBytes> chunk;
        std::memcpy(chunk.data(), prefix, kPrefixBytes);
        for (std::size_t i = 0, at = 0; i < count; ++i, at += lineLength) {
            std::memcpy(begin + at, chunk.data(), kPrefixBytes);
            std::memcpy(begin + at + depth, records + i * kRecordBytes, kRecordBytes);
        }
    } else {
        for (std::size_t i = 0, at = 0; i < count; ++i, at += lineLength) {
            std::memcpy(begin + at, prefix, depth);
            std::memcpy(begin + at + depth, records + i * kRecordBytes, kRecordBytes);
        }
    }
    out.Commit(count * lineLength);
}

template <std::size_t kRecordBytes>
void EmitAfterPrefix(LineBlockWriter& out, const char* prefix, std::size_t depth,
                     const char* records, std::size_t count, std::size_t lineLength) {
    if (depth <= 16) {
        EmitLines<16, kRecordBytes>(out, prefix, depth, records, count, lineLength);
    } else if (depth <= 32) {
        EmitLines<32, kRecordBytes>(out, prefix, depth, records, count, lineLength);
    } else if (depth <= 64) {
        EmitLines<64, kRecordBytes>(out, prefix, depth, records, count, lineLength);
    } else {
        EmitLines<0, kRecordBytes>(out, prefix, depth, records, count, lineLength);
    }
}

template <class Set>
class Walker {
public:
    Walker(const Relation& relation, LineBlockWriter& out, WalkBuffers& buffers,
           std::uint64_t linesBeforeLongTails)
        : linesBeforeLongTails_(linesBeforeLongTails),
          relation_(relation),
          out_(out),
          n_(relation.Size()),
          lineLength_(static_cast<std::size_t>(n_) + out.LineEnd().size()),
          ready_(relation, buffers.waiting),
          tails_(buffers.tails, relation, out.LineEnd(), ready_.Placed().WordCount(),
                 kShortTailLines),
          current_(buffers.current),
          line_(buffers.line) {
        current_.resize(n_ + 1);
        // Room for the widest prefix copy beyond the letters.
        line_.resize(static_cast<std::size_t>(n_) + 64);
    }

    // Writes the orderings from the one whose positions are `start` on (all
    // when `start` is empty), at most `limit` lines.
    void Run(std::span<const int> start, std::uint64_t limit) {
        left_ = limit;
        if (left_ == 0) return;
        if (start.empty()) {
            Walk(0, -1);
            return;
        }
        // Down the path of the first ordering to the tail it ends in.
        const std::string_view letters = relation_.Characters();
        int depth = 0;
        for (;;) {
            if (n_ - depth <= tails_.Plan().length) {
                const TailCache::Tail tail = tails_.Find(ready_.Placed().Words());
                if (tail.count != TailCache::kOversize) {
                    std::array<int, kMostLocalPositions> left{};
                    const int size = LeftPositions(left);
                    Emit(tail, depth,
                         PlaceInTail(relation_, left.data(), size, start.data() + depth));
                    break;
                }
            }
            const int p = start[depth];
            current_[depth] = p;
            line_[depth] = letters[p];
            ready_.Take(p);
            ++depth;
        }
        if (depth > 0 && left_ > 0) {
            const int p = current_[--depth];
            ready_.Untake(p);
            Walk(depth, p + 1);
        }
    }

private:
    // The walk from the node at `depth`: entering it when `resumeFrom` is
    // -1, else going on with its ready positions from `resumeFrom`.
    void Walk(int depth, int resumeFrom) {
        const std::string_view letters = relation_.Characters();
        for (;;) {
            int next;
            if (resumeFrom >= 0) {
                next = ready_.Ready().FirstFrom(resumeFrom);
            } else if (n_ - depth <= tails_.Plan().length && TryTail(depth)) {
                if (left_ == 0) return;
                next = -1;
            } else {
                next = ready_.Ready().FirstFrom(0);
            }
            if (next < 0) {
                if (depth == 0) return;
                const int p = current_[--depth];
                ready_.Untake(p);
                resumeFrom = p + 1;
                continue;
            }
            current_[depth] = next;
            line_[depth] = letters[next];
            ready_.Take(next);
            ++depth;
            resumeFrom = -1;
        }
    }

    // Writes every line below the current prefix from the cached orders of
    // the positions left; false when they have too many orders to cache.
    bool TryTail(int depth) {
        const TailCache::Tail tail = tails_.Find(ready_.Placed().Words());
        if (tail.count == TailCache::kOversize) return false;
        Emit(tail, depth, 0);
        return true;
    }

    // Writes the lines of a tail from its `skip`-th on, within the lines
    // left to write.
    void Emit(const TailCache::Tail& tail, int depth, std::size_t skip) {
        const std::size_t recordBytes = tails_.Plan().recordBytes;
        const std::size_t count = std::min<std::uint64_t>(tail.count - skip, left_);
        left_ -= count;
        const char* const records = tail.records + skip * recordBytes;
        const auto depthBytes = static_cast<std::size_t>(depth);
        if (recordBytes == 8) {
            EmitAfterPrefix<8>(out_, line_.data(), depthBytes, records, count, lineLength_);
        } else {
            EmitAfterPrefix<16>(out_, line_.data(), depthBytes, records, count, lineLength_);
        }
        written_ += count;
        if (tails_.Plan().lines < kLongTailLines && written_ >= linesBeforeLongTails_) {
            // Any node may list its own tail or go on below, so the walk can
            // take longer tails from here on.
            tails_.Replan(kLongTailLines);
        }
    }

    // The positions not placed, ascending.
    int LeftPositions(std::array<int, kMostLocalPositions>& left) const {
        int size = 0;
        for (int p = 0; p < n_; ++p)
            if (!ready_.Placed().Has(p)) left[size++] = p;
        return size;
    }

    const std::uint64_t linesBeforeLongTails_;
    const Relation& relation_;
    LineBlockWriter& out_;
    const int n_;
    const std::size_t lineLength_;
    ReadyPositions<Set> ready_;
    TailCache tails_;
    std::vector<int>& current_;  // the positions of the prefix
    std::vector<char>& line_;    // its letters
    std::uint64_t left_ = 0;     // lines still to write
    std::uint64_t written_ = 0;  // lines written
};

}  // namespace

void WriteTopologicalOrders(const Relation& relation, LineBlockWriter& out, WalkBuffers& buffers) {
    WriteTopologicalOrdersFrom(relation, {}, std::numeric_limits<std::uint64_t>::max(), out,
                               buffers);
}

void WriteTopologicalOrdersFrom(const Relation& relation, std::span<const int> start,
                                std::uint64_t limit, LineBlockWriter& out, WalkBuffers& buffers,
                                std::uint64_t linesBeforeLongTails) {
    if (limit == 0) return;
    if (relation.Size() == 0) {
        out.Write("");
        return;
    }
    if (relation.HasCycle()) return;
    if (relation.Size() <= NarrowSet::kMaxPositions) {
        Walker<NarrowSet>(relation, out, buffers, linesBeforeLongTails).Run(start, limit);
    } else {
        Walker<WideSet>(relation, out, buffers, linesBeforeLongTails).Run(start, limit);
    }
}

}  // namespace orderings::detail
