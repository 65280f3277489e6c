// The king's safety in the middlegame and its freedom to move in late endgames, on every
// evaluation.
#include "eval/evaluator.h"

namespace vardle {

// Not written yet: contributes 0.
int16_t CEvaluator::evalKingSafety() {
    return 0;
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalKingFreedom() {
    return 0;
}

} // namespace vardle
