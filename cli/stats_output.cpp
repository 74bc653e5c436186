#include "stats_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace orderings::cli {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

unsigned Byte(char c) { return static_cast<unsigned char>(c); }

// Upper-case hexadecimal digits, at least two.
std::string Hex(unsigned value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value != 0 || digits.size() < 2);
    return digits;
}

// The byte as the code point U+0000..U+00FF, in UTF-8.
void AppendLatin1(std::string& out, char c) {
    const unsigned byte = Byte(c);
    if (byte < 0x80) {
        out += c;
    } else {
        out += static_cast<char>(0xC0 | byte >> 6);
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

// A variable as a person reads it, in UTF-8: printable ASCII as itself but
// the backslash, the rest escaped; bytes above 127 as "\xE9", or, with
// `highAsCharacters`, those from 0xA0 as the characters U+00A0..U+00FF (the
// ones below are control characters too).
std::string Shown(char c, bool highAsCharacters) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\\':
            return "\\\\";
        default:
            break;
    }
    const unsigned byte = Byte(c);
    std::string shown;
    if (byte >= 0x20 && byte < 0x7F) {
        shown += c;
    } else if (byte >= 0xA0 && highAsCharacters) {
        AppendLatin1(shown, c);
    } else {
        shown = "\\x" + Hex(byte);
    }
    return shown;
}

// How many columns a UTF-8 text takes: one per code point.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (Byte(c) & 0xC0) != 0x80; }));
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return columns >= width ? text : std::string(width - columns, ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return columns >= width ? text : text + std::string(width - columns, ' ');
}

// The words of `text` in lines of at most `width` columns; a longer word
// stands on a line of its own.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        std::string& line = lines.back();
        if (line.empty()) {
            line = word;
        } else if (Columns(line) + 1 + Columns(word) <= width) {
            line += ' ';
            line += word;
        } else {
            lines.emplace_back(word);
        }
        start = end + 1;
    }
    return lines;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

std::string Plural(const mpz_class& count, const char* noun) {
    return count.get_str() + " " + noun + (count == 1 ? "" : "s");
}

// "No ordering: a must stand before b, b before c, and c before a."
std::string CycleSentence(const PlaceStatistics& stats, bool highAsCharacters) {
    const std::vector<int>& cycle = stats.cycle;
    if (cycle.empty()) return "No ordering.";
    const auto shown = [&](std::size_t k) {
        return Shown(stats.variables[static_cast<std::size_t>(cycle[k % cycle.size()])],
                     highAsCharacters);
    };
    std::string sentence = "No ordering: " + shown(0) + " must stand before " + shown(1);
    for (std::size_t k = 1; k < cycle.size(); ++k) {
        sentence += k + 1 == cycle.size() ? ", and " : ", ";
        sentence += shown(k) + " before " + shown(k + 1);
    }
    return sentence + ".";
}

// "Nearest to even: a before c in 3/7 of the 14 orderings."
std::string PairSentence(const PlaceStatistics& stats) {
    if (!stats.balanced) return "No pair of different variables comes in both orders.";
    const auto [i, j] = *stats.balanced;
    mpq_class share(stats.before[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                    stats.orderings);
    share.canonicalize();
    return "Nearest to even: " + Shown(stats.variables[static_cast<std::size_t>(i)], false) +
           " before " + Shown(stats.variables[static_cast<std::size_t>(j)], false) + " in " +
           share.get_str() + " of the " + Plural(stats.orderings, "ordering") + ".";
}

// A place's share of the orderings in whole percent, rounded half up: "."
// for none, "100" only for all, so that a share short of certain shows at
// most "99".
std::string PercentCell(const mpz_class& count, const mpz_class& total) {
    if (count == 0) return ".";
    if (count == total) return "100";
    const mpz_class percent = (200 * count + total) / (2 * total);
    return percent > 99 ? "99" : percent.get_str();
}

// JSON text.

void AppendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    for (const char c : bytes) {
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (Byte(c) < 0x20) {
            out += "\\u00";
            out += kHex[Byte(c) >> 4];
            out += kHex[Byte(c) & 15];
        } else {
            AppendLatin1(out, c);
        }
    }
    out += '"';
}

