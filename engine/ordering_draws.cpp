#include "engine/ordering_draws.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parallel.h"

namespace orderings {

namespace {

// The lines of one block, each followed by `lineEnd`.
void DrawBlock(const OrderingSpace& space, std::uint64_t seed, std::uint64_t block,
               std::uint64_t draws, std::size_t positions, std::string_view lineEnd,
               std::string& text) {
    const std::size_t lineBytes = positions + lineEnd.size();
    text.resize(draws * lineBytes);
    RandomBits random = RandomBits::ForBlock(seed, block);
    OrderingSpace::Drawing drawing(space);
    char* line = text.data();
    for (std::uint64_t i = 0; i < draws; ++i, line += lineBytes) {
        drawing.Draw(random, line);
        std::copy(lineEnd.begin(), lineEnd.end(), line + positions);
    }
}

}  // namespace

std::uint64_t WriteDraws(const OrderingSpace& space, std::uint64_t seed, std::uint64_t firstBlock,
                         std::uint64_t count, LineSink& output) {
    const std::uint64_t blocks = (count + kDrawsPerBlock - 1) / kDrawsPerBlock;
    const std::string_view lineEnd = output.BlockLineEnd();
    const auto positions = static_cast<std::size_t>(space.Positions());
    const auto drawsIn = [&](std::uint64_t block) {
        return std::min(kDrawsPerBlock, count - block * kDrawsPerBlock);
    };
    // A few blocks per thread at a time, so that memory stays bounded.
    const auto batch = static_cast<std::uint64_t>(4 * detail::Concurrency());
    std::vector<std::string> texts(std::min(batch, blocks));
    for (std::uint64_t from = 0; from < blocks; from += batch) {
        const std::uint64_t to = std::min(blocks, from + batch);
        const auto draw = [&](std::uint64_t block) {
            DrawBlock(space, seed, firstBlock + block, drawsIn(block), positions, lineEnd,
                      texts[block - from]);
        };
        if (to - from == 1) {
            draw(from);
        } else {
            detail::ParallelFor(from, to, draw);
        }
        for (std::uint64_t block = from; block < to; ++block) output.AddLines(texts[block - from]);
    }
    return blocks;
}

}  // namespace orderings
