// Mate-in-one finder and check candidates.
#include "board/vboard.h"

namespace vardle {

// The finder is not written yet: it answers "no mate" and leaves no candidates.
bool CVBoard::mateInOne(Colour c) {
    (void)c;
    pPly->nCandidates = 0;
    return false;
}

bool CVBoard::popCandidate(Move& out) {
    if (pPly->nCandidates <= 0) return false;
    out = pPly->candidates[--pPly->nCandidates];
    return true;
}

} // namespace vardle
