// The search driver: the root list, iterative deepening with aspiration windows, the root
// search with widening re-searches, and the reports to the host.
#include "search/history.h"
#include "search/search_hash.h"
#include "search/search_state.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vardle {

namespace {

// Aspiration factor in percent by iteration number; iteration 60 keeps the last value.
constexpr std::array<int, 61> AspirationFactor = [] {
    // iterate indexes this by iteration number, so MaxIterations must not exceed 60. From
    // iteration 50 the factor is 0, which leaves both margins at iterate's floor of 10.
    std::array<int, 61> f{100, 100, 100, 99, 97, 95, 92, 89, 85, 81, 76, 71, 65, 59, 52};
    for (int i = 15; i <= 49; ++i) f[i] = 50;
    for (int i = 50; i <= 60; ++i) f[i] = 0;
    return f;
}();

// Root moves are searched a little less than half a ply deeper than the iteration's plies.
constexpr int RootDepthExtra = 60;

// Re-search window steps: 100, 400, then the full bound.
constexpr std::array<int, 2> ResearchStep = {100, 400};

} // namespace

CSearchState::CSearchState()
    : pvTable(new CPVTable), perpetualHash(new CPerpetualHash(PerpetualEntries)) {
    std::fill(std::begin(rootMoves), std::end(rootMoves), BlankMove);
    std::fill(std::begin(rootScores), std::end(rootScores), int16_t(0));
}

CSearchState::~CSearchState() = default;

void CSearchState::clear() {
    perpetualHash->clear();
}

// The pointers are stored first because setupRoot already works through them. Only a root with two
// or more legal moves is searched; the other cases answer directly, and a single legal move is
// returned with score 0.
void CSearchState::think(CSearchHost* host, CVBoard* searchBoard, CEvaluator* eval,
                         CSearchHash* hash, Move& bestMove, int16_t& score) {
    engine = host;
    board = searchBoard;
    evaluator = eval;
    searchHash = hash;
    setupRoot();
    if (board->canCaptureKing()) {
        bestMove = NoMove;
        score = ScoreKingCapture;
    } else if (nRootMoves == 0) {
        bestMove = NoMove;
        score = ScoreWidestLow;
    } else if (nRootMoves == 1) {
        bestMove = rootMoves[0];
        score = 0;
        engine->reportDepth(1, 1);
        rootMoves[1] = NullMove; // ends the line of the report
        engine->reportCurrentMove(bestMove, 1, 1);
        engine->reportNodes(board->nNodes);
        engine->newPV(rootMoves, 0, 0);
    } else {
        iterate(bestMove, score);
        // The count otherwise reaches the host only between root moves, so a stop during a
        // long one would leave the host with a figure seconds old.
        engine->reportNodes(board->nNodes);
    }
}

void CSearchState::setupRoot() {
    board->nNodes = 0;
    searchHash->newSearch();
    ageHistory(*board);
    nRootMoves = 0;
    // A position in which the side to move can take the king is illegal, and no move may be
    // made in it: the king would be among the captured pieces.
    if (!board->canCaptureKing()) {
        board->prepareMoves(false);
        for (Move m = board->nextMove(); !(m == NoMove); m = board->nextMove()) {
            board->makeMove(m);
            // Legality is tested with the move made, and the unmake below runs for rejected moves
            // too. Legal moves beyond MaxRootMoves are dropped, which keeps the writes inside both
            // arrays.
            if (!board->canCaptureKing() && nRootMoves < MaxRootMoves) {
                rootMoves[nRootMoves] = m;
                rootScores[nRootMoves] = ScoreWidestLow;
                ++nRootMoves;
            }
            board->unmakeMove();
        }
    }
    if (nRootMoves < MaxRootMoves) rootMoves[nRootMoves] = BlankMove;
    orderRootMoves();
    selDepth = 0;
    nStableIterations = 0;
    pollCountdown = 5000;
    deepSampleCountdown = 255;
    extensionDivisor = 200;
    pvTable->startNode(0);
}

