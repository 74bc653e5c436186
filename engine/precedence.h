// The precedence relation of the specification being worked on and the two
// step counters. Program-wide, reset by the run per specification.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orderings {

inline constexpr int kLetters = 26;

// Precedes[x][y]: letter 'a'+x must stand before letter 'a'+y.
extern std::array<std::array<bool, kLetters>, kLetters> Precedes;

// Placements tried and precedence lookups passed in the current
// specification; both wrap modulo 2^32 like the 32-bit counters they are.
extern std::int32_t GeneratorSteps;
extern std::int32_t ControllerSteps;

// Index of a letter in Precedes, or -1 for any other character: such a
// character has no cells, so it neither conflicts nor enters a pair.
constexpr int LetterIndex(char c) { return c >= 'a' && c <= 'z' ? c - 'a' : -1; }

// Precedes for two characters, false when either has no cells.
inline bool MustPrecede(char x, char y) {
    const int i = LetterIndex(x);
    const int j = LetterIndex(y);
    return i >= 0 && j >= 0 && Precedes[i][j];
}

void ClearPrecedes();
// Enters "x before y"; a character outside 'a'..'z' enters nothing.
void SetPair(char x, char y);

// Counter arithmetic modulo 2^32, without signed overflow.
constexpr std::int32_t WrapAdd(std::int32_t counter, std::uint32_t amount) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + amount);
}

// What placing `candidate` after the accepted prefix `placed` looks up:
// whether it is accepted, and how many lookups found no conflict (the first
// conflict ends the check and is not counted).
struct Placement {
    bool accepted = true;
    std::uint32_t passedLookups = 0;
};

inline Placement CheckPlacement(std::string_view placed, char candidate) {
    Placement placement;
    for (const char earlier : placed) {
        if (MustPrecede(candidate, earlier)) {
            placement.accepted = false;
            break;
        }
        ++placement.passedLookups;
    }
    return placement;
}

// Whether the last character of `s` may follow all before it: CheckPlacement
// of it after the rest, with its passed lookups added to ControllerSteps.
bool CanPlaceLast(std::string_view s);

}  // namespace orderings
