#include "engine/ordering_generator.h"

#include "engine/backtracking_walk.h"
#include "engine/line_block_writer.h"
#include "engine/position_relation.h"
#include "engine/precedence.h"
#include "engine/relation_structure.h"
#include "engine/step_count_table.h"
#include "engine/topological_walk.h"

namespace orderings {

namespace {

// Takes lines and keeps none.
class DiscardingSink final : public LineSink {
public:
    void Add(std::string_view) override {}
    void AddLines(std::string_view) override {}
};

}  // namespace

StepCounts StepCountsOf(std::string_view variables) {
    if (const auto steps = detail::CountSteps(detail::RelationStructure(variables))) return *steps;
    // A component too large for a table: the search itself, with nothing
    // written.
    DiscardingSink nowhere;
    detail::LineBlockWriter out(nowhere);
    return detail::BacktrackOrderings(variables, {}, out);
}

void GenerateOrderings(std::string_view remaining, std::string_view prefix, LineSink& output) {
    // Up to this many letters the search itself lists and counts in one
    // pass faster than the tables can be set up.
    constexpr std::size_t kSearchedLetters = 5;
    const bool search = !prefix.empty() || remaining.size() <= kSearchedLetters;
    StepCounts steps;
    {
        detail::LineBlockWriter out(output);
        if (search) {
            steps = detail::BacktrackOrderings(remaining, prefix, out);
        } else {
            detail::WriteTopologicalOrders(detail::PositionRelation(remaining), out);
        }
        out.Flush();
    }
    if (!search) steps = StepCountsOf(remaining);
    GeneratorSteps = WrapAdd(GeneratorSteps, steps.generator);
    ControllerSteps = WrapAdd(ControllerSteps, steps.controller);
}

}  // namespace orderings
