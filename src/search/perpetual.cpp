// The perpetual-check search: a small two-sided search in which one side may only check with one
// piece and the other plays every evasion, ending in a repetition, a position that is no longer
// lost, or the king's escape. Its results are kept in CPerpetualHash.
#include "search/perpetual.h"

#include "search/search_state.h"

#include <array>
#include <new>

namespace vardle {

void CPerpetualHash::resize(uint32_t count) {
    entries = allocateZeroed<PerpetualEntry>(count);
    if (!entries) throw std::bad_alloc();
    nEntries = count;
    mask = count - 1;
    bStored = false;
}

void CPerpetualHash::clear() {
    if (!bStored) return;
    zeroEntries(entries, nEntries);
    bStored = false;
}

bool CPerpetualHash::probe(HashKey key, PerpetualEntry& out) const {
    const PerpetualEntry& slot = entries[keyHigh(key) & mask];
    if (slot.keyLow != keyLow(key) || slot.keyHigh != keyHigh(key)) return false;
    out = slot;
    return true;
}

void CPerpetualHash::store(HashKey key, int score, int depth, Square square) {
    bStored = true;
    entries[keyHigh(key) & mask] =
        PerpetualEntry{keyLow(key), keyHigh(key), int16_t(score), int16_t(depth), square};
}

namespace {

// How much room the defender's king has: its safe squares count for less than other evasions.
constexpr std::array<int, 9> SafeSquareDiscount = {0, 0, 1, 2, 3, 4, 5, 5, 5};
constexpr int MaxPerpetualPlies = 10;
constexpr int TightPerpetualPlies = 6;

} // namespace

int CSearchState::startPerpetual(Square square) {
    return perpetualCheck(square, 0);
}

// The checking side to move; its checking piece stands on sq, n plies of this search are done.
int CSearchState::perpetualCheck(Square sq, int n) {
    const int p = board->ply;
    pvTable->startNode(p);
    if (board->canCaptureKing()) return ScoreKingCapture - p;
    if (n > 0 && board->mateInOne(board->side)) return ScoreMateInOne - p;
    const PlyRecord* plies = board->pFirstPly;
    if (plies[p - 1].moveMade.to == sq) return board->isStalemate() ? 0 : p - ScoreMate;
    if (isDraw() || board->isStalemate()) return 0;
    const int e = evaluate(0, ScoreWidestHigh);
    if (e >= 0 || p >= MaxSearchPly) return e;
    // The king went back to where it came from: the checks can go round.
    if (plies[p - 1].moveMade.to == plies[p - 3].moveMade.from) return 0;
    if (--pollCountdown <= 0) {
        pollCountdown = 5000;
        if (engine->stopDuringSearch()) return 0;
    }

    pushKey();
    // With few mobile pieces every check is worth a look, even one that loses the piece.
    board->generatePieceChecks(sq, !board->hasLowMobility(board->side));
    // Checks that go back to where our piece came from, or stood, are tried last.
    const Move before = plies[p - 4].moveMade;
    board->orderCandidates(before.from, before.to);
    Move m;
    while (board->popCandidate(m)) {
        board->makeMove(m);
        const HashKey key = board->pState->fullKey;
        PerpetualEntry stored;
        int s;
        if (perpetualHash->probe(key, stored) && stored.depth <= n) {
            s = stored.score;
            pvTable->startNode(p + 1); // not searched now: the line ends with m
        } else {
            s = -perpetualEvade(m.to, n + 1);
            // A stopped search proves nothing and must not answer later searches.
            if (!engine->mustStop()) perpetualHash->store(key, s, n, m.to);
        }
        board->unmakeMove();
        if (engine->mustStop()) {
            popKey();
            return 0;
        }
        if (s >= 0) {
            pvTable->update(p, m);
            popKey();
            return s;
        }
    }
    popKey();
    return p - ScoreMate;
}

// The defending side to move, in check from the piece on sq.
int CSearchState::perpetualEvade(Square sq, int n) {
    const int p = board->ply;
    int best = p - ScoreMate;
    pvTable->startNode(p);
    if (board->canCaptureKing()) return ScoreKingCapture - p;
    // A perpetual that has lasted this long counts as achieved.
    if (isDraw() || p >= MaxSearchPly || n > MaxPerpetualPlies) return 0;

    board->prepareMoves(false);
    const PlyRecord& record = *board->pPly;
    int room = record.nEvasions;
    const int safe = record.nSafeKingSquares;
    if (safe > 0) {
        room -= SafeSquareDiscount[safe];
        if (safe == record.nEvasions) --room;
    }
    if (room > 4 || (n > TightPerpetualPlies && room > 2)) return ScoreMateInOne - p;
    if (--pollCountdown <= 0) {
        pollCountdown = 5000;
        if (engine->stopDuringSearch()) return 0;
    }

    pushKey();
    for (Move m = board->nextMove(); !(m == NoMove); m = board->nextMove()) {
        board->makeMove(m);
        const HashKey key = board->pState->fullKey;
        PerpetualEntry stored;
        int s;
        if (perpetualHash->probe(key, stored) && stored.square == sq && stored.depth <= n) {
            s = stored.score;
            pvTable->startNode(p + 1); // not searched now: the line ends with m
        } else {
            s = -perpetualCheck(sq, n + 1);
            if (!engine->mustStop()) perpetualHash->store(key, s, n, sq);
        }
        board->unmakeMove();
        if (engine->mustStop()) {
            popKey();
            return 0;
        }
        if (s > best) {
            best = s;
            if (s > 0) {
                popKey();
                return best;
            }
            pvTable->update(p, m);
        }
    }
    popKey();
    return best;
}

} // namespace vardle
