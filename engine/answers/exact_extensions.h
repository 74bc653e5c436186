// The exact stage's answers about a named partial order of up to
// kMostElements elements, where the letters' ordering space does not
// serve it (more classes of elements related alike than its sets hold, or
// no coded relation): the tables are made at the first question, held to
// the memory limit, and kept for the rest. Elements are indices in written
// order, so the stage's lexicographic order is the listing's.
#pragma once

#include <gmpxx.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/exact/extension_tables.h"
#include "orderings/line_interfaces.h"
#include "orderings/partial_order.h"
#include "orderings/place_statistics.h"

namespace orderings::detail {

// Whether the letters' ordering space can be made for `order`'s coded
// relation: the engine that answers wherever it serves.
bool OrderingSpaceServes(const PartialOrder& order);
// Whether the exact stage takes `order` where the space does not serve.
bool ExactStageTakes(const PartialOrder& order);

// Past the letters (a named order of more than kLetters elements), an
// order the space serves, in classes of twins half its elements or more,
// is still counted, and its statistics taken, by the exact stage when the
// stage's tables fit in kSmallExactTables (or the limit, if less): the
// stage splits at series cuts, which the space's pieces do not, and holds
// to a limit, and the numbers are the same either way. Ranks, slices and
// draws keep to the space. Nullopt where this does not apply or the
// tables would not fit; the limit is asked only where it applies.
inline constexpr std::size_t kSmallExactTables = std::size_t{64} << 20;
std::optional<mpz_class> CountBySmallExactTables(const PartialOrder& order,
                                                 std::optional<std::size_t> memoryLimit);
std::optional<PlaceStatistics> StatisticsBySmallExactTables(const PartialOrder& order,
                                                            std::optional<std::size_t> memoryLimit);

class ExactExtensions {
public:
    // `order` must outlive this.
    ExactExtensions(const PartialOrder& order, std::size_t memoryLimit);
    ~ExactExtensions();

    // Made once, by the first thread that asks; a making that throws
    // (MemoryLimitExceeded, Cancelled) leaves nothing made. Cancellation is
    // the one in force on the calling thread.
    const ExtensionTables& Tables() const;

    mpz_class Count() const { return Tables().Count(); }
    // The extension at 0-based `index` (below the count).
    std::vector<std::size_t> At(const mpz_class& index) const;
    // The index of an arrangement of the elements, or nothing when it is
    // no linear extension.
    std::optional<mpz_class> IndexOf(std::span<const std::size_t> sequence) const;
    // The extensions of block `block` of a run seeded with `seed`: `draws`
    // uniform draws from RandomBits::ForBlock(seed, block), in order.
    void DrawBlock(std::uint64_t seed, std::uint64_t block, std::uint64_t draws,
                   const std::function<void(std::span<const std::size_t>)>& take) const;
    // Places and pairs as the letters' statistics give them, the names in
    // `elements`.
    PlaceStatistics Statistics() const;

private:
    const PartialOrder& order_;
    const std::size_t memoryLimit_;
    mutable std::mutex making_;
    mutable std::atomic<bool> made_{false};
    mutable std::unique_ptr<ExtensionTables> tables_;
};

// Writes `count` draws to `output` as lines of names, in blocks of
// kDrawsPerBlock, block k from RandomBits::ForBlock(seed, firstBlock + k),
// made on all cores and written in order: the lines depend only on the
// seed and the blocks. Returns the blocks it took.
std::uint64_t WriteExactDraws(const ExactExtensions& exact, const PartialOrder& order,
                              std::uint64_t seed, std::uint64_t firstBlock, std::uint64_t count,
                              LineSink& output);

// The linear extensions from 0-based `first` on, at most `limit` (all when
// nothing), to visit while it returns true: the walk from the extension at
// `first`.
void WalkExactSlice(const ExactExtensions& exact, const PartialOrder& order, const mpz_class& first,
                    std::optional<std::uint64_t> limit,
                    const std::function<bool(std::span<const std::size_t>)>& visit);

}  // namespace orderings::detail
