// A relation entered into the engine's Precedes, made as a value, and
// entered into a state of the literal reference, for the suites that
// compare the two.
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "line_helpers.h"
#include "literal_engine.h"
#include "memory_lines.h"
#include "random_relations.h"

namespace test_support {

struct BothRelations {
    std::string variables;
    std::string pairs;
    orderings::Relation relation;
    literal::State state;  // counters at zero, like the engine's

    BothRelations(std::string variablesGiven, std::string pairsGiven)
        : variables(std::move(variablesGiven)),
          pairs(std::move(pairsGiven)),
          relation(MakeRelation(variables, pairs)) {
        SetRelation(pairs);
        literal::EnterPairs(state, pairs);
    }

    // The literal search's orderings of the whole variable string; adds its
    // steps to `state`.
    std::string ReferenceText() {
        test_support::MemoryLines lines;
        literal::GenerateOrderings(state, variables, "", lines);
        return lines.GetText();
    }
};

inline std::ostream& operator<<(std::ostream& os, const BothRelations& both) {
    return os << '"' << both.variables << "\" / \"" << both.pairs << '"';
}

}  // namespace test_support
