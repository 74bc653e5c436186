#include "engine/topological_walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/precedence.h"

namespace orderings::detail {

namespace {

// Sets of positions as words of bits: one word up to 64 positions.
class NarrowSet {
public:
    static constexpr int kMaxPositions = 64;

    explicit NarrowSet(int /*positions*/) {}
    void Set(int p) { bits_ |= Bit(p); }
    void Reset(int p) { bits_ &= ~Bit(p); }
    // The first member at or after p, or -1.
    int FirstFrom(int p) const {
        const std::uint64_t rest = p >= 64 ? 0 : bits_ & (~std::uint64_t{0} << p);
        return rest == 0 ? -1 : std::countr_zero(rest);
    }
    const std::uint64_t* Words() const { return &bits_; }
    std::size_t WordCount() const { return 1; }

private:
    static std::uint64_t Bit(int p) { return std::uint64_t{1} << p; }
    std::uint64_t bits_ = 0;
};

class WideSet {
public:
    explicit WideSet(int positions) : words_((static_cast<std::size_t>(positions) + 63) / 64, 0) {}
    void Set(int p) { words_[p >> 6] |= Bit(p); }
    void Reset(int p) { words_[p >> 6] &= ~Bit(p); }
    int FirstFrom(int p) const {
        std::size_t word = static_cast<std::size_t>(p) >> 6;
        if (word >= words_.size()) return -1;
        std::uint64_t rest = words_[word] & (~std::uint64_t{0} << (p & 63));
        while (rest == 0) {
            if (++word == words_.size()) return -1;
            rest = words_[word];
        }
        return static_cast<int>(word * 64) + std::countr_zero(rest);
    }
    const std::uint64_t* Words() const { return words_.data(); }
    std::size_t WordCount() const { return words_.size(); }

private:
    static std::uint64_t Bit(int p) { return std::uint64_t{1} << (p & 63); }
    std::vector<std::uint64_t> words_;
};

// Tails: the last positions of each line come from a cache of their valid
// orders, one record per line with its letters and the line end. A tail
// is as long as lets it yield up to kTailLines lines, so that narrow
// relations (few orders per set of positions) get long tails and wide
// ones short ones.
constexpr std::size_t kTailLines = 1024;
constexpr int kMostTailPositions = 15;  // with a one-byte line end, in 16 bytes
constexpr std::size_t kMostSlots = 4096;
// Each slot that holds a tail has a chunk of records, taken when it is
// first filled: memory grows with the tails there are, up to this bound.
constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
// Records kept for the next walk up to this size; larger ones are given back.
constexpr std::size_t kKeptRecordBytes = std::size_t{1} << 20;
constexpr std::uint32_t kOversize = ~std::uint32_t{0};
constexpr std::uint32_t kNoChunk = ~std::uint32_t{0};

// The relation among up to kMostTailPositions positions, by local index.
struct LocalRelation {
    int size = 0;
    std::array<std::uint16_t, kMostTailPositions> predecessors{};
};

LocalRelation LocalRelationOf(const PositionRelation& relation, const int* positions, int size) {
    LocalRelation local;
    local.size = size;
    const std::string_view letters = relation.Letters();
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            if (i != j && MustPrecede(letters[positions[i]], letters[positions[j]]))
                local.predecessors[j] |= static_cast<std::uint16_t>(1u << i);
    return local;
}

// Calls visit(order) for every order of the local positions in which each
// stands after its predecessors, in lexicographic order, while it returns
// true. Returns false when visit stopped it.
template <class Visit>
bool ForEachOrder(const LocalRelation& relation, Visit visit) {
    const int size = relation.size;
    const auto readyAfter = [&](std::uint16_t placed) {
        std::uint16_t ready = 0;
        for (int j = 0; j < size; ++j)
            if (!(placed >> j & 1) && (relation.predecessors[j] & ~placed) == 0)
                ready |= static_cast<std::uint16_t>(1u << j);
        return ready;
    };
    std::array<int, kMostTailPositions> order{};
    std::array<std::uint16_t, kMostTailPositions + 1> choices{};
    std::uint16_t placed = 0;
    int depth = 0;
    choices[0] = readyAfter(0);
    for (;;) {
        if (depth == size) {
            if (!visit(order.data())) return false;
            placed &= static_cast<std::uint16_t>(~(1u << order[--depth]));
            continue;
        }
        if (choices[depth] == 0) {
            if (depth == 0) return true;
            placed &= static_cast<std::uint16_t>(~(1u << order[--depth]));
            continue;
        }
        const int next = std::countr_zero(choices[depth]);
        choices[depth] &= static_cast<std::uint16_t>(choices[depth] - 1);
        order[depth] = next;
        placed |= static_cast<std::uint16_t>(1u << next);
        if (++depth < size) choices[depth] = readyAfter(placed);
    }
}

struct TailPlan {
    int length = 0;               // positions a tail covers at most
    std::size_t recordBytes = 0;  // 8 or 16
    std::size_t slots = 1;        // a power of two
};

// The positions of the lexicographically first ordering, in its order.
std::vector<int> FirstOrdering(const PositionRelation& relation) {
    const int n = relation.Size();
    std::vector<std::uint32_t> waiting(n);
    std::vector<char> ready(n, 0);
    for (int p = 0; p < n; ++p) {
        waiting[p] = static_cast<std::uint32_t>(relation.PredecessorCount(p));
        ready[p] = waiting[p] == 0;
    }
    std::vector<int> order;
    order.reserve(n);
    int lowest = 0;
    while (static_cast<int>(order.size()) < n) {
        int p = lowest;
        while (!ready[p]) ++p;
        ready[p] = 0;
        order.push_back(p);
        for (const std::uint32_t s : relation.Successors(p)) {
            if (--waiting[s] == 0) {
                ready[s] = 1;
                lowest = std::min(lowest, static_cast<int>(s));
            }
        }
        while (lowest < n && !ready[lowest]) ++lowest;
    }
    return order;
}

// Judges how long tails may be from the sets of last positions of the first
// ordering: the orders of a set only grow as it takes in earlier positions.
TailPlan PlanTails(const PositionRelation& relation, std::size_t lineEndBytes) {
    const int n = relation.Size();
    const int longest =
        std::min(n, static_cast<int>(std::min<std::size_t>(kMostTailPositions, 16 - lineEndBytes)));
    const std::vector<int> first = FirstOrdering(relation);
    TailPlan plan;
    plan.length = 1;
    for (int length = 2; length <= longest; ++length) {
        const LocalRelation local = LocalRelationOf(relation, first.data() + n - length, length);
        std::size_t orders = 0;
        ForEachOrder(local, [&](const int*) { return ++orders <= kTailLines; });
        if (orders > kTailLines) break;
        plan.length = length;
    }
    plan.recordBytes = static_cast<std::size_t>(plan.length) + lineEndBytes <= 8 ? 8 : 16;
    // Slots for four times the sets of last positions there can be, so that
    // few collide, within the cache's bytes.
    double sets = 0;
    double choose = 1;  // C(n, k) for k = 1 .. length
    for (int k = 1; k <= plan.length; ++k) {
        choose = choose * (n - k + 1) / k;
        sets += choose;
    }
    const std::size_t most = std::min(kMostSlots, kCacheBytes / (kTailLines * plan.recordBytes));
    while (plan.slots < most && static_cast<double>(plan.slots) < 4 * sets) plan.slots *= 2;
    return plan;
}

// Buffers kept from one walk to the next, so that a small relation costs
// no large allocation or clearing.
struct Workspace {
    std::vector<std::uint32_t> counts;  // lines of each slot; 0 empty, kOversize too many
    std::vector<std::uint64_t> keys;    // the placed set each slot holds, as words
    std::vector<std::uint32_t> chunks;  // per slot, its chunk of records or kNoChunk
    std::unique_ptr<char[]> records;    // chunks, not filled before use
    std::size_t recordCapacity = 0;
    std::size_t chunksUsed = 0;
    std::vector<std::uint32_t> waiting;
    std::vector<int> current;
    std::vector<char> line;
};
thread_local Workspace workspace;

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
    Walker(const PositionRelation& relation, LineBlockWriter& out, const TailPlan& plan)
        : relation_(relation),
          out_(out),
          plan_(plan),
          n_(relation.Size()),
          lineLength_(static_cast<std::size_t>(n_) + out.LineEnd().size()),
          ready_(n_),
          placed_(n_),
          keyWords_(placed_.WordCount()),
          ws_(workspace) {
        ws_.counts.assign(plan_.slots, 0);
        ws_.keys.resize(plan_.slots * keyWords_);
        ws_.chunks.assign(plan_.slots, kNoChunk);
        ws_.chunksUsed = 0;
        ws_.waiting.resize(n_);
        ws_.current.resize(n_ + 1);
        // Room for the widest prefix copy beyond the letters.
        ws_.line.resize(static_cast<std::size_t>(n_) + 64);
        for (int p = 0; p < n_; ++p) {
            ws_.waiting[p] = static_cast<std::uint32_t>(relation.PredecessorCount(p));
            if (ws_.waiting[p] == 0) ready_.Set(p);
        }
    }

