// Pawn structure: the cached record of the pawns alone, and the weak and passed pawns valued
// against the pieces on every call.
#include "eval/evaluator.h"

namespace vardle {

// Not written yet: the record holds zeros, so the pawn structure adds nothing.
void CEvaluator::computePawnStructure(PawnRecord* out) {
    *out = PawnRecord{};
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalWeakPawns() {
    return 0;
}

// Not written yet: contributes 0.
int16_t CEvaluator::evalPassedPawns() {
    return 0;
}

} // namespace vardle
