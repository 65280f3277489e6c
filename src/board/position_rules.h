// What a position must satisfy before the search board takes it, and the FEN reader that
// produces such positions.
#pragma once

#include "board/types.h"

namespace vardle {

// A 0x88 board in PieceCode form; off-board entries are not read.
// Representable: only piece codes or empty squares on the board, exactly one king a side,
// at most 16 men a side, no pawn on the first or last rank.
bool isRepresentable(const uint8_t* squares);
// The castling rights whose king and rook stand on their starting squares.
CastleRights possibleCastleRights(const uint8_t* squares);
// Whether the side to move could capture en passant onto e: e on the sixth rank (white to move)
// or third rank (black to move) and empty, the enemy pawn in front of it, an own pawn beside
// that pawn.
bool enPassantPossible(const uint8_t* squares, Colour sideToMove, Square e);

struct ParsedFEN {
    uint8_t squares[128]; // on board: PieceCode; off board: Border
    Colour side = White;
    CastleRights castleRights = 0;
    Square epSquare = 0;
};

// Reads placement, side, castling and en passant; the clocks are not read. Never reads past
// the terminating zero. False when the text gives no representable position.
bool parseFEN(const char* text, ParsedFEN& out);

} // namespace vardle
