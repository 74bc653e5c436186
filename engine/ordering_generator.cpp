#include "engine/ordering_generator.h"

#include "engine/backtracking_walk.h"
#include "engine/line_block_writer.h"
#include "engine/position_relation.h"
#include "engine/precedence.h"
#include "engine/step_count_table.h"
#include "engine/topological_walk.h"

namespace orderings {

void GenerateOrderings(std::string_view remaining, std::string_view prefix, LineSink& output) {
    detail::LineBlockWriter out(output);
    StepCounts steps;
    if (prefix.empty() && remaining.size() <= detail::kMaxTablePositions) {
        const detail::PositionRelation relation = detail::MakePositionRelation(remaining);
        detail::WriteTopologicalOrders(relation, out);
        out.Flush();
        steps = detail::CountSteps(relation);
    } else {
        steps = detail::BacktrackOrderings(remaining, prefix, out);
        out.Flush();
    }
    GeneratorSteps = WrapAdd(GeneratorSteps, steps.generator);
    ControllerSteps = WrapAdd(ControllerSteps, steps.controller);
}

}  // namespace orderings
