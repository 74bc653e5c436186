#include "engine/prefix_positions.h"

namespace orderings::detail {

PrefixPositions::PrefixPositions(const Relation& relation, const char* letters,
                                 PrefixBuffers& buffers, bool compact)
    : relation_(relation),
      letters_(letters),
      taken_(buffers.taken),
      others_(buffers.others),
      all_(buffers.all) {
    // A position's element is its letter's: one pass tells which.
    elementOfLetter_.fill(0);
    const std::string_view characters = relation.Characters();
    for (int p = 0; p < relation.Size() && compact; ++p)
        elementOfLetter_[static_cast<unsigned char>(characters[p])] = relation.ElementOf(p);
    byLetter_ = compact;
    others_.clear();
    if (byLetter_) {
        taken_.assign(relation.Elements(), 0);
        std::vector<int>().swap(all_);
    } else {
        all_.resize(static_cast<std::size_t>(relation.Size()));
    }
}

}  // namespace orderings::detail
