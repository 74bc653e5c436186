#include "engine/relation_structure.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "engine/precedence.h"

namespace orderings::detail {

namespace {

struct LetterGroup {
    std::vector<int> letters;
    int positions = 0;
    bool mutual = false;  // meaningful with two positions or more
};

}  // namespace

RelationStructure::RelationStructure(std::string_view letters)
    : positions_(static_cast<int>(letters.size())) {
    std::array<std::vector<int>, kLetters> at;
    for (int p = 0; p < positions_; ++p) {
        const int letter = LetterIndex(letters[p]);
        if (letter >= 0) {
            at[letter].push_back(p);
        } else {
            ++freeCount_;
        }
    }
    const auto present = [&](int letter) { return !at[letter].empty(); };
    // A letter is free when it is paired with no other position.
    std::array<bool, kLetters> paired{};
    for (int x = 0; x < kLetters; ++x) {
        if (!present(x)) continue;
        if (at[x].size() >= 2 && Precedes[x][x]) paired[x] = true;
        for (int y = 0; y < kLetters; ++y)
            if (y != x && present(y) && (Precedes[x][y] || Precedes[y][x])) paired[x] = true;
        if (!paired[x]) freeCount_ += static_cast<int>(at[x].size());
    }
    // Letters x and y are twins when they agree on every other paired letter
    // and stand in one relation to each other that also holds inside each.
    const auto twins = [&](int x, const LetterGroup& group) {
        const int y = group.letters.front();
        const bool between = Precedes[x][y];
        if (Precedes[y][x] != between) return false;
        if (at[x].size() >= 2 && Precedes[x][x] != between) return false;
        if (group.positions >= 2 && group.mutual != between) return false;
        for (int z = 0; z < kLetters; ++z) {
            if (z == x || z == y || !paired[z]) continue;
            if (Precedes[x][z] != Precedes[y][z] || Precedes[z][x] != Precedes[z][y]) return false;
        }
        return true;
    };
    std::vector<LetterGroup> groups;
    for (int x = 0; x < kLetters; ++x) {
        if (!paired[x]) continue;
        LetterGroup* joined = nullptr;
        for (LetterGroup& group : groups) {
            if (twins(x, group)) {
                joined = &group;
                break;
            }
        }
        const auto count = static_cast<int>(at[x].size());
        if (joined == nullptr) {
            groups.push_back({{x}, count, count >= 2 && Precedes[x][x]});
        } else {
            joined->mutual = Precedes[x][joined->letters.front()];
            joined->letters.push_back(x);
            joined->positions += count;
        }
    }
    for (const LetterGroup& group : groups) {
        PositionClass positionClass;
        for (const int letter : group.letters)
            positionClass.positions.insert(positionClass.positions.end(), at[letter].begin(),
                                           at[letter].end());
        std::sort(positionClass.positions.begin(), positionClass.positions.end());
        positionClass.mutual = group.mutual;
        classes_.push_back(std::move(positionClass));
    }
    const auto classCount = static_cast<int>(groups.size());
    precedes_.assign(classCount, 0);
    for (int a = 0; a < classCount; ++a)
        for (int b = 0; b < classCount; ++b)
            if (a != b && Precedes[groups[a].letters.front()][groups[b].letters.front()])
                precedes_[a] |= std::uint32_t{1} << b;
    // Components: classes joined either way, found by union of their roots.
    std::vector<int> root(classCount);
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](int c) {
        while (root[c] != c) c = root[c] = root[root[c]];
        return c;
    };
    for (int a = 0; a < classCount; ++a)
        for (int b = 0; b < classCount; ++b)
            if (ClassPrecedes(a, b)) root[find(a)] = find(b);
    std::vector<int> componentOf(classCount, -1);
    for (int c = 0; c < classCount; ++c) {
        int& component = componentOf[find(c)];
        if (component < 0) {
            component = static_cast<int>(components_.size());
            components_.emplace_back();
        }
        components_[component].push_back(c);
    }
}

ComponentShape RelationStructure::ShapeOf(const std::vector<int>& classes) const {
    ComponentShape shape;
    const auto c = static_cast<int>(classes.size());
    std::uint64_t stride = 1;
    for (int i = 0; i < c; ++i) {
        const PositionClass& positionClass = classes_[classes[i]];
        shape.sizes.push_back(static_cast<int>(positionClass.positions.size()));
        shape.mutual.push_back(positionClass.mutual);
        std::uint32_t precedes = 0;
        std::uint32_t predecessors = 0;
        for (int j = 0; j < c; ++j) {
            if (j == i) continue;
            if (ClassPrecedes(classes[i], classes[j])) precedes |= std::uint32_t{1} << j;
            if (ClassPrecedes(classes[j], classes[i])) predecessors |= std::uint32_t{1} << j;
        }
        shape.precedes.push_back(precedes);
        shape.predecessors.push_back(predecessors);
        shape.strides.push_back(stride);
        stride *= static_cast<std::uint64_t>(shape.sizes.back()) + 1;
        shape.positions += shape.sizes.back();
    }
    return shape;
}

}  // namespace orderings::detail
