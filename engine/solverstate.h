// The working values of the step-and-convergence routine the solvers share. A fresh solve
// initializes them; nothing carries over between solves.
#pragma once

#include <cstdint>

struct SolverState {
    int16_t firstStep = 1;       // 1 until the first call has run
    double residual = 0;         // of the last computation
    double firstResidual = 0;    // at the start value; after the first move, the change it caused
    double lastResidual = 0;     // of the previous step, for the sign logic
    double prevResidual1 = 1.0;  // the last two residuals, for the stall test
    double prevResidual2 = 2.0;
    int16_t stepCount = 0;       // steps of the payment and principal searches
    double periodsCap = 0;       // the largest number of periods the block allowed, 0 while none was needed
    int16_t computed = 0;        // 1 when the last computation ran to its end
    double firstMoveScale = 1.0; // the payment's or principal's first move, as a share of the start value
    int16_t amountsMerged = 0;   // the payment search's first amounts are already in the entries
    double typedPayment = 0;     // the payment before that search, as a build would have merged it
};
