#include "engine/topological_walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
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
// is as long as lets it yield up to so many lines, so that narrow relations
// (few orders per set of positions) get long tails and wide ones short
// ones. A walk starts with short tails, cheap to make, and lengthens them
// once it has written enough lines to pay for longer ones.
constexpr std::size_t kShortTailLines = 128;
constexpr std::size_t kLongTailLines = 1024;

constexpr int kMostTailPositions = 15;  // with a one-byte line end, in 16 bytes
constexpr std::size_t kMostSlots = 4096;
// Each slot that holds a tail has room for its records in one pool, taken
// when it is first filled, as much as the tail needs: memory grows with the
// tails there are. Past this bound the cache starts again empty.
constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
// A pool kept for the next walk up to this size; a larger one is given back.
constexpr std::size_t kKeptRecordBytes = std::size_t{16} << 20;
constexpr std::uint32_t kOversize = ~std::uint32_t{0};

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
    std::size_t lines = 0;        // most lines of one tail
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
TailPlan PlanTails(const PositionRelation& relation, std::size_t lineEndBytes,
                   std::size_t tailLines) {
    const int n = relation.Size();
    const int longest =
        std::min(n, static_cast<int>(std::min<std::size_t>(kMostTailPositions, 16 - lineEndBytes)));
    const std::vector<int> first = FirstOrdering(relation);
    TailPlan plan;
    plan.lines = tailLines;
    plan.length = 1;
    for (int length = 2; length <= longest; ++length) {
        const LocalRelation local = LocalRelationOf(relation, first.data() + n - length, length);
        std::size_t orders = 0;
        ForEachOrder(local, [&](const int*) { return ++orders <= tailLines; });
        if (orders > tailLines) break;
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
    const std::size_t most = std::min(kMostSlots, kCacheBytes / (tailLines * plan.recordBytes));
    while (plan.slots < most && static_cast<double>(plan.slots) < 4 * sets) plan.slots *= 2;
    return plan;
}

// The orders of one relation among the positions left, by local index.
// Every set of positions left with the same relation among them has the
// same orders, so they are found once per walk (an antichain's tails all
// share one).
struct OrderPattern {
    bool oversize = false;             // more than a tail may have
    std::vector<std::uint8_t> orders;  // local indices, one order after another
};

// Buffers kept from one walk to the next, so that a small relation costs
// no large allocation or clearing.
struct Workspace {
    std::unordered_map<std::string, OrderPattern> patterns;  // by the relation's bytes
    std::vector<std::uint32_t> counts;   // lines of each slot; 0 empty, kOversize too many
    std::vector<std::uint64_t> keys;     // the placed set each slot holds, as words
    std::vector<std::size_t> roomAt;     // per slot, where its records start in the pool
    std::vector<std::uint32_t> roomFor;  // per slot, how many records its room holds
    std::unique_ptr<char[]> records;     // the pool, not filled before use
    std::size_t recordCapacity = 0;
    std::size_t recordsUsed = 0;  // bytes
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
    Walker(const PositionRelation& relation, LineBlockWriter& out,
           std::uint64_t linesBeforeLongTails)
        : linesBeforeLongTails_(linesBeforeLongTails),
          relation_(relation),
          out_(out),
          plan_(PlanTails(relation, out.LineEnd().size(), kShortTailLines)),
          n_(relation.Size()),
          lineLength_(static_cast<std::size_t>(n_) + out.LineEnd().size()),
          ready_(n_),
          placed_(n_),
          keyWords_(placed_.WordCount()),
          ws_(workspace) {
        EmptyCache();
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
        written_ += count;
        if (plan_.lines < kLongTailLines && written_ >= linesBeforeLongTails_) {
            // Any node may list its own tail or go on below, so the walk can
            // take longer tails from here on.
            plan_ = PlanTails(relation_, out_.LineEnd().size(), kLongTailLines);
            EmptyCache();
        }
    }

    void EmptyCache() {
        ws_.counts.assign(plan_.slots, 0);
        ws_.keys.resize(plan_.slots * keyWords_);
        ws_.roomAt.assign(plan_.slots, 0);
        ws_.roomFor.assign(plan_.slots, 0);
        ws_.recordsUsed = 0;
        ws_.patterns.clear();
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

    char* RecordsOf(std::size_t slot) const { return ws_.records.get() + ws_.roomAt[slot]; }

    // Room for `count` records in the slot, from the pool when the slot's
    // own is too small.
    char* RoomFor(std::size_t slot, std::size_t count) const {
        if (ws_.roomFor[slot] >= count) return RecordsOf(slot);
        const std::size_t bytes = count * plan_.recordBytes;
        if (ws_.recordsUsed + bytes > kCacheBytes) {
            // Full: every other slot lets its tail go.
            std::fill(ws_.counts.begin(), ws_.counts.end(), 0);
            std::fill(ws_.roomFor.begin(), ws_.roomFor.end(), 0);
            ws_.recordsUsed = 0;
        }
        if (ws_.recordsUsed + bytes > ws_.recordCapacity) {
            const std::size_t capacity = std::max(ws_.recordsUsed + bytes, 2 * ws_.recordCapacity);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            if (ws_.recordsUsed > 0) std::memcpy(grown.get(), ws_.records.get(), ws_.recordsUsed);
            ws_.records = std::move(grown);
            ws_.recordCapacity = capacity;
        }
        ws_.roomAt[slot] = ws_.recordsUsed;
        ws_.roomFor[slot] = static_cast<std::uint32_t>(count);
        ws_.recordsUsed += bytes;
        return RecordsOf(slot);
    }

    // The records of every order of the positions not placed, or kOversize.
    std::uint32_t FillTail(std::size_t slot) const {
        std::array<int, kMostTailPositions> left{};
        const int size = LeftPositions(left);
        const OrderPattern& pattern = PatternOf(LocalRelationOf(relation_, left.data(), size));
        if (pattern.oversize) return kOversize;
        const std::size_t count = pattern.orders.size() / static_cast<std::size_t>(size);
        char* const records = RoomFor(slot, count);
        const std::string_view letters = relation_.Letters();
        std::array<char, 16> record{};
        std::memcpy(record.data() + size, out_.LineEnd().data(), out_.LineEnd().size());
        const std::uint8_t* order = pattern.orders.data();
        for (std::size_t i = 0; i < count; ++i, order += size) {
            for (int j = 0; j < size; ++j) record[j] = letters[left[order[j]]];
            std::memcpy(records + i * plan_.recordBytes, record.data(), plan_.recordBytes);
        }
        return static_cast<std::uint32_t>(count);
    }

    const OrderPattern& PatternOf(const LocalRelation& local) const {
        const std::string key(reinterpret_cast<const char*>(local.predecessors.data()),
                              static_cast<std::size_t>(local.size) * sizeof(std::uint16_t));
        const auto [at, added] = ws_.patterns.try_emplace(key);
        OrderPattern& pattern = at->second;
        if (added) {
            std::size_t count = 0;
            pattern.oversize = !ForEachOrder(local, [&](const int* order) {
                if (count++ == plan_.lines) return false;
                pattern.orders.insert(pattern.orders.end(), order, order + local.size);
                return true;
            });
            if (pattern.oversize) std::vector<std::uint8_t>().swap(pattern.orders);
        }
        return pattern;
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

    const std::uint64_t linesBeforeLongTails_;
    const PositionRelation& relation_;
    LineBlockWriter& out_;
    TailPlan plan_;
    const int n_;
    const std::size_t lineLength_;
    Set ready_;
    Set placed_;
    const std::size_t keyWords_;
    Workspace& ws_;
    std::uint64_t left_ = 0;     // lines still to write
    std::uint64_t written_ = 0;  // lines written
};

}  // namespace

void WriteTopologicalOrders(const PositionRelation& relation, LineBlockWriter& out) {
    WriteTopologicalOrdersFrom(relation, {}, std::numeric_limits<std::uint64_t>::max(), out);
}

void WriteTopologicalOrdersFrom(const PositionRelation& relation, std::span<const int> start,
                                std::uint64_t limit, LineBlockWriter& out,
                                std::uint64_t linesBeforeLongTails) {
    if (limit == 0) return;
    if (relation.Size() == 0) {
        out.Write("");
        return;
    }
    if (relation.HasCycle()) return;
    if (relation.Size() <= NarrowSet::kMaxPositions) {
        Walker<NarrowSet>(relation, out, linesBeforeLongTails).Run(start, limit);
    } else {
        Walker<WideSet>(relation, out, linesBeforeLongTails).Run(start, limit);
    }
}

}  // namespace orderings::detail
