// CHostBoard: the engine's record of the game position as the host describes it, in FEN and
// then in coordinate moves. The search board is rebuilt from it as a whole after every change.
#pragma once

#include "board/types.h"

#include <cstdint>

namespace vardle {

// What enterMove made of a move text.
enum class MoveEntry : uint8_t {
    Refused,     // not a move text: the board is unchanged
    Reversible,  // can be part of a repetition
    Irreversible // a pawn move, capture, promotion or castling
};

class CHostBoard {
  public:
    static constexpr const char* StartFEN =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    CHostBoard();

    // Replaces the whole position; never rejects a text and never reads past its end. Missing
    // fields leave their defaults: the side to move as it was, no castling, no en passant.
    void readFEN(const char* text);
    // Applies a move given as text by plain square arithmetic; the host is trusted for legality.
    MoveEntry enterMove(const char* text);

    // Indexed by Square; cells with bit 3 of the index set are border and hold Border.
    uint8_t squares[128];
    Colour sideToMove = White;
    Colour otherSide = Black;
    CastleRights castleRights = 0;
    Square epSquare = 0; // 0 when there is none (a1 can never be one)
};

} // namespace vardle
