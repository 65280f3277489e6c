// The king-and-pawn-against-king table: can a pawn run to promotion on its own, its king
// standing still, against every defence of the other king? Built once when the engine starts.
#pragma once

#include "board/types.h"

namespace vardle {

// Fills the table; called once per engine start, right after the global tables are built.
void buildKpkTable();

// The table's own squares: rank' * 16 + file, rank' counted from the pawn's promotion rank
// (rank' 0) toward its start rank (rank' 6). side 1: the pawn's side is to move, 0: the
// defender. True when the pawn, with defending king kA, pawn p and the pawn's king kB,
// promotes by force.
bool probeKpk(int side, int kA, int p, int kB);

// True when the white pawn wins by running; sideToMove is the board's side to move.
bool probeKpkWhite(Colour sideToMove, Square blackKing, Square whitePawn, Square whiteKing);
// True when the black pawn wins by running.
bool probeKpkBlack(Colour sideToMove, Square whiteKing, Square blackPawn, Square blackKing);

} // namespace vardle
