// Positions the search board can hold in which the side to move can take the enemy king, with
// each kind of piece, the kings apart or side by side (then the side to move is in check as
// well). Each is given with white to move; mirrorFEN gives the same with black to move.
#pragma once

#include "mirror_fen.h"

namespace vardle::testing {

inline constexpr const char* WhiteCanTakeTheKing[] = {
    "8/8/8/8/8/8/1k6/K7 w - - 0 1",   // king
    "k7/8/8/8/8/8/8/Q6K w - - 0 1",   // queen
    "k7/8/8/8/8/8/8/R6K w - - 0 1",   // rook
    "k7/8/8/8/8/8/8/K6B w - - 0 1",   // bishop
    "k7/2N5/8/8/8/8/8/K7 w - - 0 1",  // knight
    "k7/1P6/8/8/8/8/8/K7 w - - 0 1",  // pawn
    "8/8/8/8/8/8/1k5Q/K7 w - - 0 1",  // queen and king
    "8/8/8/8/8/8/1k5R/K7 w - - 0 1",  // rook and king
    "8/8/8/8/8/8/1k6/K1B5 w - - 0 1", // bishop and king
    "8/8/8/8/8/3N4/1k6/K7 w - - 0 1", // knight and king
    "8/8/8/8/1k6/K1P5/8/8 w - - 0 1", // pawn and king
};

} // namespace vardle::testing
