#include "stats_output.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace orderings::cli {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

unsigned Byte(char c) { return static_cast<unsigned char>(c); }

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

}  // namespace orderings::cli