// Winning exchanges first, a piece in danger moving away next, near our king last.
void CSearchState::orderRootMoves() {
    Square king = board->kingSquare[board->side];
    for (int i = 0; i < nRootMoves; ++i) {
        Move m = rootMoves[i];
        // A piece that would be lost where it stands has a negative square value, so subtracting
        // it raises the score of moving away. With an even exchange, a square value of -300 and
        // king distances 2 and 3, the move scores 0 + 300 - 5 = 295.
        rootScores[i] = int16_t(board->exchangeValue(m) - board->squareExchangeValue(m.from) -
                                kingDistance(m.from, king) - kingDistance(m.to, king));
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < nRootMoves; ++i) {
            if (rootScores[i] < rootScores[i + 1]) {
                std::swap(rootScores[i], rootScores[i + 1]);
                std::swap(rootMoves[i], rootMoves[i + 1]);
                swapped = true;
            }
        }
    }
}

void CSearchState::iterate(Move& bestMove, int16_t& score) {
    const int lines = std::max(1, std::min<int>(nLines, nRootMoves));
    // The first search runs with the full window; later ones use the margins computed at the end
    // of the previous pass.
    int low = ScoreWidestLow;
    int high = ScoreWidestHigh;
    int previous = 0;
    int spread = 0;
    int s = 0;
    for (int i = 1; i <= MaxIterations; ++i) {
        for (int k = 0; k < lines; ++k) {
            nodesAtIterationStart = board->nNodes;
            // Until iteration 4 the flag stays false, and searchRoot clears it again when the
            // first move fails low. This line sets it anew for each line of each iteration.
            engine->bCanStopSearch = i > 3;
            iteration = int16_t(i);
            engine->reportDepth(i, selDepth);
            Move move = NoMove;
            int16_t lineScore = 0;
            searchRoot(i - 1, low, high, k, move, lineScore);
            if (k == 0) {
                ++nStableIterations;
                bestMove = move;
                score = lineScore;
                s = lineScore;
                checkEasyMove(bestMove);
            }

            // The next window around line 0's score, wider for odd iterations above, narrower
            // as the score settles.
            int lowMargin = i % 2 ? 40 : 30;
            // At s = -600 in an odd iteration the score is capped at -500, which adds 16 and makes
            // the low margin 56. At s = 200 the high margin becomes 40 + 10 = 50.
            int highMargin = i % 2 ? 40 : 50;
            if (s < 0)
                lowMargin += std::abs(std::max(s, -500) / 30);
            else
                highMargin += std::abs(std::min(s, 500) / 20);
            lowMargin = lowMargin * AspirationFactor[i] / 100;
            highMargin = highMargin * AspirationFactor[i] / 100;
            if (i > 3) {
                // Half the old spread carries over, so one quiet iteration does not close the
                // window at once. With s 10 away from previous and spread 20, c is 20 and
                // narrowing is 50 * 3 / 4 + 25 = 62 percent. Since spread is at least 15 and c
                // below 40, narrowing lies between 52 and 97.
                int c = std::abs(s - previous) + spread / 2;
                spread = c < 15 ? 15 : c;
                if (c < 40) {
                    int narrowing = spread * 100 / 40 * 3 / 4 + 25;
                    lowMargin = lowMargin * narrowing / 100;
                    highMargin = highMargin * narrowing / 100;
                }
            }
            previous = s;
            // The floor keeps low below high even when the percentages round a margin down to
            // nothing.
            lowMargin = std::max(lowMargin, 10);
            highMargin = std::max(highMargin, 10);
            low = std::max(s - lowMargin, ScoreWidestLow);
            high = std::min(s + highMargin, ScoreWidestHigh);

            bool iterationDone = k == lines - 1;
            if (iterationDone && std::abs(s) > MateBound && ScoreWidestHigh - std::abs(s) <= i &&
                i > 4)
                return; // a mate within the searched depth
            if (engine->stopAfterIteration()) return;
            if (iterationDone && nNonLosing == 1) return; // only one move is not mated
        }
    }
}

