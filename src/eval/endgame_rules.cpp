// Special endgame knowledge, chosen by the endgame type of the material record.
#include "eval/evaluator.h"

namespace vardle {

bool CEvaluator::applyEndgameRules() {
    switch (mat.endgameType) {
    case BishopVsKnight: // a lone minor each and no pawns: neither side can win
    case KnightVsBishop:
        return true;
    default:
        // The rules of the other types are not written yet: no side is marked as unable to
        // win and drawFloor stays 0.
        return false;
    }
}

} // namespace vardle
