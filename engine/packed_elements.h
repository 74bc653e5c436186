// The elements of a walk's prefix, depth by depth, in as few bits as the
// relation's elements need (none for one element, 8 for up to 256), and
// their letters written out from them: for lines too long to keep as
// letters beside the relation's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/relation.h"

namespace orderings::detail {

class PackedElements {
public:
    // For up to `depths` depths of `relation`'s elements; `words` is storage
    // kept by the caller from one use to the next.
    PackedElements(const Relation& relation, std::size_t depths, std::vector<std::uint64_t>& words)
        : words_(words) {
        const Relation::Element elements = relation.Elements();
        while (bits_ < 8 && (Relation::Element{1} << bits_) < elements)
            bits_ = bits_ == 0 ? 1 : 2 * bits_;
        words_.assign(bits_ == 0 ? 0 : (depths * bits_ + 63) / 64, 0);
        // What each byte of codes spells: 8 / bits_ letters, lowest first.
        std::array<char, 256> letterOf{};
        for (int c = 0; c < 256; ++c)
            if (relation.Spells(static_cast<char>(c)))
                letterOf[relation.ElementOfCharacter(static_cast<char>(c))] = static_cast<char>(c);
        only_ = letterOf[0];
        if (bits_ == 0) return;
        const int perByte = 8 / bits_;
        for (int byte = 0; byte < 256; ++byte)
            for (int k = 0; k < perByte; ++k)
                spelled_[byte][k] = letterOf[(byte >> (k * bits_)) & ((1 << bits_) - 1)];
    }

    // Whether codes are kept at all: not for a single element.
    bool Kept() const { return bits_ > 0; }

    void Set(std::size_t depth, Relation::Element e) {
        if (bits_ == 0) return;
        const std::size_t bit = depth * bits_;
        std::uint64_t& word = words_[bit / 64];
        const std::uint64_t mask = ((std::uint64_t{1} << bits_) - 1) << (bit % 64);
        word = (word & ~mask) | (static_cast<std::uint64_t>(e) << (bit % 64));
    }
    // Sets depths [depth, depth + count) to e.
    void Fill(std::size_t depth, std::size_t count, Relation::Element e) {
        if (bits_ == 0) return;
        const auto perWord = static_cast<std::size_t>(64 / bits_);
        for (; count > 0 && depth % perWord != 0; --count) Set(depth++, e);
        // Whole words at once.
        std::uint64_t pattern = 0;
        for (std::size_t k = 0; k < perWord; ++k) pattern |= std::uint64_t{e} << (k * bits_);
        for (; count >= perWord; count -= perWord, depth += perWord)
            words_[depth / perWord] = pattern;
        for (; count > 0; --count) Set(depth++, e);
    }

    Relation::Element Get(std::size_t depth) const {
        if (bits_ == 0) return 0;
        const std::size_t bit = depth * bits_;
        return static_cast<Relation::Element>(words_[bit / 64] >> (bit % 64) &
                                              ((std::uint64_t{1} << bits_) - 1));
    }

    // Writes the letters of depths [from, to) to `out`; `from` is a multiple
    // of 8.
    void Spell(std::size_t from, std::size_t to, char* out) const {
        if (bits_ == 0) {
            std::memset(out, only_, to - from);
            return;
        }
        const auto* const bytes = reinterpret_cast<const unsigned char*>(words_.data());
        const std::size_t perByte = 8 / static_cast<std::size_t>(bits_);
        std::size_t depth = from;
        for (; depth + perByte <= to; depth += perByte, out += perByte)
            std::memcpy(out, spelled_[bytes[depth / perByte]].data(), perByte);
        for (std::size_t k = 0; depth < to; ++depth, ++k)
            *out++ = spelled_[bytes[depth / perByte]][k];
    }

private:
    std::vector<std::uint64_t>& words_;
    int bits_ = 0;   // 0, 1, 2, 4 or 8
    char only_ = 0;  // the letter of element 0
    std::array<std::array<char, 8>, 256> spelled_{};
};

}  // namespace orderings::detail
