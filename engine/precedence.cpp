#include "engine/precedence.h"

namespace orderings {

std::array<std::array<bool, kLetters>, kLetters> Precedes{};
std::int32_t GeneratorSteps = 0;
std::int32_t ControllerSteps = 0;

void ClearPrecedes() {
    for (auto& row : Precedes) row.fill(false);
}

void SetPair(char x, char y) {
    const int i = LetterIndex(x);
    const int j = LetterIndex(y);
    if (i >= 0 && j >= 0) Precedes[i][j] = true;
}

bool CanPlaceLast(std::string_view s) {
    if (s.empty()) return true;
    const Placement placement = CheckPlacement(s.substr(0, s.size() - 1), s.back());
    ControllerSteps = WrapAdd(ControllerSteps, placement.passedLookups);
    return placement.accepted;
}

}  // namespace orderings
