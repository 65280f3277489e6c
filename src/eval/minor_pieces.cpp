// Knights, bishops, development and control of the centre.
#include "eval/evaluator.h"

namespace vardle {

// Not written yet: contributes 0.
int16_t CEvaluator::evalKnights() {
    return 0;
}

// Not written yet: contributes 0 and never reports opposite-coloured bishops.
int16_t CEvaluator::evalBishops() {
    return 0;
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalDevelopment() {
    return 0;
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalCentreControl() {
    return 0;
}

} // namespace vardle
