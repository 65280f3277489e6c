// The triangular principal-variation table: row p holds the line found at ply p, starting in
// column p; a line ends at its first empty move.
#pragma once

#include "board/types.h"

namespace vardle {

constexpr int PVSize = 62;

class CPVTable {
  public:
    CPVTable();
    void clear();
    // Entry (p, p) = move, followed by the line of row p + 1.
    void update(int p, Move move);
    void saveLine();
    void restoreLine();
    void startNode(int p) { moves[p][p] = NoMove; }
    const Move* row(int p) const { return moves[p]; }
    Move at(int p, int column) const { return moves[p][column]; }

  private:
    Move moves[PVSize][PVSize];
    Move savedLine[PVSize];
};

} // namespace vardle
