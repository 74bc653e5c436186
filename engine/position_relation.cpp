#include "engine/position_relation.h"

#include <array>

#include "engine/precedence.h"

namespace orderings::detail {

PositionRelation::PositionRelation(std::string_view letters)
    : letters_(letters),
      successorBegin_(letters.size() + 1, 0),
      predecessorCount_(letters.size(), 0) {
    // The positions of each letter, so that a pair costs its edges only.
    std::array<std::vector<std::uint32_t>, kLetters> at;
    for (std::uint32_t p = 0; p < letters.size(); ++p) {
        const int letter = LetterIndex(letters[p]);
        if (letter >= 0) at[letter].push_back(p);
    }
    for (std::uint32_t z = 0; z < letters.size(); ++z) {
        const int from = LetterIndex(letters[z]);
        if (from >= 0) {
            for (int to = 0; to < kLetters; ++to) {
                if (!Precedes[from][to]) continue;
                for (const std::uint32_t y : at[to]) {
                    if (y == z) continue;
                    successors_.push_back(y);
                    ++predecessorCount_[y];
                }
            }
        }
        successorBegin_[z + 1] = static_cast<std::uint32_t>(successors_.size());
    }
}

bool PositionRelation::HasCycle() const {
    // Peel off positions whose predecessors are all gone; a cycle never peels.
    std::vector<std::uint32_t> waiting(predecessorCount_);
    std::vector<std::uint32_t> ready;
    for (int p = 0; p < Size(); ++p)
        if (waiting[p] == 0) ready.push_back(static_cast<std::uint32_t>(p));
    std::size_t peeled = 0;
    while (!ready.empty()) {
        const std::uint32_t p = ready.back();
        ready.pop_back();
        ++peeled;
        for (const std::uint32_t s : Successors(static_cast<int>(p)))
            if (--waiting[s] == 0) ready.push_back(s);
    }
    return peeled != letters_.size();
}

}  // namespace orderings::detail
