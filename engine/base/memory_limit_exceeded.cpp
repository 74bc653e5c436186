#include <cstdio>
#include <string>

#include "orderings/specification_failure.h"

namespace orderings {

namespace {

// Bytes as GiB with two significant digits below one, one decimal above.
std::string GibText(std::size_t bytes) {
    const double gib = static_cast<double>(bytes) / double(std::size_t{1} << 30);
    int decimals = 1;
    for (double scaled = gib * 10; scaled < 10 && decimals < 9; scaled *= 10) ++decimals;
    if (gib >= 1) decimals = 1;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, gib);
    return text;
}

}  // namespace

MemoryLimitExceeded::MemoryLimitExceeded(std::size_t needed, std::size_t limit)
    : NotComputed("Not computed: the exact tables of this partial order need about " +
                  GibText(needed) + " GiB, past the memory limit of " + GibText(limit) + " GiB."),
      needed_(needed),
      limit_(limit) {}

}  // namespace orderings
