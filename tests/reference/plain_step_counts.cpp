// Prints the step counts of one variable string and pairs from the plain
// subset table, for the fixed expectations of the step count tests:
//   plain_step_counts VARIABLES PAIRS
// Time and memory 2^n: 28 positions take 2 GiB.
#include <cstdio>
#include <string>

#include "literal_engine.h"
#include "subset_steps.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s VARIABLES PAIRS\n", argv[0]);
        return 2;
    }
    literal::State state;
    literal::EnterPairs(state, argv[2]);
    const literal::Steps steps = literal::SubsetTableSteps(state, argv[1]);
    std::printf("generator %d; controler %d\n", static_cast<int>(steps.generator),
                static_cast<int>(steps.controller));
}
