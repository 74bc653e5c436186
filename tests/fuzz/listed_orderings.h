// Orderings listed in full, for the fuzzers that check the ordering space
// and the place statistics against them: as the words the listing writes,
// and as the positions behind each word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_breaks.h"
#include "engine/line_interfaces.h"
#include "engine/ordering_generator.h"
#include "engine/relation.h"
#include "finding.h"

namespace fuzzing {

// A sink that keeps each line, exactly as given.
class LineVector final : public orderings::LineSink {
public:
    void Add(std::string_view line) override { lines_.emplace_back(line); }
    void AddLines(std::string_view block) override {
        for (std::size_t end; !block.empty(); block.remove_prefix(end + kBreak)) {
            end = block.find(orderings::kLineBreak);
            if (end == std::string_view::npos) Broken("every line of a block ends in a break");
            lines_.emplace_back(block.substr(0, end));
        }
    }

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    static constexpr std::size_t kBreak = orderings::kLineBreak.size();
    std::vector<std::string> lines_;
};

// The character that spells position p in LabelledByPosition: rising with
// p, so that words of labels compare as the positions' sequences do.
inline char PositionLabel(int p) { return static_cast<char>('0' + p); }
inline int LabelledPosition(char label) { return label - '0'; }

// The same relation with each position spelled by a character of its own
// (PositionLabel), for up to 200 positions: its orderings are those of
// `relation`, in the same order, and each word names its positions.
inline orderings::Relation LabelledByPosition(const orderings::Relation& relation) {
    std::string labels;
    std::vector<orderings::Relation::Element> elementOf;
    for (int p = 0; p < relation.Size(); ++p) {
        labels += PositionLabel(p);
        elementOf.push_back(relation.ElementOf(p));
    }
    std::vector<orderings::Relation::ElementPair> pairs;
    for (orderings::Relation::Element e = 0; e < relation.Elements(); ++e)
        for (const orderings::Relation::Element after : relation.SuccessorsOf(e))
            pairs.emplace_back(e, after);
    return orderings::Relation(labels, elementOf, relation.Elements(), pairs);
}

// Every line ListOrderings writes for the relation.
inline std::vector<std::string> ListedLines(const orderings::Relation& relation) {
    LineVector lines;
    orderings::ListingBuffers buffers;
    orderings::ListOrderings(relation, 0, lines, buffers);
    return lines.Lines();
}

}  // namespace fuzzing
