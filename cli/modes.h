// What the tool writes for each specification, by mode, in place of the
// listing; the step counters are left as a full listing leaves them.
#pragma once

#include <optional>
#include <string_view>

#include "cli/options.h"
#include "cli/progress_line.h"
#include "engine/line_list.h"
#include "engine/random_bits.h"

namespace orderings::cli {

class ModeAction {
public:
    // `progress`, when not null, is told about every writing of orderings:
    // the listing, a slice, the draws.
    ModeAction(const Options& options, ProgressLine* progress);

    // A SpecificationAction: for the current Precedes.
    void operator()(std::string_view variables, LineSink& output);

private:
    void Slice(std::string_view variables, LineSink& output);
    void Draw(std::string_view variables, LineSink& output);

    const Options& options_;
    ProgressLine* const progress_;
    // One stream for the whole run, from the seed.
    std::optional<RandomBits> random_;
};

// A seed from the system, different at every call.
std::uint64_t FreshSeed();

}  // namespace orderings::cli
