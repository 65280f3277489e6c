// The alpha-beta search of one node below the root: draw and hash tests, razoring and futility,
// the horizon with quiescence and mate candidates, null move, and the move loop with a reduced
// scout for quiet moves.
#include "eval/evaluator.h"
#include "search/history.h"
#include "search/search_hash.h"
#include "search/search_state.h"

#include <cstdlib>

namespace vardle {

namespace {

constexpr uint8_t SpecialFlags = FlagCapture | FlagEnPassant | FlagCastling | FlagPromotion;

bool isQuietMove(Move m) {
    return (m.flags & SpecialFlags) == 0;
}

} // namespace

void CSearchState::pushKey() {
    int p = board->ply;
    bool fits = engine->nKeys < KeyHistorySize;
    if (fits) engine->keyHistory[engine->nKeys++] = board->pState->fullKey;
    keyPushed[p] = fits;
}

void CSearchState::popKey() {
    int p = board->ply;
    if (keyPushed[p]) --engine->nKeys;
    keyPushed[p] = false;
}

void CSearchState::prefetchChild(Move m) const {
    const HashKey childKey = board->keyAfter(m);
    searchHash->prefetch(childKey);
    evaluator->prefetch(childKey);
}

int CSearchState::evaluate(int low, int high) {
    int16_t written = 0;
    if (board->side == White) return evaluator->evaluate(int16_t(low), int16_t(high), &written);
    return -evaluator->evaluate(int16_t(-high), int16_t(-low), &written);
}

// Entries of the same side to move since the last irreversible move; the count never reaches
// below the start of the history.
bool CSearchState::isRepetition(HashKey key, int reversiblePlies) const {
    if (reversiblePlies < 4) return false;
    int oldest = engine->nKeys - reversiblePlies;
    for (int i = engine->nKeys - 2; i >= oldest && i >= 0; i -= 2)
        if (engine->keyHistory[i] == key) return true;
    return false;
}

bool CSearchState::isDraw() {
    if (isRepetition(board->pState->fullKey, board->pState->fiftyMoves)) return true;
    if (board->pState->fiftyMoves <= 100) return false;
    if (!board->inCheck()) return true;
    // Checkmate outranks the fifty-move rule.
    board->prepareMoves(false);
    return board->pPly->moveCount > 0;
}

// Whether a piece of the side to move worth more than margin stands to lose more than margin.
bool CSearchState::hasThreat(int margin) const {
    for (const PieceRecord* r = board->kingRecord[board->side]->prev; r; r = r->prev) {
        if (typeOf(r->piece) == Pawn || PieceValue[r->piece] <= margin) return false;
        if (-board->squareExchangeValue(r->square) > margin) return true;
    }
    return false;
}

bool CSearchState::isFutile(Move m, int margin) const {
    int gain = 120;
    if (m.isCapture()) gain += PieceValue[m.captured()];
    if (m.isPromotion()) gain += PieceValue[m.piece] - 100;
    if (gain > margin) return false;
    int seventh = board->side == White ? 6 : 1;
    if (typeOf(m.piece) == Pawn && rankOf(m.to) == seventh) {
        gain += 851;
        if (gain > margin) return false;
    }
    return !board->givesDirectCheck(m) && !board->givesDiscoveredCheck(m);
}

// A move for ordering only, from a shallower search; there is no stop test inside.
Move CSearchState::findIIDMove(int depth, int alpha, int beta, bool allowNull) {
    (void)alpha;
    if (depth < 6 * OnePly + HalfPly) return NoMove;
    board->prepareMoves(false);
    Move best = NoMove;
    int bestScore = ScoreWidestLow;
    int a = beta - 1;
    for (Move m = board->nextMove(); !(m == NoMove); m = board->nextMove()) {
        prefetchChild(m);
        board->makeMove(m);
        int s = -search(depth / 2 + HalfPly, -beta, -a, allowNull);
        board->unmakeMove();
        if (s > bestScore) {
            bestScore = s;
            best = m;
            if (s >= beta) break;
            if (s > a) a = s;
        }
    }
    board->prepareMoves(false);
    return best;
}

int CSearchState::search(int d, int A, int B, bool allowNull) {
    // The entries of both tables this node reads were asked for before its move was made
    // (for the key without the castling rights the move took or the en passant square it made:
    // those few nodes read their entries without the early request).
    const int p = board->ply;
    Move bestMove = BlankMove;
    pvTable->startNode(p);

    if (board->canCaptureKing()) return ScoreKingCapture - p;
    if (isDraw()) return 0;
    // Nothing below may make a move deeper than the board's ply records reach.
    if (p >= MaxSearchPly) return 0;

    pushKey();
    const bool inCheck = board->inCheck();
    if (inCheck) board->prepareMoves(false);

    // Extensions, damped deep in the tree and as the tree grows.
    int ext = computeExtension();
    if (ext != 0) {
        if (p > 2 * iteration)
            ext /= 2;
        else if (extensionDivisor > 256)
            ext = ext * 256 / extensionDivisor;
    }
    d += ext;
    if (d < OnePly && inCheck) {
        ext += OnePly - d;
        d = OnePly;
    }

    // Razoring and futility one ply above the horizon.
    bool futile = false;
    int futilityMargin = 0;
    if (d >= OnePly && d < 2 * OnePly && !inCheck && ext == 0) {
        int e = evaluate(ScoreWidestLow, ScoreWidestHigh);
        if (e - 50 >= B && B > -MateBound && !hasThreat(e - B - 50)) d -= OnePly;
        if (e + 170 <= A && A < MateBound) {
            futile = true;
            futilityMargin = A - e;
        }
    }

    int a = A;
    int b = B;
    Hashentry entry = EmptyHashentry;
    uint8_t marks = 0;
    bool hit = searchHash->probe(board->pState->fullKey, entry);
    if (hit) {
        bestMove = entry.move;
        marks = entry.flags & ~Hashentry::BoundMask;
        int bound = entry.flags & Hashentry::BoundMask;
        if (entry.depth >= d / OnePly) {
            int s = entry.score;
            if (bound == Hashentry::Exact) {
                if (s > MateBound) s = s - p + 1;
                if (s < -MateBound) s = s + p - 1;
                popKey();
                return s <= B ? s : B;
            }
            if (bound == Hashentry::UpperBound) {
                if (s <= A) {
                    popKey();
                    return A;
                }
                if (s < B) b = s;
            }
            if (bound == Hashentry::LowerBound) {
                if (s >= B) {
                    popKey();
                    return B;
                }
                if (s > A) a = s;
            }
        }
        if (entry.depth >= d / OnePly - 3 &&
            (bound == Hashentry::Exact || bound == Hashentry::UpperBound) && entry.score < B)
            allowNull = false;
    } else {
        entry.setKey(board->pState->fullKey);
        bestMove = findIIDMove(d, A, B, allowNull);
    }

    int16_t tablebaseScore = 0;
    if (probeTablebase(tablebaseScore)) {
        popKey();
        return tablebaseScore;
    }

    if ((marks & MarkCandidateCutoff) && d < OnePly) {
        d += OnePly;
        ext += OnePly;
    }

    int bx = p - ScoreMate;
    if (d < OnePly) {
        // The horizon.
        popKey();
        int q = quiesce(A, B);
        if (q <= A) {
            if (board->mateInOne(board->side)) {
                entry.move = bestMove;
                entry.setBound(A, B, ScoreMateInOne - p, d / OnePly, p, marks);
                searchHash->store(entry);
                return ScoreMateInOne - p;
            }
            if (board->pPly->nCandidates > 0) {
                pushKey();
                d = OnePly;
                Move m;
                bool cutoff = false;
                while (board->popCandidate(m)) {
                    prefetchChild(m);
                    board->makeMove(m);
                    int s = -search(0, -b, -a, false);
                    board->unmakeMove();
                    if (engine->mustStop()) {
                        popKey();
                        return 0;
                    }
                    if (s > a) {
                        pvTable->update(p, m);
                        if (s >= b) {
                            marks |= MarkCandidateCutoff;
                            bx = s;
                            bestMove = m;
                            cutoff = true;
                            break;
                        }
                        a = s;
                    }
                    if (s >= q) q = s;
                }
                if (cutoff) goto end;
                popKey();
            }
        }
        // A side that has checked with each of its last four moves, the last two with the same
        // piece, may be giving perpetual check.
        if (q < b && q < 0 && p > 6) {
            const PlyRecord* plies = board->pFirstPly;
            bool checking = plies[p - 1].bInCheck && plies[p - 3].bInCheck &&
                            plies[p - 5].bInCheck && plies[p - 7].bInCheck;
            if (checking && plies[p - 4].moveMade.to == plies[p - 2].moveMade.from) {
                int r = startPerpetual(plies[p - 2].moveMade.to);
                if (r >= 0) q = r;
            }
        }
        return q;
    }

    // Interior node.
    if (--pollCountdown <= 0) {
        pollCountdown = 5000;
        if (engine->stopDuringSearch()) {
            popKey();
            return 0;
        }
    }
    if (--deepSampleCountdown <= 0) {
        deepSampleCountdown = 255;
        if (p > 2 * iteration) ++extensionDivisor;
    }
    if (A >= ScoreMateInOne - p) {
        popKey(); // no mate can beat alpha
        return A;
    }

    // The opponent threatens mate: extend once.
    if (marks & MarkMateThreat) {
        allowNull = false;
        int bound = entry.flags & Hashentry::BoundMask;
        bool refuted = hit && (bound == Hashentry::LowerBound || bound == Hashentry::Exact) &&
                       !bestMove.isEmpty() && !bestMove.isCapture();
        if ((marks & MarkThreatExtended) || ((marks & MarkMateThreatSeen) && refuted)) {
            int t = OnePly - ext;
            if (t > 0) {
                if (p >= 2 * iteration) t /= 2;
                ext += t;
                d += t;
            }
            marks |= MarkThreatExtended;
        }
    }

    // Null move.
    if (allowNull && d >= 3 * OnePly && !inCheck && A + 1 == B) {
        int pieces = board->pState->nPieces[board->side] - board->pPly->pawns.nPawns[board->side];
        if (d <= 6 * OnePly || pieces > 2) {
            int R = d >= 6 * OnePly + HalfPly ? 4 * OnePly : 3 * OnePly;
            prefetchChild(NullMove);
            board->makeMove(NullMove);
            int s = -search(d - R, -B, 1 - B, false);
            board->unmakeMove();
            if (engine->mustStop()) {
                popKey();
                return 0;
            }
            if (s >= B) {
                popKey();
                return B;
            }
            if (s < -MateBound) marks |= MarkMateThreat | MarkMateThreatSeen;
        }
    }

    {
        // The move loop: the hash or IID move first, then the generator.
        if (!inCheck) board->prepareMoves(false);
        // A move from the hash table could belong to another position with the same key.
        if (!bestMove.isEmpty() && !board->isLegal(bestMove)) bestMove = BlankMove;
        if (bestMove.isEmpty())
            bestMove = board->nextMove();
        else
            board->pPly->excludedMove = bestMove;
        if (bestMove == NoMove) goto end;

        prefetchChild(bestMove);
        board->makeMove(bestMove);
        int s = -search(d - OnePly, -b, -a, true);
        board->unmakeMove();
        if (engine->mustStop()) {
            popKey();
            return 0;
        }
        bx = s;
        if (s > a) {
            pvTable->update(p, bestMove);
            if (s >= b) goto end;
            a = s;
        }

        int16_t v = 0;
        for (Move m = board->getNextMove(v); !(m == NoMove); m = board->getNextMove(v)) {
            if (futile && isFutile(m, futilityMargin)) {
                if (bx < A && board->isMoveLegal(m)) {
                    bestMove = m;
                    bx = A;
                }
                continue;
            }
            prefetchChild(m);
            board->makeMove(m);
            bool scouted = false;
            if (d >= 4 * OnePly && d <= 6 * OnePly && !board->inCheck() && ext == 0 && !inCheck &&
                !(!isQuietMove(m) && v > 0) && std::abs(a) < MateBound &&
                !board->givesDirectCheck(m)) {
                int t = a - 20;
                s = -search(d - (2 * OnePly + HalfPly), -t - 1, -t, true);
                scouted = s <= t;
            }
            if (!scouted) s = -search(d - OnePly, -a - 1, -a, true);
            board->unmakeMove();
            if (engine->mustStop()) {
                popKey();
                return 0;
            }
            if (a < s && s < b) {
                board->makeMove(m);
                s = -search(d - OnePly, -b, -s, true);
                board->unmakeMove();
                if (engine->mustStop()) {
                    popKey();
                    return 0;
                }
            }
            if (s > bx) {
                bx = s;
                bestMove = m;
                pvTable->update(p, m);
                if (s >= b) break;
                if (s > a) a = s;
            }
        }
    }

end:
    if (bx >= B && !bestMove.isEmpty() && isQuietMove(bestMove)) {
        board->pPly->killer = bestMove;
        recordHistory(*board, bestMove, d / OnePly);
    }
    if (bx <= p - ScoreMate && !inCheck && bx <= A) bx = 0; // stalemate
    if (bx > A) entry.move = bestMove;
    entry.setBound(A, B, bx, d / OnePly, p, marks);
    searchHash->store(entry);
    popKey();
    return bx;
}

} // namespace vardle
