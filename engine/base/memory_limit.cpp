#include "orderings/memory_limit.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace orderings {

namespace {

constexpr std::size_t kLeastMargin = std::size_t{256} << 20;

std::string TextOf(const char* path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The number at the start of `text` after blanks, or nothing.
std::optional<std::size_t> LeadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

}  // namespace

std::size_t MemoryLimitFrom(std::string_view cgroupMax, std::string_view meminfo) {
    std::size_t most = std::numeric_limits<std::size_t>::max();
    if (const std::optional<std::size_t> group = LeadingNumber(cgroupMax)) most = *group;
    const std::string_view key = "MemAvailable:";
    if (const std::size_t at = meminfo.find(key); at != std::string_view::npos) {
        const std::optional<std::size_t> kib = LeadingNumber(meminfo.substr(at + key.size()));
        if (kib && *kib < most / 1024) most = std::min(most, *kib * 1024);
    }
    if (most == std::numeric_limits<std::size_t>::max()) return most;
    const std::size_t margin = std::max(kLeastMargin, most / 10);
    return most > margin ? most - margin : 0;
}

std::size_t MachineMemoryLimit() {
    return MemoryLimitFrom(TextOf("/sys/fs/cgroup/memory.max"), TextOf("/proc/meminfo"));
}

}  // namespace orderings
