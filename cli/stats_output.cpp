#include "stats_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>

#include "cli/byte_escape.h"
#include "cli/two_decimals.h"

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
    if (c == '\\') return "\\\\";
    const unsigned byte = Byte(c);
    std::string shown;
    if (byte >= 0x20 && byte < 0x7F) {
        shown += c;
    } else if (byte >= 0xA0 && highAsCharacters) {
        AppendLatin1(shown, c);
    } else {
        shown = ByteEscape(c);
    }
    return shown;
}

// Shown(c, false), which is ASCII, into `text`; returns its length.
[[gnu::always_inline]] inline std::size_t ShownAscii(char c, char (&text)[4]) {
    const unsigned byte = Byte(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
        text[0] = c;
        return 1;
    }
    const std::string shown = Shown(c, false);
    shown.copy(text, shown.size());
    return shown.size();
}

std::string ShownAll(std::string_view variables, bool highAsCharacters) {
    std::string shown;
    for (const char c : variables) shown += Shown(c, highAsCharacters);
    return shown;
}

// How many columns a UTF-8 text takes: one per code point.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (Byte(c) & 0xC0) != 0x80; }));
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

// Ends the sentence written to `out` from `start` on as the lines of
// Wrapped, each followed by `lineEnd`. A sentence that fits is one line as
// it is, which is what Wrapped makes of it unless a space starts or ends it.
void WrapFrom(std::string& out, std::size_t start, std::size_t width, std::string_view lineEnd) {
    const std::string_view sentence = std::string_view(out).substr(start);
    // No more columns than bytes: the count is needed only past `width`.
    if ((sentence.size() <= width || Columns(sentence) <= width) && !sentence.starts_with(' ') &&
        !sentence.ends_with(' ')) {
        out += lineEnd;
        return;
    }
    const std::string text(sentence);
    out.resize(start);
    for (const std::string& line : Wrapped(text, width)) {
        out += line;
        out += lineEnd;
    }
}

std::string Fixed(double value, int decimals) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