    ~Walker() {
        if (ws_.recordCapacity > kKeptRecordBytes) {
            ws_.records.reset();
            ws_.recordCapacity = 0;
        }
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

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
        const std::string_view letters = relation_.Letters();
        int depth = 0;
        for (;;) {
            if (n_ - depth <= plan_.length) {
                const std::size_t slot = TailSlot();
                if (ws_.counts[slot] != kOversize) {
                    EmitTail(slot, depth, PlaceInTail(start.data() + depth));
                    break;
                }
            }
            const int p = start[depth];
            ws_.current[depth] = p;
            ws_.line[depth] = letters[p];
            Take(p);
            ++depth;
        }
        if (depth > 0 && left_ > 0) {
            const int p = ws_.current[--depth];
            Untake(p);
            Walk(depth, p + 1);
        }
    }

private:
    // The walk from the node at `depth`: entering it when `resumeFrom` is
    // -1, else going on with its ready positions from `resumeFrom`.
    void Walk(int depth, int resumeFrom) {
        const std::string_view letters = relation_.Letters();
        for (;;) {
            int next;
            if (resumeFrom >= 0) {
                next = ready_.FirstFrom(resumeFrom);
            } else if (n_ - depth <= plan_.length && TryTail(depth)) {
                if (left_ == 0) return;
                next = -1;
            } else {
                next = ready_.FirstFrom(0);
            }
            if (next < 0) {
                if (depth == 0) return;
                const int p = ws_.current[--depth];
                Untake(p);
                resumeFrom = p + 1;
                continue;
            }
            ws_.current[depth] = next;
            ws_.line[depth] = letters[next];
            Take(next);
            ++depth;
            resumeFrom = -1;
        }
    }

