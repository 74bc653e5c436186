#include "ordering_generator.h"

#include "exact_walk.h"
#include "line_block_writer.h"
#include "ordering_writer.h"
#include "position_relation.h"
#include "precedence.h"
#include "step_count_table.h"

namespace orderings {

void GenerateOrderings(std::string_view remaining, std::string_view prefix, LineSink& output) {
    LineBlockWriter out(output);
    StepCounts steps;
    if (prefix.empty() && remaining.size() <= kMaxTablePositions) {
        const PositionRelation relation = MakePositionRelation(remaining);
        WriteOrderings(relation, out);
        out.Flush();
        steps = CountSteps(relation);
    } else {
        steps = WalkOrderings(remaining, prefix, out);
        out.Flush();
    }
    GeneratorSteps = WrapAdd(GeneratorSteps, steps.generator);
    ControllerSteps = WrapAdd(ControllerSteps, steps.controller);
}

}  // namespace orderings