void AppendDecimal(std::string& out, std::uint64_t value) {
    char text[20];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendDecimal(std::string& out, const mpz_class& value) {
    if (mpz_fits_ulong_p(value.get_mpz_t())) {
        AppendDecimal(out, std::uint64_t{value.get_ui()});
        return;
    }
    // Room for the digits, a sign and GMP's closing NUL, which is cut off.
    const std::size_t at = out.size();
    out.resize(at + mpz_sizeinbase(value.get_mpz_t(), 10) + 2);
    mpz_get_str(out.data() + at, 10, value.get_mpz_t());
    out.resize(at + std::char_traits<char>::length(out.data() + at));
}

void AppendPlural(std::string& out, const mpz_class& count, std::string_view noun) {
    AppendDecimal(out, count);
    out += ' ';
    out += noun;
    if (count != 1) out += 's';
}

std::string Plural(const mpz_class& count, std::string_view noun) {
    std::string text;
    AppendPlural(text, count, noun);
    return text;
}

// `text` at `to`: a piece of a few bytes byte by byte, which costs less
// than a call to memcpy.
[[gnu::always_inline]] inline void Put(char* to, std::string_view text) {
    switch (text.size()) {
        case 8:
            to[7] = text[7];
            [[fallthrough]];
        case 7:
            to[6] = text[6];
            [[fallthrough]];
        case 6:
            to[5] = text[5];
            [[fallthrough]];
        case 5:
            to[4] = text[4];
            [[fallthrough]];
        case 4:
            to[3] = text[3];
            [[fallthrough]];
        case 3:
            to[2] = text[2];
            [[fallthrough]];
        case 2:
            to[1] = text[1];
            [[fallthrough]];
        case 1:
            to[0] = text[0];
            [[fallthrough]];
        case 0:
            return;
        default:
            std::memcpy(to, text.data(), text.size());
    }
}

// `text` ending where the column of `width` bytes from `to` ends.
[[gnu::always_inline]] inline void PutRight(char* to, std::string_view text, std::size_t width) {
    Put(to + width - text.size(), text);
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

// `count` / `total` in lowest terms, "3/7", or a whole number alone.
void AppendFraction(std::string& out, const mpz_class& count, const mpz_class& total) {
    if (mpz_fits_ulong_p(count.get_mpz_t()) && mpz_fits_ulong_p(total.get_mpz_t())) {
        const std::uint64_t a = count.get_ui();
        const std::uint64_t b = total.get_ui();
        const std::uint64_t common = std::gcd(a, b);
        AppendDecimal(out, a / common);
        if (b / common == 1) return;
        out += '/';
        AppendDecimal(out, b / common);
        return;
    }
    mpq_class share(count, total);
    share.canonicalize();
    out += share.get_str();
}

// "Nearest to even: a before c in 3/7 of the 14 orderings.", for
// statistics with such a pair.
void AppendPairSentence(std::string& out, const PlaceStatistics& stats) {
    const auto [i, j] = *stats.balanced;
    char shown[4];
    out += std::string_view("Nearest to even: ");
    out.append(shown, ShownAscii(stats.variables[static_cast<std::size_t>(i)], shown));
    out += std::string_view(" before ");
    out.append(shown, ShownAscii(stats.variables[static_cast<std::size_t>(j)], shown));
    out += std::string_view(" in ");
    AppendFraction(out, stats.before[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                   stats.orderings);
    out += std::string_view(" of the ");
    AppendPlural(out, stats.orderings, "ordering");
    out += '.';
}

// Past 2^56 orderings 200 * count + total may not fit in 64 bits.
constexpr std::uint64_t kMostSmallTotal = std::uint64_t{1} << 56;

bool SmallTotal(const mpz_class& total) {
    return mpz_fits_ulong_p(total.get_mpz_t()) && total.get_ui() < kMostSmallTotal;
}

// PercentCell of 64-bit counts, the total below kMostSmallTotal.
std::string_view SmallPercentCell(std::uint64_t count, std::uint64_t total, char (&text)[3]) {
    if (count == 0) return ".";
    if (count == total) return "100";
    if (count > total) return "99";
    const std::uint64_t percent = std::min<std::uint64_t>((200 * count + total) / (2 * total), 99);
    return {text, static_cast<std::size_t>(std::to_chars(text, text + 3, percent).ptr - text)};
}

// A place's share of the orderings in whole percent, rounded half up: "."
// for none, "100" only for all, so that a share short of certain shows at
// most "99". Written into `text`, which has room for three characters.
std::string_view PercentCell(const mpz_class& count, const mpz_class& total, char (&text)[3]) {
    if (SmallTotal(total) && mpz_fits_ulong_p(count.get_mpz_t()))
        return SmallPercentCell(count.get_ui(), total.get_ui(), text);
    if (count == 0) return ".";
    if (count == total) return "100";
    const mpz_class percent = (200 * count + total) / (2 * total);
    if (percent > 99) return "99";
    return {text,
            static_cast<std::size_t>(std::to_chars(text, text + 3, percent.get_ui()).ptr - text)};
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

void AppendJson(std::string& out, const mpz_class& value) { AppendDecimal(out, value); }
void AppendJson(std::string& out, int value) {
    char text[12];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}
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

// SVG text.

// A UTF-8 text as XML character data or attribute value: the five special
// characters as entities, every code point above 127 as a numeric
// reference, so that the document is ASCII. The text holds no control
// characters (Shown escapes them).
std::string XmlText(std::string_view utf8) {
    std::string out;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const unsigned byte = Byte(utf8[k]);
        if (byte < 0x80) {
            switch (utf8[k]) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\'':
                    out += "&apos;";
                    break;
                default:
                    out += utf8[k];
                    break;
            }
            continue;
        }
        const int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        unsigned code = byte & (0x3Fu >> more);
        for (int m = 0; m < more && k + 1 < utf8.size(); ++m)
            code = code << 6 | (Byte(utf8[++k]) & 0x3F);
        out += "&#x" + Hex(code) + ";";
    }
    return out;
}

// The ramp from no share to all of it, light to dark in one hue.
constexpr int kLight[3] = {0xF7, 0xFB, 0xFF};
constexpr int kDark[3] = {0x08, 0x30, 0x6B};

std::string Colour(const int (&rgb)[3]) {
    std::string colour = "#";
    for (const int channel : rgb) {
        colour += kHex[channel >> 4];
        colour += kHex[channel & 15];
    }
    return colour;
}

std::string Shade(const mpz_class& count, const mpz_class& total) {
    const double share = mpq_class(count, total).get_d();
    int rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(std::lround(kLight[c] + share * (kDark[c] - kLight[c])));
    return Colour(rgb);
}

constexpr int kMargin = 16;
constexpr int kCell = 20;
// Rough widths of a character of the title and of the other text, for the
// room the text takes.
constexpr int kTitleCharWidth = 9;
constexpr int kTextCharWidth = 7;
constexpr int kTitleBaseline = 20;
constexpr std::size_t kLineColumns = 80;
constexpr int kLineHeight = 16;
constexpr int kKeyWidth = 200;
constexpr int kKeyHeight = 64;
constexpr const char* kDot = "#E6550D";

std::string Attribute(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string Text(int x, int y, const char* style, const std::string& utf8) {
    return "<text" + Attribute("x", x) + Attribute("y", y) + " " + style + ">" + XmlText(utf8) +
           "</text>\n";
}

std::string Key() {
    const int barTop = 28;
    return Text(kMargin, 16, "font-size=\"12\"",
                "Share of the orderings with the variable at the place") +
           "<defs><linearGradient id=\"ramp\"><stop offset=\"0\" stop-color=\"" + Colour(kLight) +
           "\"/><stop offset=\"1\" stop-color=\"" + Colour(kDark) +
           "\"/></linearGradient></defs>\n<rect" + Attribute("x", kMargin) +
           Attribute("y", barTop) + Attribute("width", kKeyWidth) + Attribute("height", 12) +
           " fill=\"url(#ramp)\" stroke=\"#999999\"/>\n" +
           Text(kMargin, barTop + 28, "font-size=\"11\"", "0%") +
           Text(kMargin + kKeyWidth, barTop + 28, "font-size=\"11\" text-anchor=\"end\"", "100%") +
           "<circle" + Attribute("cx", kMargin + kKeyWidth + 24) + Attribute("cy", barTop + 6) +
           " r=\"4\" fill=\"" + kDot + "\" stroke=\"white\"/>\n" +
           Text(kMargin + kKeyWidth + 34, barTop + 10, "font-size=\"12\"", "expected place");
}

}  // namespace

std::string StatsJson(const PlaceStatistics& stats) {
    return std::string(StatsText().Json(stats, ""));
}

std::string StatsTable(const PlaceStatistics& stats) {
    return std::string(StatsText().Table(stats, "\n"));
}

std::string_view StatsText::Json(const PlaceStatistics& stats, std::string_view lineEnd) {
    const bool none = stats.orderings == 0;
    std::string& out = text_;
    out.assign("{");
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
    if (stats.balanced) {
        out += '[';
        AppendJson(out, stats.balanced->first);
        out += ',';
        AppendJson(out, stats.balanced->second);
        out += ']';
    } else {
        out += "null";
    }
    AppendKey(out, "cycle");
    AppendJsonOrNull(out, none, stats.cycle);
    out += '}';
    out += lineEnd;
    return out;
}

std::string_view StatsText::Table(const PlaceStatistics& stats, std::string_view lineEnd) {
    constexpr std::size_t kWidth = 100;
    std::string& out = text_;
    out.clear();
    if (stats.orderings == 0) {
        out += CycleSentence(stats, false);
        WrapFrom(out, 0, kWidth, lineEnd);
        return out;
    }
    const std::size_t n = stats.variables.size();
    char digits[20];
    const auto placeDigits = [&](std::size_t k) {
        return std::string_view(
            digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, k).ptr -
                                             digits));
    };
    const std::size_t cell = std::max<std::size_t>(3, placeDigits(n).size() + 1);
    // The expected places, then the spreads, as written, and how wide each
    // column is. Everything but "±" is ASCII: a column per byte.
    std::size_t labelWidth = 3;
    std::size_t expectedWidth = 0;
    std::size_t spreadWidth = 0;
    char shown[4];
    for (std::size_t i = 0; i < n; ++i)
        labelWidth = std::max(labelWidth, ShownAscii(stats.variables[i], shown));
    numbers_.resize(2 * n);
    for (std::size_t k = 0; k < 2 * n; ++k) {
        Number& number = numbers_[k];
        number.size = TwoDecimals(k < n ? stats.expected[k] : stats.spread[k - n], number.text);
        std::size_t& width = k < n ? expectedWidth : spreadWidth;
        width = std::max(width, number.size);
    }
    const auto number = [&](std::size_t k) {
        return std::string_view(numbers_[k].text, numbers_[k].size);
    };
    constexpr std::string_view placeHead = "place ± sd";  // 10 columns
    constexpr std::string_view plusMinus = " ± ";         // 3 columns
    const std::size_t placeWidth = std::max<std::size_t>(10, expectedWidth + 3 + spreadWidth);

    if (mpz_fits_ulong_p(stats.orderings.get_mpz_t())) {
        // At most 20 digits and 48 bytes more: one line as it is.
        AppendDecimal(out, std::uint64_t{stats.orderings.get_ui()});
        out += stats.orderings == 1
                   ? std::string_view(" ordering; the share of each place in percent:")
                   : std::string_view(" orderings; the share of each place in percent:");
        out += lineEnd;
    } else {
        AppendPlural(out, stats.orderings, "ordering");
        out += std::string_view("; the share of each place in percent:");
        WrapFrom(out, 0, kWidth, lineEnd);
    }
    // The header and a line per variable, all of the same bytes: spaces,
    // then each piece right-aligned in its column.
    const std::size_t lineBytes = labelWidth + 2 + placeWidth + 1 + 1 + n * cell + lineEnd.size();
    const std::size_t at = out.size();
    out.append((n + 1) * lineBytes, ' ');
    char* line = out.data() + at;
    Put(line, "var");
    char* place = line + labelWidth + 2;
    PutRight(place, placeHead, placeWidth + 1);
    char* cells = place + placeWidth + 1 + 1;
    for (std::size_t k = 1; k <= n; ++k) PutRight(cells + (k - 1) * cell, placeDigits(k), cell);
    Put(cells + n * cell, lineEnd);
    char percent[3];
    // The total's size asked once for every cell, not by PercentCell each time.
    const bool small = SmallTotal(stats.orderings);
    const std::uint64_t all = small ? stats.orderings.get_ui() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        line += lineBytes;
        // Four bytes at once: the label's column and the two spaces after
        // it hold at least five.
        char label[4] = {' ', ' ', ' ', ' '};
        ShownAscii(stats.variables[i], label);
        std::memcpy(line, label, sizeof label);
        place = line + labelWidth + 2 + placeWidth - (expectedWidth + 3 + spreadWidth);
        PutRight(place, number(i), expectedWidth);
        Put(place + expectedWidth, plusMinus);
        PutRight(place + expectedWidth + plusMinus.size(), number(n + i), spreadWidth);
        cells = line + labelWidth + 2 + placeWidth + 1 + 1;
        for (std::size_t k = 0; k < n; ++k) {
            const mpz_class& count = stats.places[i][k];
            PutRight(cells + k * cell,
                     small && mpz_fits_ulong_p(count.get_mpz_t())
                         ? SmallPercentCell(count.get_ui(), all, percent)
                         : PercentCell(count, stats.orderings, percent),
                     cell);
        }
        Put(cells + n * cell, lineEnd);
    }
    if (!stats.balanced) {
        // Shorter than a line.
        out += std::string_view("No pair of different variables comes in both orders.");
        out += lineEnd;
        return out;
    }
    const std::size_t start = out.size();
    AppendPairSentence(out, stats);
    WrapFrom(out, start, kWidth, lineEnd);
    return out;
}