void CSearchState::searchRoot(int d, int low, int high, int k, Move& move, int16_t& score) {
    // d is the iteration number less one, so the first iteration searches with RootDepthExtra
    // alone.
    const int D = d * OnePly + RootDepthExtra;
    int best = ScoreWidestLow;
    nNonLosing = 0;
    // Slots before k hold the lines already found in this iteration and are left out.
    for (int i = k; i < nRootMoves; ++i) {
        Move m = rootMoves[i];
        engine->reportCurrentMove(m, i + 1, nRootMoves);
        engine->reportNodes(board->nNodes);
        if (i == k) {
            prefetchChild(m);
            board->makeMove(m);
            int s = -search(D, -high, -low, true);
            board->unmakeMove();
            // A score from an interrupted search means nothing, so it is dropped before it reaches
            // the list. The move has been unmade by then, which leaves the board at the root.
            if (engine->mustStop()) break;
            move = m;
            if (s <= low) {
                nStableIterations = 0;
                s = researchRootMove(low, high, s, d, m, k);
                if (engine->mustStop()) break;
                engine->bCanStopSearch = 0;
                engine->bWouldHaveStoppedIfNotPondering = 0;
                uint32_t n = board->nNodes;
                // s is now the re-searched score. With low at 100, a result of 30 is more than 60
                // below and asks for the larger time change, while 50 asks for the smaller one.
                // Below 60000 nodes the limits stay as they are.
                if (s + 60 < low) {
                    if (n > 500000)
                        engine->adjustTimeLimits(260, -4);
                    else if (n > 60000)
                        engine->adjustTimeLimits(180, -3);
                } else {
                    if (n > 500000)
                        engine->adjustTimeLimits(150, -2);
                    else if (n > 60000)
                        engine->adjustTimeLimits(120, -1);
                }
            } else if (s >= high) {
                s = researchRootMove(low, high, s, d, m, k);
                if (engine->mustStop()) break;
                if (board->nNodes > 60000) engine->adjustTimeLimits(130, 1);
            }
            // The saved line is what restoreLine brings back if a later move's fail high
            // collapses, since the re-search overwrites row 0.
            pvTable->update(0, m);
            pvTable->saveLine();
            engine->reportNodes(board->nNodes);
            engine->newPV(pvTable->row(0), int16_t(s), 0);
            rootScores[k] = int16_t(s);
            best = s;
            if (s > -MateBound) ++nNonLosing;
            if (engine->stopAfterFirstRootMove()) break;
            nodesFirstMove = board->nNodes - nodesAtIterationStart;
            continue;
        }

        // From iteration 4 the window is just (best, best + 1), enough to show whether the move
        // beats the best. Before that the lower bound stays open, so a weaker move can return a
        // score well below best.
        int a = d > 2 ? best : ScoreWidestLow;
        prefetchChild(m);
        board->makeMove(m);
        int s = -search(D, -best - 1, -a, true);
        board->unmakeMove();
        if (engine->mustStop()) break;
        bool toSecondSlot = false;
        if (s > best) {
            engine->bWouldHaveStoppedIfNotPondering = 0;
            nStableIterations = 0;
            s = researchRootMove(a, best + 1, s, d, m, k);
            if (engine->mustStop()) break;
            if (s <= best) {
                // The fail high did not hold: the previous line stands.
                pvTable->restoreLine();
                engine->reportNodes(board->nNodes);
                engine->newPV(pvTable->row(0), int16_t(best), 0);
                toSecondSlot = true;
                uint32_t n = board->nNodes;
                if (n > 500000)
                    engine->adjustTimeLimits(170, -2);
                else if (n > 60000)
                    engine->adjustTimeLimits(135, -1);
            }
            if (s > best) {
                move = m;
                best = s;
            }
        }
        rootScores[i] = int16_t(s);
        if (s > -MateBound) ++nNonLosing;
        if (toSecondSlot) {
            // The move that nearly succeeded is tried second next time, and the moves between
            // slide down in unchanged order. With k = 0 and i = 4, slots 1 to 3 move to 2 to 4 and
            // m takes slot 1.
            for (int j = i; j > k + 1; --j) {
                rootMoves[j] = rootMoves[j - 1];
                rootScores[j] = rootScores[j - 1];
            }
            rootMoves[k + 1] = m;
            rootScores[k + 1] = int16_t(s);
        }
        // Slot k holds the old best, so this is true only when m has just raised it. Moving m
        // there makes it the first move searched with the full window in the next iteration.
        if (best > rootScores[k]) {
            for (int j = i; j > k; --j) {
                rootMoves[j] = rootMoves[j - 1];
                rootScores[j] = rootScores[j - 1];
            }
            rootMoves[k] = m;
            rootScores[k] = int16_t(best);
            move = m;
            pvTable->update(0, m);
            pvTable->saveLine();
            engine->reportNodes(board->nNodes);
            engine->newPV(pvTable->row(0), int16_t(best), 0);
        }
        if (engine->stopAfterAnyRootMove()) break;
    }
    // The answer is read from slot k, so a stop in the middle of the list still returns the best
    // move finished so far.
    move = rootMoves[k];
    score = rootScores[k];
}

