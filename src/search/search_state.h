// CSearchState: everything one search carries, and the search itself (driver, tree search,
// quiescence) as its methods.
#pragma once

#include "board/vboard.h"
#include "search/perpetual.h"
#include "search/pv_table.h"
#include "search/score.h"
#include "search/search_host.h"
#include "vardle.h"

#include <cstdint>
#include <memory>

namespace vardle {

class CEvaluator;
class CSearchHash;

// Legal positions have at most 218 moves.
constexpr int MaxRootMoves = MaxMoves;
// The iteration limit a host can count on.
constexpr int MaxIterations = VARDLE_MAX_ITERATIONS;

class CSearchState {
  public:
    CSearchState();
    ~CSearchState();
    CSearchState(const CSearchState&) = delete;
    CSearchState& operator=(const CSearchState&) = delete;

    // Empties the tables the search keeps between searches of its own.
    void clear();

    // The driver.
    void think(CSearchHost* engine, CVBoard* board, CEvaluator* evaluator, CSearchHash* searchHash,
               Move& bestMove, int16_t& score);
    void setupRoot();
    void orderRootMoves();
    void iterate(Move& bestMove, int16_t& score);
    void searchRoot(int depth, int low, int high, int line, Move& move, int16_t& score);
    int researchRootMove(int low, int high, int score, int depth, Move move, int line);
    void checkEasyMove(Move move);

    // The tree.
    int search(int depth, int alpha, int beta, bool allowNull);
    int quiesce(int alpha, int beta);
    // The static evaluation turned to the side to move.
    int evaluate(int low, int high);
    bool isDraw();
    bool isRepetition(HashKey key, int reversiblePlies) const;
    bool hasThreat(int margin) const;
    bool isFutile(Move m, int margin) const;
    Move findIIDMove(int depth, int alpha, int beta, bool allowNull);

    // How much deeper the node is searched for the move that led to it, in depth points.
    int computeExtension() const;
    // Asks the host's endgame tablebases about the node; true with the node's score on a hit.
    bool probeTablebase(int16_t& score);

    // The perpetual-check search: a draw score (0 or more) when the side to move holds the draw
    // by checking with the piece on square.
    int startPerpetual(Square square);
    int perpetualCheck(Square square, int n);
    int perpetualEvade(Square square, int n);

    CSearchHost* engine = nullptr;
    CVBoard* board = nullptr;
    CEvaluator* evaluator = nullptr;
    CSearchHash* searchHash = nullptr;
    std::unique_ptr<CPVTable> pvTable;
    std::unique_ptr<CPerpetualHash> perpetualHash;
    int16_t nRootMoves = 0;
    Move rootMoves[MaxRootMoves];
    int16_t rootScores[MaxRootMoves];
    int16_t nNonLosing = 0;
    int16_t nLines = 1;
    int16_t iteration = 0;
    int16_t selDepth = 0;
    int16_t nStableIterations = 0;
    uint32_t nodesAtIterationStart = 0;
    uint32_t nodesFirstMove = 0;
    uint32_t nodesOtherMoves = 0;
    int16_t pollCountdown = 5000;
    int16_t deepSampleCountdown = 255;
    int32_t extensionDivisor = 200;

  private:
    void pushKey();
    void popKey();
    // Starts fetching the table entries of the position after m, before m is made.
    void prefetchChild(Move m) const;
    // Whether the node at each ply has its key on the history (it may not fit).
    bool keyPushed[MaxPlyRecords + 3] = {};
};

} // namespace vardle
