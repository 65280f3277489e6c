// Pins and skewers by rooks along ranks and files.
#include "eval/evaluator.h"

namespace vardle {

// Not written yet: contributes 0 and leaves the king masks at 0.
int16_t CEvaluator::evalRookLines() {
    return 0;
}

} // namespace vardle