void AppendJson(std::string& out, const mpz_class& value) { out += value.get_str(); }
void AppendJson(std::string& out, int value) { out += std::to_string(value); }
// The shortest text that reads back as the same double; null for a value
// JSON cannot hold, which the statistics never give.
void AppendJson(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <class Item>
void AppendJson(std::string& out, const std::vector<Item>& items) {
    out += '[';
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) out += ',';
        AppendJson(out, items[k]);
    }
    out += ']';
}

template <class Value>
void AppendJsonOrNull(std::string& out, bool present, const Value& value) {
    if (present) {
        AppendJson(out, value);
    } else {
        out += "null";
    }
}

void AppendKey(std::string& out, const char* key) {
    out += out.size() > 1 ? ",\"" : "\"";
    out += key;
    out += "\":";
}

}  // namespace

std::string StatsJson(const PlaceStatistics& stats) {
    const bool none = stats.orderings == 0;
    std::string out = "{";
    AppendKey(out, "variables");
    AppendJsonString(out, stats.variables);
    AppendKey(out, "orderings");
    AppendJson(out, stats.orderings);
    AppendKey(out, "places");
    AppendJson(out, stats.places);
    AppendKey(out, "before");
    AppendJson(out, stats.before);
    AppendKey(out, "expected");
    AppendJsonOrNull(out, !none, stats.expected);
    AppendKey(out, "spread");
    AppendJsonOrNull(out, !none, stats.spread);
    AppendKey(out, "balanced");
    AppendJsonOrNull(out, stats.balanced.has_value(),
                     stats.balanced ? std::vector{stats.balanced->first, stats.balanced->second}
                                    : std::vector<int>{});
    AppendKey(out, "cycle");
    AppendJsonOrNull(out, none, stats.cycle);
    return out + "}";
}

std::string StatsTable(const PlaceStatistics& stats) {
    constexpr std::size_t kWidth = 100;
    std::string table;
    const auto addLines = [&](const std::string& sentence) {
        for (const std::string& line : Wrapped(sentence, kWidth)) table += line + "\n";
    };
    if (stats.orderings == 0) {
        addLines(CycleSentence(stats, false));
        return table;
    }
    const std::size_t n = stats.variables.size();
    const std::size_t cell = std::max<std::size_t>(3, std::to_string(n).size() + 1);
    std::vector<std::string> labels, expected, spread;
    for (std::size_t i = 0; i < n; ++i) {
        labels.push_back(Shown(stats.variables[i], false));
        expected.push_back(Fixed(stats.expected[i], 2));
        spread.push_back(Fixed(stats.spread[i], 2));
    }
    const auto widest = [](const std::vector<std::string>& texts, std::size_t least) {
        for (const std::string& text : texts) least = std::max(least, Columns(text));
        return least;
    };
    const std::string placeHead = "place ± sd";
    const std::size_t labelWidth = widest(labels, 3);
    const std::size_t expectedWidth = widest(expected, 0);
    const std::size_t spreadWidth = widest(spread, 0);
    const std::size_t placeWidth =
        std::max(Columns(placeHead), expectedWidth + Columns(" ± ") + spreadWidth);

    addLines(Plural(stats.orderings, "ordering") + "; the share of each place in percent:");
    table += PadRight("var", labelWidth) + "  " + PadLeft(placeHead, placeWidth) + " ";
    for (std::size_t k = 1; k <= n; ++k) table += PadLeft(std::to_string(k), cell);
    table += "\n";
    for (std::size_t i = 0; i < n; ++i) {
        table +=
            PadRight(labels[i], labelWidth) + "  " +
            PadLeft(PadLeft(expected[i], expectedWidth) + " ± " + PadLeft(spread[i], spreadWidth),
                    placeWidth) +
            " ";
        for (std::size_t k = 0; k < n; ++k)
            table += PadLeft(PercentCell(stats.places[i][k], stats.orderings), cell);
        table += "\n";
    }
    addLines(PairSentence(stats));
    return table;
}

}  // namespace orderings::cli
