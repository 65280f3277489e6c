// Text forms of pieces, squares and moves used in diagnostics and logs.
#pragma once

#include "board/types.h"

#include <ostream>
#include <string>

namespace vardle {

// K B N R P Q k b n r p q give their codes; any other character gives Empty.
PieceCode pieceFromLetter(char letter);
void pieceLetter(std::ostream& out, PieceCode code);
// Two characters, file letter of either case then rank digit, in 8-bit arithmetic.
Square squareFromText(const char* text);
void writeSquare(std::ostream& out, Square s);
// The squares of a set, file by file from a, each file from rank 1 up: "d3 d4"; "-" when the
// set is empty.
std::string squareSetText(Bitboard set);
// Diagnostic move form: Pe2-e4, Nf3xpe5, Pe5xd6ep, Pe7-e8Q, Null, IlMove.
void writeMove(std::ostream& out, Move m);
// Coordinate form for people and protocols: e2e4, e7e8q (lower-case promotion letter).
std::string coordinateText(Move m);

} // namespace vardle