    // The slot that holds the orders of the positions not placed, filled
    // when it held another set.
    std::size_t TailSlot() {
        const std::size_t slot = SlotOf(placed_);
        std::uint64_t* const key = ws_.keys.data() + slot * keyWords_;
        std::uint32_t& count = ws_.counts[slot];
        const std::size_t keyBytes = keyWords_ * sizeof(std::uint64_t);
        if (count == 0 || std::memcmp(key, placed_.Words(), keyBytes) != 0) {
            std::memcpy(key, placed_.Words(), keyBytes);
            count = FillTail(slot);
        }
        return slot;
    }

    // Writes every line below the current prefix from the cached orders of
    // the positions left; false when they have too many orders to cache.
    bool TryTail(int depth) {
        const std::size_t slot = TailSlot();
        if (ws_.counts[slot] == kOversize) return false;
        EmitTail(slot, depth, 0);
        return true;
    }

    // Writes the lines of a slot's orders from the `skip`-th on, within the
    // lines left to write.
    void EmitTail(std::size_t slot, int depth, std::size_t skip) {
        const std::size_t count = std::min<std::uint64_t>(ws_.counts[slot] - skip, left_);
        left_ -= count;
        const char* const records = RecordsOf(slot) + skip * plan_.recordBytes;
        const auto depthBytes = static_cast<std::size_t>(depth);
        if (plan_.recordBytes == 8) {
            EmitAfterPrefix<8>(out_, ws_.line.data(), depthBytes, records, count, lineLength_);
        } else {
            EmitAfterPrefix<16>(out_, ws_.line.data(), depthBytes, records, count, lineLength_);
        }
    }

    // The positions not placed, ascending.
    int LeftPositions(std::array<int, kMostTailPositions>& left) const {
        int size = 0;
        for (int p = 0; p < n_; ++p) {
            if (!IsPlaced(p)) left[size++] = p;
        }
        return size;
    }

    // Where the order `rest` of the positions not placed stands among their
    // orders.
    std::size_t PlaceInTail(const int* rest) const {
        std::array<int, kMostTailPositions> left{};
        const int size = LeftPositions(left);
        std::array<int, kMostTailPositions> wanted{};
        for (int j = 0; j < size; ++j)
            wanted[j] = static_cast<int>(std::find(left.begin(), left.begin() + size, rest[j]) -
                                         left.begin());
        std::size_t place = 0;
        ForEachOrder(LocalRelationOf(relation_, left.data(), size), [&](const int* order) {
            if (std::equal(order, order + size, wanted.begin())) return false;
            ++place;
            return true;
        });
        return place;
    }

