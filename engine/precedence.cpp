#include "precedence.h"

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
    if (s.size() < 2) return true;
    const char last = s.back();
    for (std::size_t p = 0; p + 1 < s.size(); ++p) {
        if (MustPrecede(last, s[p])) return false;
        ControllerSteps = WrapAdd(ControllerSteps, 1);
    }
    return true;
}

}  // namespace orderings
