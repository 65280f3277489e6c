// King and pawns: the cached king placement and shelter record, and the king's safety and
// freedom valued on every call.
#include "eval/evaluator.h"

namespace vardle {

// Not written yet: the record holds zeros (its pawn-ending score too), so king placement,
// shelter, passed-pawn bases and pawn endings add nothing.
void CEvaluator::computeKingPawn(KingPawnRecord* out) {
    *out = KingPawnRecord{};
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalKingSafety() {
    return 0;
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalKingFreedom() {
    return 0;
}

} // namespace vardle