    std::size_t SlotOf(const Set& set) const {
        std::uint64_t hash = 0;
        const std::uint64_t* words = set.Words();
        for (std::size_t i = 0; i < keyWords_; ++i) hash = (hash ^ words[i]) * 0x9E3779B97F4A7C15u;
        return plan_.slots == 1
                   ? 0
                   : static_cast<std::size_t>(hash >> (64 - std::countr_zero(plan_.slots)));
    }

    char* RecordsOf(std::size_t slot) const {
        return ws_.records.get() + ws_.chunks[slot] * kTailLines * plan_.recordBytes;
    }

    // The slot's chunk of records, taken from the pool on its first fill.
    char* ChunkFor(std::size_t slot) const {
        if (ws_.chunks[slot] == kNoChunk) {
            const std::size_t chunkBytes = kTailLines * plan_.recordBytes;
            const std::size_t needed = (ws_.chunksUsed + 1) * chunkBytes;
            if (needed > ws_.recordCapacity) {
                const std::size_t capacity = std::max(needed, 2 * ws_.recordCapacity);
                auto grown = std::make_unique_for_overwrite<char[]>(capacity);
                if (ws_.chunksUsed > 0)
                    std::memcpy(grown.get(), ws_.records.get(), ws_.chunksUsed * chunkBytes);
                ws_.records = std::move(grown);
                ws_.recordCapacity = capacity;
            }
            ws_.chunks[slot] = static_cast<std::uint32_t>(ws_.chunksUsed++);
        }
        return RecordsOf(slot);
    }

    // The records of every order of the positions not placed, or kOversize.
    std::uint32_t FillTail(std::size_t slot) const {
        std::array<int, kMostTailPositions> left{};
        const int size = LeftPositions(left);
        const LocalRelation local = LocalRelationOf(relation_, left.data(), size);
        char* const records = ChunkFor(slot);
        const std::string_view lineEnd = out_.LineEnd();
        const std::string_view letters = relation_.Letters();
        std::uint32_t count = 0;
        const bool fits = ForEachOrder(local, [&](const int* order) {
            if (count == kTailLines) return false;
            char* record = records + count++ * plan_.recordBytes;
            std::memset(record, 0, plan_.recordBytes);
            for (int j = 0; j < size; ++j) record[j] = letters[left[order[j]]];
            std::memcpy(record + size, lineEnd.data(), lineEnd.size());
            return true;
        });
        return fits ? count : kOversize;
    }

    bool IsPlaced(int p) const { return placed_.Words()[p >> 6] >> (p & 63) & 1; }

    void Take(int p) {
        placed_.Set(p);
        ready_.Reset(p);
        for (const std::uint32_t s : relation_.Successors(p))
            if (--ws_.waiting[s] == 0) ready_.Set(static_cast<int>(s));
    }

    void Untake(int p) {
        for (const std::uint32_t s : relation_.Successors(p))
            if (ws_.waiting[s]++ == 0) ready_.Reset(static_cast<int>(s));
        ready_.Set(p);
        placed_.Reset(p);
    }

    const PositionRelation& relation_;
    LineBlockWriter& out_;
    const TailPlan plan_;
    const int n_;
    const std::size_t lineLength_;
    Set ready_;
    Set placed_;
    const std::size_t keyWords_;
    Workspace& ws_;
    std::uint64_t left_ = 0;  // lines still to write
};

}  // namespace

void WriteTopologicalOrders(const PositionRelation& relation, LineBlockWriter& out) {
    WriteTopologicalOrdersFrom(relation, {}, std::numeric_limits<std::uint64_t>::max(), out);
}

void WriteTopologicalOrdersFrom(const PositionRelation& relation, std::span<const int> start,
                                std::uint64_t limit, LineBlockWriter& out) {
    if (limit == 0) return;
    if (relation.Size() == 0) {
        out.Write("");
        return;
    }
    if (relation.HasCycle()) return;
    const TailPlan plan = PlanTails(relation, out.LineEnd().size());
    if (relation.Size() <= NarrowSet::kMaxPositions) {
        Walker<NarrowSet>(relation, out, plan).Run(start, limit);
    } else {
        Walker<WideSet>(relation, out, plan).Run(start, limit);
    }
}

}  // namespace orderings::detail
