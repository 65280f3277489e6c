// The king-and-pawn-against-king table: can a pawn run to promotion on its own, its king
// standing still, against every defence of the other king? Built once when the engine starts.
#pragma once

#include "board/types.h"

namespace vardle {

// Fills the table; called once per engine start.
void buildKpkTable();

// True when the white pawn wins by running; sideToMove is the board's side to move.
bool probeKpkWhite(Colour sideToMove, Square blackKing, Square whitePawn, Square whiteKing);
// True when the black pawn wins by running.
bool probeKpkBlack(Colour sideToMove, Square whiteKing, Square blackPawn, Square blackKing);

} // namespace vardle
