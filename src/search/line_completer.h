// Whole lines for the host. A principal variation ends where a search-hash cutoff ended a node
// of it, often after a move or two; what the host is shown (and the move it ponders on) reads
// better continued by the moves the hash still holds for the positions further down the line.
// The completer walks that line on a board of its own and only reads the hash, so the search
// board, the node count and every table the search uses stay exactly as they were.
#pragma once

#include "board/types.h"
#include "board/vboard.h"
#include "search/pv_table.h"

#include <cstdint>

namespace vardle {

class CSearchHash;

class CLineCompleter {
  public:
    // Moves of a completed line at most: the board holds the root and this many on top.
    static constexpr int LineSize = MaxPlyRecords - 1;

    // The position the next search starts from, and the game's keys since the last irreversible
    // move (oldest first, the root's last): a line stops before it would repeat any of them.
    // The keys are read when a line is completed, so they must stay where they are until then.
    void setRoot(const uint8_t* hostSquares, Colour sideToMove, CastleRights castleRights,
                 Square epSquare, const HashKey* gameKeys, int nGameKeys);

    // The line `pv` (ending at its first empty or null move, at most maxMoves long) continued by
    // the stored move of each next position while that move is legal there, no position
    // repeats and the line is shorter than `plies`. Returns the completed line, ended by NoMove
    // (at most LineSize moves), or `pv` itself when it is not shorter than `plies` or has a move
    // that is not legal where it stands.
    const Move* complete(const Move* pv, int maxMoves, int plies, const CSearchHash& hash);

  private:
    // Makes m when it is a legal move of the board's position; false, with nothing made, when
    // it is not.
    bool playIfLegal(Move m);
    bool repeats(HashKey key, int made) const;

    CVBoard board;
    bool bRootLoaded = false;
    const HashKey* gameKeys = nullptr;
    int nGameKeys = 0;
    // The keys of the positions reached along the line, after each move made.
    HashKey lineKeys[MaxPlyRecords] = {};
    Move line[LineSize + 1] = {}; // and the terminator
};

} // namespace vardle
