// Rooks and queens: squares, files, the seventh rank, pressure on the king's files, and pins
// and skewers along ranks and files.
#include "eval/evaluator.h"

namespace vardle {

// Not written yet: contributes 0 and leaves the rook masks and the white and black king
// pressure counters at 0.
int16_t CEvaluator::evalRooks() {
    return 0;
}

// Queens only add pressure on the king's files, never score. Not written yet: the pressure
// counters stay at 0.
int16_t CEvaluator::evalQueens() {
    return 0;
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalRookLines() {
    return 0;
}

} // namespace vardle