void StatsPlot::Add(const PlaceStatistics& stats) {
    Map map;
    const std::string title =
        "[" + ShownAll(stats.variables, true) + "]: " + Plural(stats.orderings, "ordering");
    map.svg = Text(kMargin, kTitleBaseline, "font-size=\"14\" font-weight=\"bold\"", title);
    map.width = 2 * kMargin + kTitleCharWidth * static_cast<int>(Columns(title));
    if (stats.orderings == 0) {
        int y = kTitleBaseline;
        for (const std::string& line : Wrapped(CycleSentence(stats, true), kLineColumns)) {
            y += kLineHeight + 2;
            map.svg += Text(kMargin, y, "font-size=\"12\"", line);
            map.width =
                std::max(map.width, 2 * kMargin + kTextCharWidth * static_cast<int>(Columns(line)));
        }
        map.height = y + kMargin;
        maps_.push_back(std::move(map));
        return;
    }

    const std::size_t n = stats.variables.size();
    std::vector<std::size_t> rows(n);
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return stats.expected[a] < stats.expected[b];
    });
    std::size_t widestLabel = 1;
    for (const char c : stats.variables)
        widestLabel = std::max(widestLabel, Columns(Shown(c, true)));
    const int left = kMargin + 8 + kTextCharWidth * static_cast<int>(widestLabel);
    const int top = kTitleBaseline + 28;
    const int size = kCell * static_cast<int>(n);

    std::string& svg = map.svg;
    for (std::size_t k = 0; k < n; ++k) {
        svg += Text(left + kCell * static_cast<int>(k) + kCell / 2, top - 6,
                    "font-size=\"10\" text-anchor=\"middle\"", std::to_string(k + 1));
    }
    for (std::size_t row = 0; row < n; ++row) {
        const std::size_t i = rows[row];
        const int y = top + kCell * static_cast<int>(row);
        svg += Text(left - 6, y + kCell / 2 + 4,
                    "class=\"variable\" font-size=\"12\" text-anchor=\"end\"",
                    Shown(stats.variables[i], true));
        // An exact zero is the white ground: impossible places stay blank.
        for (std::size_t k = 0; k < n; ++k) {
            if (stats.places[i][k] == 0) continue;
            svg += "<rect" + Attribute("x", left + kCell * static_cast<int>(k)) +
                   Attribute("y", y) + Attribute("width", kCell) + Attribute("height", kCell) +
                   " fill=\"" + Shade(stats.places[i][k], stats.orderings) + "\"/>\n";
        }
        svg += "<circle cx=\"" + Fixed(left + kCell * (stats.expected[i] - 0.5), 2) + "\"" +
               Attribute("cy", y + kCell / 2) + " r=\"3.5\" fill=\"" + kDot +
               "\" stroke=\"white\"/>\n";
    }
    svg += "<rect" + Attribute("x", left) + Attribute("y", top) + Attribute("width", size) +
           Attribute("height", size) + " fill=\"none\" stroke=\"#999999\"/>\n";
    map.width = std::max(map.width, left + size + kMargin);
    map.height = top + size + kMargin;
    maps_.push_back(std::move(map));
}

std::string StatsPlot::Svg() const {
    int width = 2 * kMargin + kKeyWidth + 140;
    int height = kKeyHeight;
    for (const Map& map : maps_) {
        width = std::max(width, map.width);
        height += map.height;
    }
    const std::string size = Attribute("width", width) + Attribute("height", height);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" +
        size + " viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
        "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n<rect" + size + " fill=\"white\"/>\n" +
        Key();
    int y = kKeyHeight;
    for (const Map& map : maps_) {
        svg += "<g transform=\"translate(0," + std::to_string(y) + ")\">\n" + map.svg + "</g>\n";
        y += map.height;
    }
    return svg + "</svg>\n";
}

}  // namespace orderings::cli
