// What the search needs from the engine that runs it: the game's key history, the stop flags,
// the reports to the host and the time decisions. The engine object implements it; tests use a
// small host of their own.
#pragma once

#include "board/types.h"
#include "time/stop_flags.h"

#include <cstdint>

namespace vardle {

constexpr int KeyHistorySize = 162;

class CSearchHost : public CStopFlags {
  public:
    virtual ~CSearchHost() = default;

    virtual void reportDepth(int depth, int selectiveDepth) = 0;
    virtual void reportCurrentMove(Move m, int number, int count) = 0;
    virtual void reportNodes(uint32_t nodes) = 0;
    // line ends at its first empty move; kind 0 exact, 1 fail high, -1 fail low.
    virtual void newPV(const Move* line, int16_t score, int kind) = 0;

    virtual bool stopAfterIteration() = 0;
    virtual bool stopAfterFirstRootMove() = 0;
    virtual bool stopAfterAnyRootMove() = 0;
    virtual bool stopDuringSearch() = 0;
    virtual void adjustTimeLimits(int percent, int trend) = 0;
    virtual void decreaseTimeLimits(int percent, int unused) = 0;

    // The host's endgame tablebases, in the host's piece-list form (pieceCounts: 10, the square
    // lists: 24 each, squares numbered rank * 8 + file). Nonzero when the position was found,
    // with *result: n the side to move mates in n moves, -n it is mated in n, 0 a draw.
    virtual int probeHostTablebase(const int* pieceCounts, const int* whiteSquares,
                                   const int* blackSquares, int sideToMove, int epSquare,
                                   int* result) {
        (void)pieceCounts, (void)whiteSquares, (void)blackSquares, (void)sideToMove;
        (void)epSquare, (void)result;
        return 0;
    }

    // The game's position keys since the last irreversible move, oldest first; the tree search
    // pushes its current line on top and pops it again.
    HashKey keyHistory[KeyHistorySize] = {};
    int16_t nKeys = 0;
    // The most men, kings included, the host's tablebases cover; no probe beyond it.
    int32_t nMaxTablebasePieces = 0;
};

} // namespace vardle
