#include "cli/modes.h"

#include <sys/random.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "cli/shown_bytes.h"
#include "orderings/specification_run.h"

namespace orderings::cli {

namespace {

// Shows progress while it lives, for orderings of `lineBytes` bytes each,
// their ends included.
class ProgressScope {
public:
    ProgressScope(ProgressLine* progress, std::size_t lineBytes, std::function<mpz_class()> total)
        : progress_(progress) {
        if (progress_) progress_->Begin(lineBytes, std::move(total));
    }
    ~ProgressScope() {
        if (progress_) progress_->End();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressLine* const progress_;
};

// What differs between letters and named elements, each for both.
std::size_t LineBytes(const RelationAnswers& answers, const LineSink& output) {
    return answers.Positions() + output.BlockLineEnd().size();
}
std::size_t LineBytes(const PosetAnswers& answers, const LineSink& output) {
    return answers.LineBytes(output.BlockLineEnd().size());
}

// The listing with its step counts: for letters, by the search itself past
// the tables.
SpecificationEnd Listed(RelationAnswers& answers, LineSink& output) {
    return SpecificationEnd::Counted(answers.List(output));
}
SpecificationEnd Listed(PosetAnswers& answers, LineSink& output) {
    const TabledSteps tabled = answers.List(output);
    if (!tabled.steps) return SpecificationEnd::TooLarge(tabled.partBeyond);
    return SpecificationEnd::Counted(*tabled.steps);
}

// A --rank word that could be no ordering of the specification: it has
// no place, not even 0.
SpecificationFailure NoArrangement(const Options& options, std::string_view of) {
    return SpecificationFailure("Cannot rank " + Quoted(options.rankText) +
                                ": it is no arrangement of the " + std::string(of) + ".");
}

// The 0-based place of the ordering --rank names, or nothing for an
// arrangement that breaks a pair.
std::optional<mpz_class> PlaceAsked(RelationAnswers& answers, const Options& options) {
    if (!answers.IsArrangement(options.ordering)) throw NoArrangement(options, "variables");
    return answers.PlaceOf(options.ordering);
}
std::optional<mpz_class> PlaceAsked(PosetAnswers& answers, const Options& options) {
    const std::optional<std::vector<std::size_t>> elements =
        answers.ArrangementOf(options.rankText);
    if (!elements) throw NoArrangement(options, "elements");
    return answers.PlaceOf(*elements);
}

// The log's lines on how the answer was found, the same on every run.
constexpr std::string_view kDrawnExactly = "Drawn by the exact sampler.";
constexpr std::string_view kDrawnPerfectly =
    "Drawn by the perfect sampler (coupling from the past).";
constexpr std::string_view kCountedExactly = "Counted exactly.";
constexpr std::string_view kCountedAsTree = "Counted exactly as a tree order.";
constexpr std::string_view kFoundExactly = "Statistics found exactly.";
// The seed of an estimate without --seed.
constexpr std::uint64_t kEstimateSeed = 1;

std::size_t LineBytes(const PartialOrder& order, const LineSink& output) {
    std::size_t bytes = output.BlockLineEnd().size();
    for (const std::string& name : order.Names()) bytes += name.size() + 1;
    return bytes - (order.Size() > 0 ? 1 : 0);
}

// A number of the command line as it reads best: 0.05, 1e-06.
std::string ShortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// 10^log10 in scientific notation, with the significant digits that a
// relative error of `epsilon` leaves: 1 − ⌊log10 ε⌋, from 1 to 15.
std::string ScientificOfLog10(double log10, double epsilon) {
    const int digits = std::clamp(1 - static_cast<int>(std::floor(std::log10(epsilon))), 1, 15);
    double exponent = std::floor(log10);
    const double scale = std::pow(10.0, digits - 1);
    double mantissa = std::round(std::pow(10.0, log10 - exponent) * scale) / scale;
    if (mantissa >= 10) {
        mantissa /= 10;
        exponent += 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*fe%+03.0f", digits - 1, mantissa, exponent);
    return text;
}

}  // namespace

std::uint64_t FreshSeed() {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
    std::random_device device;
    return static_cast<std::uint64_t>(device()) << 32 | device();
}

ModeAction::ModeAction(const Options& options, ProgressLine* progress,
                       std::function<void()> flushOutput, LogSink* log)
    : log_(log),
      options_(options),
      progress_(progress),
      flushOutput_(std::move(flushOutput)),
      json_(options.jsonStrings) {
    if (options.mode == Mode::kRandom) seed_ = options.seed ? *options.seed : FreshSeed();
    if (options.approx) seed_ = options.seed.value_or(kEstimateSeed);
    if (options.plot) plot_.emplace(*options.plot);
}

namespace {

// The modes, in the order of Mode: the one list that the dispatch and the
// choice of a progress line read.
constexpr ModeSpec kModes[] = {
    {Mode::kList, true, &ModeAction::List<RelationAnswers>, &ModeAction::List<PosetAnswers>},
    {Mode::kCount, false, &ModeAction::Count<RelationAnswers>, &ModeAction::Count<PosetAnswers>},
    {Mode::kSlice, true, &ModeAction::Slice<RelationAnswers>, &ModeAction::Slice<PosetAnswers>},
    {Mode::kRank, false, &ModeAction::Rank<RelationAnswers>, &ModeAction::Rank<PosetAnswers>},
    {Mode::kRandom, true, &ModeAction::Draw<RelationAnswers>, &ModeAction::Draw<PosetAnswers>},
    {Mode::kStats, false, &ModeAction::Stats<RelationAnswers>, &ModeAction::Stats<PosetAnswers>},
};

constexpr bool InModeOrder() {
    for (std::size_t k = 0; k < std::size(kModes); ++k)
        if (kModes[k].mode != static_cast<Mode>(k)) return false;
    return true;
}
static_assert(InModeOrder(), "the modes stand in the order of Mode");

const ModeSpec& SpecOf(Mode mode) { return kModes[static_cast<std::size_t>(mode)]; }

}  // namespace

bool WritesOrderings(Mode mode) { return SpecOf(mode).writesOrderings; }

bool AnswersAhead(const Options& options) {
    return !WritesOrderings(options.mode) && !options.plot;
}

SpecificationEnd ModeAction::operator()(const Relation& relation, LineSink& output) {
    RelationAnswers answers(relation, buffers_, !options_.noSteps);
    if (const std::optional<SpecificationEnd> end =
            (this->*SpecOf(options_.mode).lettersAnswer)(answers, output))
        return *end;
    return Ended(answers);
}

SpecificationEnd ModeAction::operator()(const PartialOrder& order, LineSink& output) {
    PosetAnswers answers(order, buffers_, !options_.noSteps,
                         ExtensionOptions{options_.memoryLimit});
    order_ = &order;
    if (const std::optional<SpecificationEnd> end =
            (this->*SpecOf(options_.mode).namedAnswer)(answers, output))
        return *end;
    return Ended(answers);
}

template <class Answers>
SpecificationEnd ModeAction::Ended(Answers& answers) {
    if (options_.noSteps) return SpecificationEnd::NoSteps();
    // The answer is out before counts that may take a while; a small one
    // waits in the buffer with the rest, as the listing's lines do.
    if (answers.StepsMayTakeLong()) flushOutput_();
    const TabledSteps tabled = answers.Steps();
    if (!tabled.steps) return SpecificationEnd::TooLarge(tabled.partBeyond);
    return SpecificationEnd::Counted(*tabled.steps);
}

template <class Answers>
std::optional<SpecificationEnd> ModeAction::List(Answers& answers, LineSink& output) {
    // The total for a progress line, asked for only when one is drawn; one
    // past the bound on exact numbers is left out (-1).
    const ProgressScope scope(progress_, LineBytes(answers, output),
                              [&answers] { return answers.CountWithinBound().value_or(-1); });
    if (options_.noSteps) {
        answers.ListWithoutSteps(output);
        return SpecificationEnd::NoSteps();
    }
    return Listed(answers, output);
}

template <class Answers>
std::optional<SpecificationEnd> ModeAction::Count(Answers& answers, LineSink& output) {
    if constexpr (std::is_same_v<Answers, PosetAnswers>) {
        if (options_.approx &&
            (options_.estimator || !ApproximateAnswers::ExactEnginesServe(*order_))) {
            EstimatedCount(output);
            return std::nullopt;
        }
    }
    output.Add(answers.Count().get_str());
    if (options_.approx) Logged(kCountedExactly);
    return std::nullopt;
}

void ModeAction::EstimatedCount(LineSink& output) {
    ApproximateAnswers approximate(*order_);
    const ExtensionCountEstimate estimate =
        approximate.EstimateCount(*options_.approx, options_.delta, seed_);
    if (estimate.exact) {
        output.Add(estimate.exact->get_str());
        Logged(kCountedExactly);
        return;
    }
    output.Add(ScientificOfLog10(estimate.log10, *options_.approx));
    if (estimate.log10Low == estimate.log10High) {
        Logged(kCountedAsTree);
        return;
    }
    Logged("Estimated by a telescoping product from a tree relaxation, from " +
           std::to_string(estimate.draws) +
           " perfect draws (coupling from the past): within a factor 1 + " +
           ShortNumber(*options_.approx) + " of the count with probability at least 1 - " +
           ShortNumber(options_.delta) + ".");
}

void ModeAction::EstimatedStats(LineSink& output) {
    ApproximateAnswers approximate(*order_);
    const ApproximateStatistics stats =
        approximate.EstimateStatistics(*options_.approx, options_.delta, seed_);
    if (plot_ && options_.plot->IsStandardOutput()) {
        // The picture alone on standard output.
    } else if (options_.json) {
        json_.Write(stats, output);
    } else {
        table_.Write(stats, output);
    }
    if (plot_) plot_->Write(stats);
    Logged("Estimated from " + std::to_string(stats.draws) +
           " perfect draws (coupling from the past): each chance within " +
           ShortNumber(*options_.approx) + " with probability at least 1 - " +
           ShortNumber(options_.delta) + ", entry by entry.");
}

void ModeAction::Logged(std::string_view line) {
    if (log_) log_->Add(line);
}

template <class Answers>
std::optional<SpecificationEnd> ModeAction::Slice(Answers& answers, LineSink& output) {
    const std::uint64_t limit = options_.limit.value_or(std::numeric_limits<std::uint64_t>::max());
    const ProgressScope scope(progress_, LineBytes(answers, output), [&answers, this, limit] {
        return answers.SliceLines(options_.first, limit).value_or(-1);
    });
    answers.WriteSlice(options_.first, limit, output);
    return std::nullopt;
}

template <class Answers>
std::optional<SpecificationEnd> ModeAction::Rank(Answers& answers, LineSink& output) {
    const std::optional<mpz_class> place = PlaceAsked(answers, options_);
    output.Add(place ? mpz_class(*place + 1).get_str() : "0");
    return std::nullopt;
}

template <class Answers>
std::optional<SpecificationEnd> ModeAction::Draw(Answers& answers, LineSink& output) {
    if constexpr (std::is_same_v<Answers, PosetAnswers>) {
        const bool perfect = options_.sampler == Options::Sampler::kPerfect ||
                             (options_.sampler == Options::Sampler::kBySize &&
                              !ApproximateAnswers::ExactEnginesServe(*order_));
        if (perfect) return PerfectDraws(output);
        Logged(kDrawnExactly);
    }
    // No ordering, a cycle: nothing drawn, and no block taken. Not by the
    // count, which may be worked out apart from what the draws read.
    if (!answers.HasOrderings()) return std::nullopt;
    // The number made only when a progress line asks for it.
    const ProgressScope scope(progress_, LineBytes(answers, output), [draws = options_.draws] {
        return mpz_class(static_cast<unsigned long>(draws));
    });
    // Blocks are numbered through the run, so that each specification draws
    // from streams of its own.
    nextBlock_ += answers.Draw(seed_, nextBlock_, options_.draws, output);
    return std::nullopt;
}

std::optional<SpecificationEnd> ModeAction::PerfectDraws(LineSink& output) {
    Logged(kDrawnPerfectly);
    // A cycle of letters: nothing drawn, and no block taken.
    if (order_->HasCycle()) return std::nullopt;
    const ProgressScope scope(progress_, LineBytes(*order_, output), [draws = options_.draws] {
        return mpz_class(static_cast<unsigned long>(draws));
    });
    ApproximateAnswers approximate(*order_);
    nextBlock_ += approximate.Draw(seed_, nextBlock_, options_.draws, output);
    return std::nullopt;
}

template <class Answers>
std::optional<SpecificationEnd> ModeAction::Stats(Answers& answers, LineSink& output) {
    if constexpr (std::is_same_v<Answers, PosetAnswers>) {
        if (options_.approx &&
            (options_.estimator || !ApproximateAnswers::ExactEnginesServe(*order_))) {
            EstimatedStats(output);
            return std::nullopt;
        }
    }
    if (options_.approx) Logged(kFoundExactly);
    const PlaceStatistics& stats = answers.Statistics();
    if (plot_ && options_.plot->IsStandardOutput()) {
        // The picture alone on standard output.
    } else if (options_.json) {
        json_.Write(stats, output);
    } else {
        table_.Write(stats, output);
    }
    if (plot_) plot_->Write(stats, output);
    return std::nullopt;
}

void ModeAction::FinishRun() {
    if (plot_) plot_->Finish();
}

}  // namespace orderings::cli
