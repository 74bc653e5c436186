#include "cli/modes.h"

#include <sys/random.h>

#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "engine/ordering_generator.h"
#include "engine/ordering_space.h"
#include "engine/precedence.h"

namespace orderings::cli {

namespace {

// The counters as the listing would leave them, without listing.
void AddListingSteps(std::string_view variables) {
    const StepCounts steps = StepCountsOf(variables);
    GeneratorSteps = WrapAdd(GeneratorSteps, steps.generator);
    ControllerSteps = WrapAdd(ControllerSteps, steps.controller);
}

// Shows progress while it lives, for orderings of `variables` written to
// `output`.
class ProgressScope {
public:
    ProgressScope(ProgressLine* progress, std::string_view variables, const LineSink& output,
                  std::function<mpz_class()> total)
        : progress_(progress) {
        if (progress_)
            progress_->Begin(variables.size() + output.BlockLineEnd().size(), std::move(total));
    }
    ~ProgressScope() {
        if (progress_) progress_->End();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressLine* const progress_;
};

}  // namespace

std::uint64_t FreshSeed() {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
    std::random_device device;
    return static_cast<std::uint64_t>(device()) << 32 | device();
}

ModeAction::ModeAction(const Options& options, ProgressLine* progress)
    : options_(options), progress_(progress) {
    if (options.mode == Mode::kRandom) random_.emplace(options.seed ? *options.seed : FreshSeed());
}

void ModeAction::operator()(std::string_view variables, LineSink& output) {
    switch (options_.mode) {
        case Mode::kList: {
            // The total only when a progress line is drawn: the space costs
            // about what counting costs.
            const ProgressScope scope(progress_, variables, output,
                                      [variables] { return OrderingSpace(variables).Count(); });
            GenerateOrderings(variables, {}, output);
            return;
        }
        case Mode::kCount:
            output.Add(OrderingSpace(variables).Count().get_str());
            break;
        case Mode::kSlice:
            Slice(variables, output);
            break;
        case Mode::kRank: {
            const std::optional<mpz_class> place =
                OrderingSpace(variables).PlaceOf(options_.ordering);
            output.Add(place ? mpz_class(*place + 1).get_str() : "0");
            break;
        }
        case Mode::kRandom:
            Draw(variables, output);
            break;
        case Mode::kStats:
            // No statistics written here: the log and the counters alone.
            break;
    }
    AddListingSteps(variables);
}

void ModeAction::Slice(std::string_view variables, LineSink& output) {
    const OrderingSpace space(variables);
    const std::uint64_t limit = options_.limit.value_or(std::numeric_limits<std::uint64_t>::max());
    mpz_class lines = space.Count() - options_.first;
    if (lines < 0) lines = 0;
    if (lines > static_cast<unsigned long>(limit)) lines = static_cast<unsigned long>(limit);
    const ProgressScope scope(progress_, variables, output, [lines] { return lines; });
    space.Write(options_.first, limit, output);
}

void ModeAction::Draw(std::string_view variables, LineSink& output) {
    const OrderingSpace space(variables);
    if (space.Count() == 0) return;
    const mpz_class total(static_cast<unsigned long>(options_.draws));
    const ProgressScope scope(progress_, variables, output, [total] { return total; });
    for (std::uint64_t i = 0; i < options_.draws; ++i) output.Add(space.Draw(*random_));
}

}  // namespace orderings::cli
