#include "engine/prefix_positions.h"

namespace orderings::detail {

PrefixPositions::PrefixPositions(const Relation& relation, const char* letters,
                                 PrefixBuffers& buffers, bool compact)
    : relation_(relation),
      letters_(letters),
      taken_(buffers.taken),
      others_(buffers.others),
      all_(buffers.all) {
    // One pass, with nothing but a table lookup for each position.
    constexpr Relation::Element kUnseen = ~Relation::Element{0};
    elementOfLetter_.fill(kUnseen);
    const std::string_view characters = relation.Characters();
    const int n = relation.Size();
    byLetter_ = compact;
    for (int p = 0; p < n && compact; ++p) {
        const Relation::Element e = relation.ElementOf(p);
        Relation::Element& known = elementOfLetter_[static_cast<unsigned char>(characters[p])];
        if (known == e) continue;
        if (known != kUnseen) {
            byLetter_ = false;
            break;
        }
        known = e;
    }
    others_.clear();
    if (byLetter_) {
        taken_.assign(relation.Elements(), 0);
        std::vector<int>().swap(all_);
    } else {
        all_.resize(static_cast<std::size_t>(relation.Size()));
    }
}

}  // namespace orderings::detail
