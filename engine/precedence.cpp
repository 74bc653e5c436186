#include "engine/precedence.h"

#include <span>
#include <utility>

#include "engine/placement.h"

namespace orderings {

std::array<std::array<bool, kLetters>, kLetters> Precedes{};
std::int32_t GeneratorSteps = 0;
std::int32_t ControllerSteps = 0;

namespace {

// Precedes for two characters, false when either has no cells.
bool MustPrecede(char x, char y) {
    const int i = LetterIndex(x);
    const int j = LetterIndex(y);
    return i >= 0 && j >= 0 && Precedes[i][j];
}

}  // namespace

void ClearPrecedes() {
    for (auto& row : Precedes) row.fill(false);
}

void SetPair(char x, char y) {
    const int i = LetterIndex(x);
    const int j = LetterIndex(y);
    if (i >= 0 && j >= 0) Precedes[i][j] = true;
}

void AddToCounters(const StepCounts& steps) {
    GeneratorSteps = WrapAdd(GeneratorSteps, steps.generator);
    ControllerSteps = WrapAdd(ControllerSteps, steps.controller);
}

bool CanPlaceLast(std::string_view s) {
    if (s.empty()) return true;
    const std::span<const char> placed(s.data(), s.size() - 1);
    const Placement placement = CheckPlacement(placed, s.back(), MustPrecede);
    ControllerSteps = WrapAdd(ControllerSteps, placement.passedLookups);
    return placement.accepted;
}

void RelationOf(std::string_view variables, Relation& into) {
    // The letters that occur, so that only their cells are read.
    std::array<bool, kLetters> seen{};
    std::array<int, kLetters> present;
    int count = 0;
    for (const char c : variables)
        if (const int i = LetterIndex(c); i >= 0 && !seen[i]) {
            seen[i] = true;
            present[count++] = i;
        }
    into.AssignCharacters(variables, [&](auto enter) {
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b)
                if (Precedes[present[a]][present[b]])
                    enter(static_cast<char>('a' + present[a]), static_cast<char>('a' + present[b]));
    });
}

Relation RelationOf(std::string_view variables) {
    Relation relation;
    RelationOf(variables, relation);
    return relation;
}

}  // namespace orderings