// Expects s at or outside (low, high), so that each pass widens one side. A fail high at 70
// searches (69, 170); a further one at 200 searches (199, 600), and a third opens the upper bound
// fully. After a stop the returned score is meaningless, so callers test mustStop before using it.
int CSearchState::researchRootMove(int low, int high, int s, int d, Move m, int k) {
    int lowFails = 0;
    int highFails = 0;
    int floor = ScoreWidestLow;
    int ceiling = ScoreWidestHigh;
    int alpha = low;
    int beta = high;
    for (;;) {
        if (s >= beta) {
            pvTable->update(0, m);
            engine->reportNodes(board->nNodes);
            engine->newPV(pvTable->row(0), int16_t(s), 1);
            beta = highFails < 2 ? s + ResearchStep[highFails] : ScoreWidestHigh;
            // floor and ceiling remember how far each side has been widened. If a fail low at 0
            // gives (-100, 1) and the next search returns 1, the window becomes (-100, 101)
            // instead of losing the lower bound already opened.
            beta = std::min(std::max(beta, floor), ScoreWidestHigh);
            floor = beta;
            alpha = std::max(std::min(ceiling, s - 1), ScoreWidestLow);
            ++highFails;
        }
        if (s <= alpha) {
            pvTable->update(0, m);
            if (k == 0) {
                engine->reportNodes(board->nNodes);
                engine->newPV(pvTable->row(0), int16_t(s), -1);
            }
            alpha = lowFails < 2 ? s - ResearchStep[lowFails] : ScoreWidestLow;
            alpha = std::max(std::min(alpha, ceiling), ScoreWidestLow);
            ceiling = alpha;
            beta = std::min(std::max(floor, s + 1), ScoreWidestHigh);
            ++lowFails;
        }
        prefetchChild(m);
        board->makeMove(m);
        s = -search(d * OnePly + RootDepthExtra, -beta, -alpha, true);
        board->unmakeMove();
        // Each pass adds one fail and the third on either side ends the loop, so there are at most
        // five searches.
        if (engine->mustStop() || (alpha < s && s < beta) || lowFails >= 3 || highFails >= 3)
            return s;
    }
}

// A capture that stays best with little effort ends the search sooner; a few well-known
// greedy captures earn more time.
void CSearchState::checkEasyMove(Move m) {
    const uint32_t nodes = board->nNodes;
    // The effort is counted within the current iteration. If it took 30000 nodes and the first
    // move 12000, the others took 18000, and 12000 is above half of that, so the move passes this
    // test.
    nodesOtherMoves = nodes - nodesAtIterationStart - nodesFirstMove;
    if (nStableIterations > 1 && nodes > 50000 && nodesFirstMove > nodesOtherMoves / 2 &&
        m.isCapture() && board->attacks[board->opponent][m.to] == 0 &&
        typeOf(m.captured()) != Pawn) {
        engine->decreaseTimeLimits(80, 0);
        // Restarting the count means at least two more stable iterations must pass before time is
        // cut again.
        nStableIterations = 0;
    }
    if (!m.isCapture()) return;
    const bool white = colourOf(m.piece) == White;
    const PieceCode type = typeOf(m.piece);
    const PieceCode victim = typeOf(m.captured());
    const Square to = m.to;
    // Only the pawn grab waits until the search has some size; the cornered rook never does.
    bool greedyPawn =
        nodes > 60000 && victim == Pawn &&
        ((type == Queen && to == (white ? B7 : B2)) ||
         (type == Bishop && (white ? (to == A7 || to == H7) : (to == A2 || to == H2))));
    bool greedyRook = victim == Rook && type == Knight &&
                      (white ? (to == A8 || to == H8) : (to == A1 || to == H1));
    if (greedyPawn || greedyRook) engine->adjustTimeLimits(115, 0);
}

} // namespace vardle
