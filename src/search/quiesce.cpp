// Quiescence: stand pat on the evaluation, then captures with delta pruning; in check the
// evasions decide whether standing pat is allowed.
#include "eval/evaluator.h"
#include "search/search_state.h"

#include <cstdlib>

namespace vardle {

int CSearchState::quiesce(int a, int b) {
    const int p = board->ply;
    pvTable->startNode(p);
    // The parent, at ply p - 1, negates this to p - 32001, exactly its own starting best when it
    // has no stand-pat score. At p = 5 both are -31996, so an illegal move never raises best, and
    // a node with only illegal evasions returns the mate score.
    if (board->canCaptureKing()) return ScoreKingCapture - p;
    if (p > selDepth) {
        if (p >= MaxSearchPly) return 0;
        selDepth = int16_t(p);
        engine->reportDepth(iteration, p);
    }

    int best = p - ScoreMate;
    const bool inCheck = board->inCheck();
    const int e = inCheck ? evaluate(ScoreWidestLow, ScoreWidestHigh) : evaluate(a, b);
    if (!inCheck) {
        if (e > a) {
            if (e >= b) return e;
            a = e;
        }
        best = e;
    }

    board->prepareMoves(true);
    if (inCheck) {
        const PlyRecord& record = *board->pPly;
        if (record.nGoodEvasions == 0 && e + 60 <= a) return e;
        if ((record.nGoodEvasions > 0 || record.nNeutralEvasions > 0) && std::abs(b) < MateBound &&
            !hasThreat(e - b - 60)) {
            best = e; // stand pat and keep to the captures
            if (e > a) a = e;
        } else {
            best = p - ScoreMate;
            // The list prepared above was for captures only; a node that may not stand pat has to
            // try every evasion before it can call itself mated.
            board->prepareMoves(false); // every evasion
        }
    }

    const Colour them = board->opponent;
    int16_t v = 0;
    while (best < b) {
        Move m = board->getNextMove(v);
        if (m == NoMove) break;
        // With e = 0 and a = 300, a move with v = 100 reaches only 280 and is skipped unless keep
        // holds; v = 130 reaches 310 and is searched.
        if (!inCheck && v + e + 180 <= a) {
            bool keep =
                (v >= 0 && PieceValue[m.captured()] + e - 20 > a && board->givesDirectCheck(m)) ||
                board->givesDiscoveredCheck(m) || board->pState->nPieces[them] < 5;
            if (!keep) continue;
        }
        evaluator->prefetch(board->keyAfter(m));
        board->makeMove(m);
        int s = -quiesce(-b, -a);
        board->unmakeMove();
        if (s > best) {
            best = s;
            // Must follow the child's search, which leaves its line in row p + 1.
            pvTable->update(p, m);
            if (s > a) a = s;
        }
    }
    return best;
}

} // namespace vardle
